/*
 * Computes the rectangles of the level-meter and sound-meter panes from their size and the display
 * scale s, and the height of one spectrum band.
 */
#include "ui/frame/MeterLayout.h"

#include "ui/frame/ViewState.h"

#include <algorithm>
#include <cmath>

LevelMeterLayout ComputeLevelMeterLayout(int width, int height, double s, int cpuTextWidth) {
    const int m = Scaled(6, s);
    const int t = Scaled(12, s);
    // k is each channel bar's height: what is left after three margins, the text row and a small
    // gap, split in two. With m 6, t 12, a gap of 3 and height 60, k is (60-18-12-3)/2 = 13.
    const int k = (height - 3 * m - t - Scaled(3, s)) / 2;
    LevelMeterLayout l;
    l.text = QRect(m, height - m - t, cpuTextWidth, t);
    l.loadBar = QRect(QPoint(m + cpuTextWidth, height - m - t), QPoint(width - m, height - m));
    l.rightBar = QRect(QPoint(m, m), QPoint(width - m, m + k));
    // The right bar sits at the top, and the left bar ends one margin above the text row.
    l.leftBar = QRect(QPoint(m, height - 2 * m - t - k), QPoint(width - m, height - 2 * m - t));
    // QRect's second corner is inclusive; the bars' edges are given as exclusive ends.
    for (QRect* r : {&l.loadBar, &l.rightBar, &l.leftBar})
        r->adjust(0, 0, -1, -1);
    return l;
}

SoundMeterLayout ComputeSoundMeterLayout(int width, int height, double s) {
    SoundMeterLayout l;
    const int top = Scaled(8, s);
    const int bottom = height + Scaled(8, s) - Scaled(16, s);
    l.leftBar = QRect(Scaled(10, s), top, Scaled(20, s) - Scaled(10, s), bottom - top);
    l.rightBar = QRect(Scaled(22, s), top, Scaled(32, s) - Scaled(22, s), bottom - top);

    const int d = Scaled(16, s);
    // The width left after the level-bar area, the right margin and d is split into 24 equal
    // steps. Each band is one step wide less a scaled gap, and max keeps a band at zero width in a
    // too-narrow pane.
    const int pitch = (width - Scaled(22, s) - Scaled(10, s) - d) / SoundMeterLayout::kBands;
    const int bandWidth = pitch - Scaled(4, s);
    l.top = d / 2;
    l.baseLine = height - d / 2;
    const int lastRight = width - Scaled(10, s);
    for (int i = 0; i < SoundMeterLayout::kBands; ++i) {
        // Bands are placed from the right: band 23 ends at lastRight and each earlier band one
        // pitch further left, so any remainder of the integer division falls at the left edge.
        const int right = lastRight - (SoundMeterLayout::kBands - 1 - i) * pitch;
        l.bands[i] = QRect(right - bandWidth, l.top, std::max(0, bandWidth), l.baseLine - l.top);
    }
    return l;
}

int SpectrumBandHeight(int height, double s, double value) {
    const int d = Scaled(16, s);
    const double v = std::clamp(value, 0.0, 1.0);
    // The full column is height - 2*(d/2), the same as the layout's baseLine - top. The 0.67 power
    // lifts small values, so 0.125 fills about a quarter of the column.
    return static_cast<int>((height - 2 * (d / 2)) * std::pow(v, 0.67));
}
