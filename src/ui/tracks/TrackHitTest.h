#pragma once
// Hit testing of the tracks pane: the header controls of a row (mute, solo, colour swatch), the
// box of a segment, the segment under the mouse, the row and header borders, and the drag mode
// and cursor over the selected segment. Pure geometry on pane pixels; any thread.

#include "ui/tracks/TimeMapping.h"

#include <QPoint>
#include <QRect>

class CSegment;
class CSegments;

/// Cursors of the tracks pane (their resource numbers); 0 is the system arrow, and the system's
/// sizing arrows are kSizeVertical and kSizeHorizontal.
enum TrackCursor : int {
    kCursorArrow = 0,
    kCursorSizeVertical = 1,
    kCursorSizeHorizontal = 2,
    kCursorHand = 320,
    kCursorResizeEnd = 321,
    kCursorResizeStart = 322,
    kCursorMove = 323,
    kCursorGrab = 326,
};

/// How a segment drag changes the segment.
enum DragMode : int { kResizeStart = 0, kResizeEnd = 1, kMove = 2 };

enum class HeaderControl { None, Mute, Solo, Swatch };

/// The three controls below a track's name, for a row whose top is at `rowTop`.
struct HeaderControls {
    QRect mute;
    QRect solo;
    QRect swatch;
    /// Font size F = 12: c = int(F x s), d = int(c x 1.45), e = int(d x 0.25).
    static HeaderControls For(int rowTop, double scale);
    HeaderControl At(const QPoint& point) const;
};

namespace TrackHitTest {

/// The smallest width a segment box is drawn with: 2 x int(6s).
int MinimumBoxWidth(double scale);
/// The box of a segment on a row spanning [rowTop, rowBottom]: x(start) .. x(end), the row less
/// int((rowBottom - rowTop + 1) x 0.2) at the top and the bottom.
QRect SegmentBox(const CSegment& segment, const TimeMapping& map, int rowTop, int rowBottom);
/// The box as drawn and hit: widened to the right to at least the minimum width.
QRect DrawnBox(const CSegment& segment, const TimeMapping& map, int rowTop, int rowBottom,
               double scale);
/// The segment under `point` on a row, or -1: the selected segment (`selected`, -1 for none)
/// when the point lies in its box; otherwise the first segment whose span holds the hover time,
/// else the first segment narrower than the tolerance 2 x int(6s) whose centre lies within half
/// of it; in both cases the point must lie inside that segment's box.
int SegmentAt(const CSegments& segments, int selected, const QPoint& point, const TimeMapping& map,
              int rowTop, int rowBottom, double scale);
/// True when some segment's horizontal span [x(start), x(end)] holds x (a press there, outside
/// every box, selects and creates nothing).
bool OverSegmentSpan(const CSegments& segments, int x, const TimeMapping& map);
/// Within int(4s) of the top or bottom edge of the row.
bool IsRowBorder(int y, int rowTop, int rowBottom, double scale);
/// Within int(4s) of the header's right edge, above the last row's bottom.
bool IsHeaderBorder(const QPoint& point, int headerWidth, int rowsBottom, double scale);

/// The drag mode and cursor over the selected segment's drawn `box` at x: fixed-length segments
/// only move; the right handle (x >= right - h - 1) resizes the end, the middle (left + h < x)
/// moves, the rest resizes the start, with h = min(int(6s), box width / 3).
struct ModeAndCursor {
    int mode = kMove;
    int cursor = kCursorMove;
};
ModeAndCursor DragModeAt(const QRect& box, int x, bool fixedLength, double scale);

} // namespace TrackHitTest
