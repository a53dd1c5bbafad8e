#pragma once
// What the sound editor draws, as numbers: the smallest and largest sample of each channel
// under every pixel column of the visible part of the file, and the time texts of the ruler and
// the selection. UI thread.

#include "media/editor/EditorFileEntry.h"

#include <cstdint>
#include <string>
#include <vector>

/// The samples under one pixel column.
struct WaveColumn {
    std::int16_t minLeft = 0, maxLeft = 0, minRight = 0, maxRight = 0;
};

class EditorWaveform {
public:
    /// `columns` columns over the view of `entry`; each covers the frames from
    /// trunc(frames × its left edge) up to its right edge, at least one frame. Columns past the
    /// end of the file stay silent.
    static std::vector<WaveColumn> Columns(const CEditorFileEntry& entry, int columns);
    /// Minutes and seconds as "%2.2d:%2.2d", with ".%1.1d" (decimals 1) or ".%3.3d" (decimals 3).
    static std::string FormatTime(double seconds, int decimals);
    /// Decimals of the ruler labels: 3 when fewer than 10 seconds are visible, else 1.
    static int RulerDecimals(double visibleSeconds) { return visibleSeconds < 10.0 ? 3 : 1; }
};
