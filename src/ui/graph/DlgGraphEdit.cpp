/*
 * Builds the Graph Point dialog: label, numeric edit, checkbox and OK/Cancel, placed by hand in
 * resizeEvent. SetValue primes the edit; after exec the caller reads ValueText and SetAllPoints.
 * Return or Enter in the edit accepts through an event filter.
 */
#include "ui/graph/DlgGraphEdit.h"

#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlCheckbox.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiStyle.h"

#include <QKeyEvent>

CDlgGraphEdit::CDlgGraphEdit(QWidget* parent)
    : CUiDialog(parent),
      m_label(new CUiControlLabel(QStringLiteral("Enter graph point value"), this)),
      m_edit(new CUiControlEdit(this)),
      m_flat(new CUiControlCheckbox(QStringLiteral("Set all points to the new value (flat graph)"),
                                    this)),
      m_ok(new CUiControlButtonText(QStringLiteral("OK"), this)),
      m_cancel(new CUiControlButtonText(QStringLiteral("Cancel"), this)) {
    SetCaption(QStringLiteral("Graph Point"));
    SetNominalSize(340, 150);
    // The filter lets eventFilter see Return and Enter before the edit does.
    m_edit->installEventFilter(this);
    connect(m_ok, &CUiControlButton::Clicked, this, &QDialog::accept);
    connect(m_cancel, &CUiControlButton::Clicked, this, &QDialog::reject);
    m_edit->setFocus();
}

void CDlgGraphEdit::SetValue(const QString& text, bool decimal) {
    m_edit->SetMode(decimal ? CUiControlEdit::Mode::Decimal : CUiControlEdit::Mode::Integer);
    m_edit->SetText(text);
}

QString CDlgGraphEdit::ValueText() const {
    return m_edit->Text();
}

bool CDlgGraphEdit::SetAllPoints() const {
    return m_flat->IsChecked();
}

bool CDlgGraphEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Commit runs before accept, and returning true consumes the key so the edit never
            // receives it.
            m_edit->Commit();
            accept();
            return true;
        }
    }
    return CUiDialog::eventFilter(watched, event);
}

// At width 340 and scale 1 the edit is 120 wide at (14, 38), the checkbox at y 68, and Cancel and
// OK end at x 326 and 248 on the bottom row.
void CDlgGraphEdit::resizeEvent(QResizeEvent* event) {
    const int m = CUiStyle::Scaled(14);
    const int row = CUiStyle::Scaled(24);
    const int w = width() - 2 * m;
    m_label->setGeometry(m, m, w, row);
    m_edit->setGeometry(m, m + row, CUiStyle::Scaled(120), row);
    m_flat->setGeometry(m, m + 2 * row + CUiStyle::Scaled(6), w, row);
    const int bw = CUiStyle::Scaled(70);
    const int by = height() - row - m;
    m_cancel->setGeometry(width() - m - bw, by, bw, row);
    m_ok->setGeometry(width() - m - 2 * bw - CUiStyle::Scaled(8), by, bw, row);
    CUiDialog::resizeEvent(event);
}
