/*
 * Shows a transcript read-only in a CNotesEdit with three buttons. Copy text runs CopyText, Close
 * rejects the dialog, and Help emits HelpRequested with kHelpTopic. resizeEvent puts the buttons
 * in a row along the bottom, with Copy at the left and Close and Help at the right, and lets the
 * box fill the rest.
 */
#include "ui/dialogs/DlgVoiceTexts.h"

#include "ui/dialogs/DialogUnits.h"
#include "ui/dialogs/NotesEdit.h"
#include "ui/kit/UiControlButtonText.h"

#include <QClipboard>
#include <QGuiApplication>

CDlgVoiceTexts::CDlgVoiceTexts(const QString& text, QWidget* parent)
    : CUiDialog(parent), m_edit(new CNotesEdit(this)),
      m_copy(new CUiControlButtonText(QStringLiteral("Copy text"), this)),
      m_close(new CUiControlButtonText(QStringLiteral("Close"), this)),
      m_help(new CUiControlButtonText(QStringLiteral("Help"), this)) {
    SetCaption(QStringLiteral("Session Transcript"));
    resize(DialogUnits::X(419), DialogUnits::Y(209));
    m_edit->setReadOnly(true);
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit->SetCaretHomeOnFocus(true);
    m_edit->setPlainText(text);
    m_edit->MoveToStart();
    connect(m_copy, &CUiControlButton::Clicked, this, &CDlgVoiceTexts::CopyText);
    connect(m_close, &CUiControlButton::Clicked, this, &QDialog::reject);
    connect(m_help, &CUiControlButton::Clicked, this,
            [this] { emit HelpRequested(QString::fromLatin1(kHelpTopic)); });
}

void CDlgVoiceTexts::CopyText() {
    m_edit->selectAll();
    // clipboard() may return null; then nothing is copied, but the selection is still dropped
    // below.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_edit->toPlainText());
    // Moving the caret to the start also drops the select-all made above, so the box is left as it
    // was shown.
    m_edit->MoveToStart();
}

void CDlgVoiceTexts::resizeEvent(QResizeEvent* event) {
    using namespace DialogUnits;
    const int margin = X(7);
    // The box stops Y(30) above the bottom, which leaves room for the button row placed Y(8) above
    // the bottom edge.
    m_edit->setGeometry(margin, Y(7), width() - 2 * margin, height() - Y(7) - Y(30));
    const int bw = X(50);
    const int bh = Y(14);
    const int gap = X(4);
    const int by = height() - Y(8) - bh;
    m_help->setGeometry(width() - margin - bw, by, bw, bh);
    // Close sits one button width plus the gap to the left of Help.
    m_close->setGeometry(width() - margin - 2 * bw - gap, by, bw, bh);
    // Copy is X(10) wider than the other two buttons.
    m_copy->setGeometry(margin, by, bw + X(10), bh);
    CUiDialog::resizeEvent(event);
}
