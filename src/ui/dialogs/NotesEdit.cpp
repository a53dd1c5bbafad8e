/*
 * Styles the plain text box used by the dialogs and resets its caret when it takes the focus.
 * MoveToStart puts the caret at the start and scrolls both bars to zero. focusInEvent calls
 * MoveToStart when m_homeOnFocus is set; otherwise it only drops the selection and scrolls the
 * caret into view.
 */
#include "ui/dialogs/NotesEdit.h"

#include "ui/kit/UiStyle.h"

#include <QScrollBar>

CNotesEdit::CNotesEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(CUiStyle::TitleFont());
    setFrameShape(QFrame::NoFrame);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, CUiStyle::Grey(200));
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    setPalette(palette);
}

void CNotesEdit::MoveToStart() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void CNotesEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (m_homeOnFocus) {
        MoveToStart();
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    ensureCursorVisible();
}
