#pragma once
// Geometry of the two meter panes of the control bar. Pure functions; any thread.

#include <QRect>
#include <array>

/// The CPU and level meter of a W x H pane: the "CPU n% " text line, the load bar beside it,
/// and the right- and left-channel bars above. `cpuTextWidth` is the width of "CPU 100% " in
/// the pane's font, so the load bar stays put while the number changes.
struct LevelMeterLayout {
    QRect text;
    QRect loadBar;
    QRect rightBar;
    QRect leftBar;
};
LevelMeterLayout ComputeLevelMeterLayout(int width, int height, double s, int cpuTextWidth);

/// The sound meter of a W x H pane: two vertical level bars and 24 spectrum bands.
struct SoundMeterLayout {
    static constexpr int kBands = 24;
    QRect leftBar;
    QRect rightBar;
    std::array<QRect, kBands> bands; // each band's whole column
    int baseLine = 0;                // bands stand on this y
    int top = 0;                     // the columns reach up to this y
};
SoundMeterLayout ComputeSoundMeterLayout(int width, int height, double s);

/// Height of a spectrum band of value v (0..1) in a pane `height` high.
int SpectrumBandHeight(int height, double s, double value);
