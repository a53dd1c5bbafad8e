/*
 * Turns pane pixels into hit results for the tracks pane, using TimeMapping for x and the row's
 * top and bottom for y. DrawnBox gives the box that SegmentAt and the drag handles test against.
 * Sizes are nominal pixels multiplied by the display scale and truncated.
 */
#include "ui/tracks/TrackHitTest.h"

#include "model/Segments.h"

#include <algorithm>
#include <cmath>

namespace {

int Scaled(double nominal, double scale) {
    return static_cast<int>(nominal * scale);
}

// A rectangle from its left, top, right and bottom edges (right and bottom outside).
QRect Edges(int left, int top, int right, int bottom) {
    // For example, Edges(2, 3, 10, 8) is x 2 and width 8, so its last column is 9.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

HeaderControls HeaderControls::For(int rowTop, double scale) {
    // At scale 1: c = 12, d = int(17.4) = 17, e = int(4.25) = 4. Mute spans x 4..20 and solo x
    // 25..41, both from rowTop + 24. The swatch is 10 x 10 at x 54, y rowTop + 26.
    const int c = Scaled(12, scale);
    const int d = static_cast<int>(c * 1.45);
    const int e = static_cast<int>(d * 0.25);
    HeaderControls h;
    h.mute = Edges(e, rowTop + c + 3 * e, d + e, rowTop + c + 3 * e + d);
    h.solo = Edges(d + 2 * e, rowTop + c + 3 * e, 2 * d + 2 * e, rowTop + c + 3 * e + d);
    const int left = 2 * d + 5 * e;
    const int top = rowTop + c + 3 * e + (d - c + 2) / 2 - 1;
    h.swatch = Edges(left, top, left + c - 2, top + c - 2);
    return h;
}

HeaderControl HeaderControls::At(const QPoint& point) const {
    if (mute.contains(point))
        return HeaderControl::Mute;
    if (solo.contains(point))
        return HeaderControl::Solo;
    if (swatch.contains(point))
        return HeaderControl::Swatch;
    return HeaderControl::None;
}

namespace TrackHitTest {

int MinimumBoxWidth(double scale) {
    return 2 * Scaled(6, scale);
}

QRect SegmentBox(const CSegment& segment, const TimeMapping& map, int rowTop, int rowBottom) {
    // The box loses 20% of the row height at the top and the bottom. For a row 0..64, w =
    // int(13.0) = 13, so the box starts at y 13 and is 38 px high.
    const int w = static_cast<int>((rowBottom - rowTop + 1) * 0.2);
    return Edges(map.XOf(segment.m_start), rowTop + w, map.XOf(segment.m_end), rowBottom - w);
}

QRect DrawnBox(const CSegment& segment, const TimeMapping& map, int rowTop, int rowBottom,
               double scale) {
    QRect box = SegmentBox(segment, map, rowTop, rowBottom);
    const int minimum = MinimumBoxWidth(scale);
    // setWidth keeps the left edge, so a narrow box grows only to the right.
    if (box.width() < minimum)
        box.setWidth(minimum);
    return box;
}

int SegmentAt(const CSegments& segments, int selected, const QPoint& point, const TimeMapping& map,
              int rowTop, int rowBottom, double scale) {
    auto inBox = [&](int index) {
        const CSegment* s = segments.Get(index);
        return s && DrawnBox(*s, map, rowTop, rowBottom, scale).contains(point);
    };
    // The selected segment is tried first, so it wins where widened boxes overlap.
    if (selected >= 0 && selected < segments.GetCount() && inBox(selected))
        return selected;
    const double time = map.SessionAtX(point.x());
    if (time < 0.0)
        return -1;
    for (int i = 0; i < segments.GetCount(); ++i) {
        const CSegment* s = segments.Get(i);
        // The first segment whose span holds the time decides. If the point misses that box, for
        // example above it, the result is -1 without looking at later segments.
        if (s->m_start <= time && time <= s->m_end)
            return inBox(i) ? i : -1;
    }
    // The tolerance is the minimum box width in session fractions. At scale 1 with width 1000 and
    // zoom 1, 12 px is 0.012.
    const double tolerance = map.FractionOfPixels(MinimumBoxWidth(scale));
    for (int i = 0; i < segments.GetCount(); ++i) {
        const CSegment* s = segments.Get(i);
        const double centre = (s->m_start + s->m_end) / 2.0;
        if (s->m_end - s->m_start < tolerance && std::abs(centre - time) <= tolerance / 2.0)
            return inBox(i) ? i : -1;
    }
    return -1;
}

bool OverSegmentSpan(const CSegments& segments, int x, const TimeMapping& map) {
    for (int i = 0; i < segments.GetCount(); ++i) {
        const CSegment* s = segments.Get(i);
        // This test uses the segment's own span, not its widened drawn box.
        if (map.XOf(s->m_start) <= x && x <= map.XOf(s->m_end))
            return true;
    }
    return false;
}

bool IsRowBorder(int y, int rowTop, int rowBottom, double scale) {
    const int reach = Scaled(4, scale);
    return std::abs(y - rowTop) <= reach || std::abs(y - rowBottom) <= reach;
}

bool IsHeaderBorder(const QPoint& point, int headerWidth, int rowsBottom, double scale) {
    return std::abs(point.x() - headerWidth) <= Scaled(4, scale) && point.y() < rowsBottom;
}

ModeAndCursor DragModeAt(const QRect& box, int x, bool fixedLength, double scale) {
    const int left = box.left();
    const int right = box.left() + box.width();
    // h is capped at a third of the box so the two handles cannot meet. For a box at x 100, 60
    // wide, at scale 1: x ≥ 153 resizes the end, 106 < x < 153 moves, and the rest resizes the
    // start.
    const int h = std::min(Scaled(6, scale), box.width() / 3);
    if (fixedLength)
        return {kMove, kCursorMove};
    // The right handle is checked before the middle, so it takes x values the middle test would
    // also accept.
    if (x >= right - h - 1)
        return {kResizeEnd, kCursorResizeEnd};
    if (left + h < x)
        return {kMove, kCursorMove};
    return {kResizeStart, kCursorResizeStart};
}

} // namespace TrackHitTest
