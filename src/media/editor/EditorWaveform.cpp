/*
 * Reduces the entry's samples to the lowest and highest values of each channel per pixel column,
 * and formats seconds as text. Columns takes entry.frames as the frame count and reads the buffer
 * through the entry's view and FrameAt, so the count has to match the buffer (see SyncFrames).
 */
#include "media/editor/EditorWaveform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::vector<WaveColumn> EditorWaveform::Columns(const CEditorFileEntry& entry, int columns) {
    std::vector<WaveColumn> result(static_cast<std::size_t>(std::max(columns, 0)));
    const std::uint32_t frames = entry.frames;
    const std::int16_t* data = entry.samples.Data();
    if (frames == 0 || !data || columns <= 0)
        return result;
    const double span = entry.viewEnd - entry.viewStart;
    for (int c = 0; c < columns; ++c) {
        // Column edges are spread evenly over the view. With a view of 0..0.5, 1000 frames and 5
        // columns, column 1 spans fractions 0.1..0.2, which is frames 100 up to 200.
        const std::uint32_t first = entry.FrameAt(entry.viewStart + span * c / columns);
        // Once one column starts past the last frame, every later column does too, and they keep
        // their zero values.
        if (first >= frames)
            break;
        // At least first + 1, so a column narrower than a frame still shows that frame; at most
        // `frames`, so reads stay inside the file.
        const std::uint32_t last = std::clamp(
            entry.FrameAt(entry.viewStart + span * (c + 1) / columns), first + 1, frames);
        WaveColumn& column = result[static_cast<std::size_t>(c)];
        column.minLeft = column.maxLeft = data[2 * static_cast<std::size_t>(first)];
        column.minRight = column.maxRight = data[2 * static_cast<std::size_t>(first) + 1];
        for (std::size_t f = first + 1; f < last; ++f) {
            column.minLeft = std::min(column.minLeft, data[2 * f]);
            column.maxLeft = std::max(column.maxLeft, data[2 * f]);
            column.minRight = std::min(column.minRight, data[2 * f + 1]);
            column.maxRight = std::max(column.maxRight, data[2 * f + 1]);
        }
    }
    return result;
}

std::string EditorWaveform::FormatTime(double seconds, int decimals) {
    if (!(seconds > 0.0))
        seconds = 0.0;
    // Only 1 decimal and 3 or more decimals get a fraction; 0, 2 and negative values print whole
    // seconds.
    const double scale = decimals >= 3 ? 1000.0 : decimals == 1 ? 10.0 : 1.0;
    // The 1e-9 keeps values that land just below a whole unit after scaling from flooring one unit
    // low. For example, 125.25 s at 1 decimal gives 1252 units, 125 whole seconds, and the text
    // "02:05.2".
    const auto units = static_cast<long long>(std::floor(seconds * scale + 1e-9));
    const long long whole = units / static_cast<long long>(scale);
    char text[48];
    int length = std::snprintf(text, sizeof text, "%2.2d:%2.2d", static_cast<int>(whole / 60),
                               static_cast<int>(whole % 60));
    if (decimals == 1)
        std::snprintf(text + length, sizeof text - length, ".%1.1d", static_cast<int>(units % 10));
    else if (decimals >= 3)
        std::snprintf(text + length, sizeof text - length, ".%3.3d",
                      static_cast<int>(units % 1000));
    return text;
}
