#pragma once
// The teleprompter of the script recorder: the script as editable plain text on the dark
// field, in one of the recorder's font sizes, with the part being read highlighted and scrolled
// into view. Positions are in UTF-16 units of the text, as the recorder counts them. UI thread.

#include <QPlainTextEdit>

class CRecorderScriptView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CRecorderScriptView(QWidget* parent = nullptr);

    /// Sets the script (line ends made "\n") without moving the highlight.
    void SetScript(const QString& text);
    /// The font size in points before the display scale.
    void SetFontPoints(double points);
    /// Highlights [start, end] and scrolls it into view; start < 0 removes the highlight.
    void SetHighlight(int start, int end);
    int HighlightStart() const { return m_start; }
    int HighlightEnd() const { return m_end; }
    /// Where the highlight is, in pixels from the top of the visible text (-1 when hidden).
    int HighlightTop() const;

private:
    int m_start = -1;
    int m_end = -1;
};
