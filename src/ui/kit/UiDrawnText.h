#pragma once
// Where the kit's controls draw their texts: each paint notes the rectangle, the flags and the
// full text (before any eliding) of every text it draws. Kept only while recording is switched
// on (layout checks); otherwise the calls do nothing. UI thread only.

#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

class QWidget;

struct UiDrawnText {
    QRect box;    // where the text is drawn, in the widget's coordinates
    QString text; // the whole text the control means to show
    QFont font;
    int flags = 0; // the Qt::AlignmentFlag / Qt::TextFlag of the drawing
};

namespace UiDrawnTexts {
/// Switches recording on or off (off drops everything kept).
void SetRecording(bool on);
bool IsRecording();
/// A paint of `widget` starts: what it drew before is forgotten.
void Begin(const QWidget* widget);
/// `widget` draws `text` into `box`.
void Record(const QWidget* widget, const QRect& box, const QString& text, const QFont& font,
            int flags);
/// The texts `widget` drew in its last paint.
std::vector<UiDrawnText> Of(const QWidget* widget);
/// Whether `text` drawn with `font` and `flags` fits into `box` without being cut.
bool Fits(const UiDrawnText& text);
} // namespace UiDrawnTexts
