/*
 * Draws the sound pane: two vertical level bars and a row of spectrum columns. SetValues stores
 * the levels and the band values and schedules a repaint. paintEvent takes all rectangles and the
 * shared base line from ComputeSoundMeterLayout.
 */
#include "ui/frame/PaneMeterSound.h"

#include "ui/frame/MeterLayout.h"
#include "ui/frame/PaneMeterLevels.h"
#include "ui/kit/UiStyle.h"

#include <QPainter>

CPaneMeterSound::CPaneMeterSound(CVarnuView* view) : CAppPane(view, kId) {}

void CPaneMeterSound::SetValues(double left, double right,
                                const std::array<double, kBands>& bands) {
    m_left = left;
    m_right = right;
    m_bands = bands;
    update();
}

void CPaneMeterSound::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double s = CUiStyle::DisplayScale();
    const SoundMeterLayout l = ComputeSoundMeterLayout(width(), height(), s);
    DrawMeterBar(painter, l.leftBar, m_left, true);
    DrawMeterBar(painter, l.rightBar, m_right, true);
    // Every band first gets a grey column background. The orange part rises from the layout's base
    // line by the height SpectrumBandHeight gives for the band's value.
    for (int i = 0; i < kBands; ++i) {
        const QRect column = l.bands[i];
        painter.fillRect(column, CUiStyle::Grey(80));
        const int h = SpectrumBandHeight(height(), s, m_bands[i]);
        // A height of 0 leaves only the grey column.
        if (h > 0)
            painter.fillRect(QRect(column.x(), l.baseLine - h, column.width(), h),
                             QColor(255, 150, 0));
    }
}
