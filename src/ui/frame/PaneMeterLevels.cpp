/*
 * Draws the pane with the CPU load and the two output levels. SetValues stores the load and the
 * left and right peaks, then schedules a repaint. paintEvent asks ComputeLevelMeterLayout for a
 * text cell and three bar rectangles, writes the load as a percentage, and draws each bar with
 * DrawMeterBar. The sound meter pane uses DrawMeterBar as well.
 */
#include "ui/frame/PaneMeterLevels.h"

#include "ui/frame/MeterLayout.h"
#include "ui/kit/UiStyle.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

QFont MeterFont() {
    QFont font = CUiStyle::Font();
    // The pixel size is kept at 1 or more, so a small display scale can never produce a zero or
    // negative font size.
    font.setPixelSize(std::max(1, CUiStyle::Scaled(12)));
    return font;
}

} // namespace

void DrawMeterBar(QPainter& painter, const QRect& rect, double value, bool vertical) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Half of the bar's thin side makes both ends full semicircles, in either orientation.
    const double radius = (vertical ? rect.width() : rect.height()) / 2.0;
    painter.setBrush(CUiStyle::Grey(45));
    painter.drawRoundedRect(rect, radius, radius);
    const double v = std::clamp(value, 0.0, 1.0);
    QRect filled = rect;
    // Vertical bars fill upward from the bottom edge. For example, height 100 and v 0.25 move the
    // top to 25 pixels above rect.bottom(). Horizontal bars fill from the left.
    if (vertical)
        filled.setTop(rect.bottom() - static_cast<int>(rect.height() * v));
    else
        filled.setWidth(static_cast<int>(rect.width() * v));
    // At 0 only the grey track is drawn; no empty orange shape is painted.
    if (v > 0.0) {
        painter.setBrush(QColor(255, 150, 0));
        painter.drawRoundedRect(filled, radius, radius);
    }
    painter.restore();
}

CPaneMeterLevels::CPaneMeterLevels(CVarnuView* view) : CAppPane(view, kId) {}

void CPaneMeterLevels::SetValues(double load, double left, double right) {
    m_load = load;
    m_left = left;
    m_right = right;
    update();
}

QString CPaneMeterLevels::CpuText() const {
    // The cast truncates, so a load of 0.999 shows as "CPU 99% ".
    return QString::asprintf("CPU %d%% ", static_cast<int>(m_load * 100));
}

void CPaneMeterLevels::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont font = MeterFont();
    // The text cell is measured for the widest text, "CPU 100% ", so the bars do not shift as the
    // percentage changes.
    const int cpuWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("CPU 100% "));
    const LevelMeterLayout l =
        ComputeLevelMeterLayout(width(), height(), CUiStyle::DisplayScale(), cpuWidth);
    painter.setFont(font);
    painter.setPen(CUiStyle::Grey(180));
    painter.drawText(l.text, Qt::AlignLeft | Qt::AlignVCenter, CpuText());
    DrawMeterBar(painter, l.loadBar, m_load, false);
    DrawMeterBar(painter, l.rightBar, m_right, false);
    DrawMeterBar(painter, l.leftBar, m_left, false);
}
