/*
 * Acts as a modal progress window driven entirely by the editor's Report calls, with no timer of
 * its own. The Cancel button and closing the window only set m_cancelled. Report hands that flag
 * back as its answer until Reset clears it for the next load or save.
 */
#include "ui/media/DlgEditorProgress.h"

#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlProgress.h"
#include "ui/kit/UiStyle.h"

#include <QCoreApplication>
#include <QVBoxLayout>

CDlgEditorProgress::CDlgEditorProgress(QWidget* parent)
    : CUiDialog(parent), m_stage(new CUiControlLabel(this)),
      m_progress(new CUiControlProgress(this)),
      m_cancel(new CUiControlButtonText(QStringLiteral("Cancel"), this)) {
    SetCaption(QStringLiteral("Sound Editor"));
    SetNominalSize(380, 130);
    setModal(true);
    m_stage->setFixedHeight(CUiStyle::Scaled(22));
    m_progress->setFixedHeight(CUiStyle::Scaled(16));
    m_cancel->setFixedSize(CUiStyle::Scaled(80), CUiStyle::Scaled(24));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stage);
    layout->addWidget(m_progress);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &CUiControlButton::Clicked, this, [this] { m_cancelled = true; });
}

bool CDlgEditorProgress::Report(const std::string& stage, double fraction) {
    m_stage->SetText(QString::fromStdString(stage));
    m_progress->SetPosition(fraction);
    // At 1.0 or more the window hides, but a Cancel pressed during the run is still reported.
    if (fraction >= 1.0) {
        hide();
        return !m_cancelled;
    }
    // Centred and shown on the first report below 1.0.
    if (!isVisible()) {
        CentreOnParent();
        show();
    }
    // Runs queued events so Cancel clicks and repaints get through while the caller's work holds
    // the event loop.
    QCoreApplication::processEvents();
    return !m_cancelled;
}

void CDlgEditorProgress::Reset() {
    m_cancelled = false;
    m_progress->SetPosition(0.0);
}

QString CDlgEditorProgress::StageText() const {
    return m_stage->Text();
}

double CDlgEditorProgress::Position() const {
    return m_progress->Position();
}

void CDlgEditorProgress::reject() {
    // Closing the window cancels like the button; the editor then hides it.
    m_cancelled = true;
}
