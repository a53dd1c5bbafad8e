/*
 * Shows the recorder's script in a plain-text edit styled for the dark field and marks the part
 * being read with an extra selection rather than the text cursor. SetScript normalises line ends
 * and replaces the text only when it differs. SetHighlight stores the range, paints it and scrolls
 * it into view, and HighlightTop reports where the stored start lies on screen.
 */
#include "ui/media/RecorderScriptView.h"

#include "ui/kit/UiStyle.h"

#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

CRecorderScriptView::CRecorderScriptView(QWidget* parent) : QPlainTextEdit(parent) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, CUiStyle::FieldBackground());
    colours.setColor(QPalette::Text, CUiStyle::Text());
    colours.setColor(QPalette::Highlight, CUiStyle::Accent());
    colours.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(colours);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void CRecorderScriptView::SetScript(const QString& text) {
    QString script = text;
    // CRLF is replaced first so each pair becomes one "\n" rather than two; any lone CR then
    // becomes "\n".
    script.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    script.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // setPlainText resets the document and the user's cursor, so unchanged text is left alone.
    if (script != toPlainText())
        setPlainText(script);
}

void CRecorderScriptView::SetFontPoints(double points) {
    setFont(CUiStyle::Font(points));
}

void CRecorderScriptView::SetHighlight(int start, int end) {
    // An unchanged range returns early, so repeated calls do not scroll the view back again.
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    QList<QTextEdit::ExtraSelection> selections;
    const int length = document()->characterCount() - 1; // without the final paragraph end
    if (start >= 0 && start < length) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(start);
        // The end is inclusive, hence end + 1, capped at the text length; for "abc" and [1, 5] the
        // selection covers positions 1 to 3.
        selection.cursor.setPosition(std::min(end + 1, length), QTextCursor::KeepAnchor);
        selection.format.setBackground(CUiStyle::Accent());
        selection.format.setForeground(Qt::black);
        selections.append(selection);
        // Bring the highlight into view without disturbing the user's own cursor.
        const QTextCursor keep = textCursor();
        // Moving a cursor to the end and then to the start scrolls the end into view first and
        // then the start, so the start wins when the range is taller than the view.
        QTextCursor at(document());
        at.setPosition(std::min(end + 1, length));
        setTextCursor(at);
        ensureCursorVisible();
        at.setPosition(start);
        setTextCursor(at);
        ensureCursorVisible();
        QTextCursor restore = keep;
        // The scroll position is read before the user's cursor is restored, because setTextCursor
        // may scroll to it; the saved value is then put back.
        const int value = verticalScrollBar()->value();
        setTextCursor(restore);
        verticalScrollBar()->setValue(value);
    }
    // A start outside the text leaves the list empty, which clears any earlier highlight.
    setExtraSelections(selections);
}

int CRecorderScriptView::HighlightTop() const {
    if (m_start < 0)
        return -1;
    QTextCursor at(document());
    // The start is capped at the last position, so a range stored before the text shrank still
    // gives a valid cursor.
    at.setPosition(std::min(m_start, document()->characterCount() - 1));
    return cursorRect(at).top();
}
