/*
 * Keeps, for each widget, the texts its latest paint reported, in one process-wide map that holds
 * data only while recording is on. A control calls Begin when its paint starts and Record for each
 * text it draws; a layout check then reads them back with Of and tests each one with Fits.
 */
#include "ui/kit/UiDrawnText.h"

#include <QFontMetrics>

#include <unordered_map>

namespace {
bool g_recording = false;

// The map is a function-local static, so it is created on the first call.
std::unordered_map<const QWidget*, std::vector<UiDrawnText>>& Texts() {
    static std::unordered_map<const QWidget*, std::vector<UiDrawnText>> texts;
    return texts;
}
} // namespace

namespace UiDrawnTexts {

void SetRecording(bool on) {
    g_recording = on;
    if (!on)
        Texts().clear();
}

bool IsRecording() {
    return g_recording;
}

void Begin(const QWidget* widget) {
    if (g_recording)
        Texts().erase(widget);
}

void Record(const QWidget* widget, const QRect& box, const QString& text, const QFont& font,
            int flags) {
    if (g_recording && !text.isEmpty())
        Texts()[widget].push_back({box, text, font, flags});
}

std::vector<UiDrawnText> Of(const QWidget* widget) {
    const auto it = Texts().find(widget);
    return it == Texts().end() ? std::vector<UiDrawnText>{} : it->second;
}

bool Fits(const UiDrawnText& t) {
    const QFontMetrics metrics(t.font);
    // Wrapped text may take more lines, but every line must fit and all lines together too.
    const QRect need = metrics.boundingRect(QRect(0, 0, t.box.width(), 100000),
                                            t.flags & ~Qt::AlignVertical_Mask, t.text);
    // Without word wrap the text is one line, so its full advance is compared with the box width.
    const int width =
        (t.flags & Qt::TextWordWrap) ? need.width() : metrics.horizontalAdvance(t.text);
    return width <= t.box.width() && need.height() <= t.box.height();
}

} // namespace UiDrawnTexts
