/*
 * Computes track row positions from the row height, track count, scroll position and pane height.
 * The scroll position is stored as the first visible row divided by the count, and Offset turns it
 * back into pixels. Row lookup, scroll clamping and auto-scroll all build on Top and Bottom. The
 * static helpers clamp drag results to scaled limits.
 */
#include "ui/tracks/TrackRows.h"

#include <algorithm>
#include <cmath>

namespace {

int Scaled(double nominal, double scale) {
    return static_cast<int>(nominal * scale);
}

} // namespace

double TrackRows::Offset() const {
    // With n 10, p 0.25 and R 65, the offset is 162.5 px.
    return count * position * rowHeight;
}

int TrackRows::Top(int row) const {
    // The cast truncates toward zero: with offset 162.5, row 3's top is int(32.5) = 32.
    return static_cast<int>(row * static_cast<double>(rowHeight) - Offset());
}

int TrackRows::Bottom(int row) const {
    return static_cast<int>(rowHeight + row * static_cast<double>(rowHeight) - Offset());
}

int TrackRows::RowsBottom() const {
    return count > 0 ? Bottom(count - 1) : Top(0);
}

int TrackRows::RowAt(int y) const {
    if (rowHeight <= 0 || y < 0 || y >= paneHeight)
        return -1;
    // Rows scrolled above the pane have negative tops; the y < 0 check already keeps those y
    // values out.
    for (int i = 0; i < count; ++i)
        if (y >= Top(i) && y < Bottom(i))
            return i;
    return -1;
}

int TrackRows::VisibleRows() const {
    if (rowHeight <= 0)
        return count;
    return std::min(count, paneHeight / rowHeight);
}

double TrackRows::ScrolledBy(double rows) const {
    if (count <= 0 || !std::isfinite(rows))
        return 0.0;
    // The clamp keeps the last page full. With n 10 and 4 visible rows, first 5 scrolled by +3
    // gives clamp(8, 0, 6) = 6, so the position is 0.6. VisibleRows never exceeds n, so the upper
    // bound is never negative.
    const double first =
        std::clamp(position * count + rows, 0.0, static_cast<double>(count - VisibleRows()));
    return first / count;
}

double TrackRows::ShowingRow(int row) const {
    const double first = FirstRow();
    const int visible = std::max(1, VisibleRows());
    if (row < first)
        return ScrolledBy(row - first);
    // With rows 2..5 visible, row 7 scrolls by 2, which makes rows 4..7 visible with row 7 last.
    if (row >= first + visible)
        return ScrolledBy(row - (first + visible) + 1);
    return position;
}

double TrackRows::AutoScrollAmount(int y, double scale) const {
    const int reach = std::max(1, Scaled(100, scale));
    const int top = std::max(0, Top(0));
    const int bottom = std::min(paneHeight, RowsBottom());
    // At scale 1 the reach is 100 px, so a mouse 50 px above the rows scrolls by -0.1 rows per
    // tick. The speed stops growing beyond the reach, at 0.2 rows.
    if (y < top)
        return -0.2 * std::min(top - y, reach) / reach;
    if (y > bottom)
        return 0.2 * std::min(y - bottom, reach) / reach;
    return 0.0;
}

int TrackRows::BottomGap(double scale) {
    return 2 * Scaled(2, scale) - 1;
}

int TrackRows::FittedRowHeight(int paneHeight, int count, double scale) {
    const int fit = count > 0 ? paneHeight / count : 0;
    // With no tracks, the fit is 0 and the result is the minimum, int(45s).
    return std::clamp(fit, Scaled(45, scale), Scaled(70, scale));
}

int TrackRows::DraggedRowHeight(int atPress, int dy, double scale) {
    // dy is halved, so a 40 px drag grows the row by 20 px.
    return std::clamp(atPress + dy / 2, Scaled(45, scale), Scaled(125, scale));
}

int TrackRows::DraggedHeaderWidth(int x, int headerLeft, double scale) {
    return std::clamp(x - headerLeft, Scaled(136, scale), Scaled(330, scale));
}
