/*
 * Draws the recorder's input level as a groove holding a proportional bar. SetLevel repaints only
 * when the value changes, and paintEvent draws a dimmed empty groove for negative levels and an
 * undimmed empty groove for zero.
 */
#include "ui/media/RecorderLevelMeter.h"

#include "ui/kit/UiStyle.h"

#include <QPainter>

#include <algorithm>

CRecorderLevelMeter::CRecorderLevelMeter(QWidget* parent) : CUiControl(parent) {
    setMinimumHeight(CUiStyle::Scaled(10));
}

void CRecorderLevelMeter::SetLevel(double level) {
    // Equal values return early, so repeated identical meter updates cause no repaint.
    if (level == m_level)
        return;
    m_level = level;
    update();
}

void CRecorderLevelMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect groove = rect().adjusted(0, 1, -1, -1);
    painter.fillRect(groove, CUiStyle::FieldBackground());
    painter.setPen(CUiStyle::Grey(m_level < 0.0 ? 60 : 90));
    painter.drawRect(groove);
    if (m_level <= 0.0)
        return;
    const double level = std::clamp(m_level, 0.0, 1.0);
    // The bar sits inside the one-pixel outline; a 201-pixel groove at level 0.5 gets a bar
    // int(200 * 0.5) = 100 pixels wide.
    const QRect bar(groove.left() + 1, groove.top() + 1,
                    static_cast<int>((groove.width() - 1) * level), groove.height() - 1);
    // Levels above 0.9 use the accent colour and lower ones green.
    painter.fillRect(bar, level > 0.9 ? CUiStyle::Accent() : QColor(70, 190, 90));
}
