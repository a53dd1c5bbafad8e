#include "ui/dialogs/DlgGetName.h"

#include "ui/dialogs/DialogUnits.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlLabel.h"

CDlgGetName::CDlgGetName(const QString& prompt, const QString& name, QWidget* parent)
    : CUiDialog(parent), m_prompt(new CUiControlLabel(prompt, this)),
      m_edit(new CUiControlEdit(this)), m_ok(new CUiControlButtonText(QStringLiteral("OK"), this)),
      m_cancel(new CUiControlButtonText(QStringLiteral("Cancel"), this)), m_name(name) {
    // The template has no caption of its own.
    SetCaption(QString());
    resize(DialogUnits::X(190), DialogUnits::Y(86));
    m_edit->SetMode(CUiControlEdit::Mode::Text);
    m_edit->SetText(name);
    connect(m_edit, &CUiControlEdit::Committed, this,
            [this](const QString& text, CUiControlEdit*) { OnCommitted(text); });
    connect(m_ok, &CUiControlButton::Clicked, this, [this] { OnCommitted(m_edit->Text()); });
    connect(m_cancel, &CUiControlButton::Clicked, this, &QDialog::reject);
}

bool CDlgGetName::Ask(const QString& prompt, QString& name, QWidget* parent) {
    CDlgGetName dialog(prompt, name, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.Name();
    return true;
}

void CDlgGetName::OnCommitted(const QString& text) {
    // Closing the dialog takes the focus from the edit, which commits once more: by then the
    // answer is given (a Cancel must not turn into OK).
    if (m_closing)
        return;
    m_name = text;
    accept();
}

void CDlgGetName::done(int result) {
    m_closing = true;
    CUiDialog::done(result);
}

void CDlgGetName::showEvent(QShowEvent* event) {
    m_closing = false;
    CentreOnParent();
    CUiDialog::showEvent(event);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CDlgGetName::resizeEvent(QResizeEvent* event) {
    using namespace DialogUnits;
    const int margin = X(7);
    const int w = width() - 2 * margin;
    m_prompt->setGeometry(margin, Y(7), w, Y(10));
    m_edit->setGeometry(margin, Y(21), w, Y(14));
    const int bw = X(50);
    const int bh = Y(14);
    const int by = height() - Y(7) - bh;
    m_cancel->setGeometry(width() - margin - bw, by, bw, bh);
    m_ok->setGeometry(width() - margin - 2 * bw - X(4), by, bw, bh);
    CUiDialog::resizeEvent(event);
}

CDlgGetName::~CDlgGetName() {
    // Destroying a visible dialog hides it, which takes the focus from the edit and commits
    // it after this object's members are gone.
    disconnect(m_edit, nullptr, this, nullptr);
}
