/*
 * Edits session notes owned by the caller. The constructor loads the string into a multi-line box,
 * and done, which every way of closing passes through, copies the box's plain text back into the
 * referenced string before the base class closes. The box is placed inside a grey frame painted in
 * paintEvent, and both are positioned from EditFrame, so they stay aligned on resize.
 */
#include "ui/dialogs/DlgNotes.h"

#include "ui/dialogs/DialogUnits.h"
#include "ui/dialogs/NotesEdit.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiStyle.h"

#include <QPainter>

CDlgNotes::CDlgNotes(std::string& notes, QWidget* parent)
    : CUiDialog(parent), m_notes(notes), m_edit(new CNotesEdit(this)),
      m_close(new CUiControlButtonText(QStringLiteral("Close"), this)),
      m_help(new CUiControlButtonText(QStringLiteral("Help"), this)) {
    SetCaption(QStringLiteral("Session Notes"));
    resize(DialogUnits::X(419), DialogUnits::Y(209));
    m_edit->setPlainText(QString::fromStdString(notes));
    connect(m_close, &CUiControlButton::Clicked, this, &QDialog::reject);
    connect(m_help, &CUiControlButton::Clicked, this,
            [this] { emit HelpRequested(QString::fromLatin1(kHelpTopic)); });
}

void CDlgNotes::done(int result) {
    // Every way out keeps what was typed.
    m_notes = m_edit->toPlainText().toStdString();
    CUiDialog::done(result);
}

QRect CDlgNotes::EditFrame() const {
    using namespace DialogUnits;
    // The area above a Y(30) button band, inside an X(7)/Y(7) margin, shrunk 5 pixels on each
    // side. The grey fill painted 5 pixels wider in paintEvent then shows as a frame around the
    // edit.
    return QRect(X(7), Y(7), width() - 2 * X(7), height() - Y(7) - Y(30)).adjusted(5, 5, -5, -5);
}

void CDlgNotes::paintEvent(QPaintEvent* event) {
    CUiDialog::paintEvent(event);
    QPainter painter(this);
    // The 5-pixel grey 200 border round the box.
    painter.fillRect(EditFrame().adjusted(-5, -5, 5, 5), CUiStyle::Grey(200));
}

void CDlgNotes::resizeEvent(QResizeEvent* event) {
    using namespace DialogUnits;
    m_edit->setGeometry(EditFrame());
    const int margin = X(7);
    const int bw = X(50);
    const int bh = Y(14);
    const int by = height() - Y(8) - bh;
    m_help->setGeometry(width() - margin - bw, by, bw, bh);
    m_close->setGeometry(width() - margin - 2 * bw - X(4), by, bw, bh);
    CUiDialog::resizeEvent(event);
}
