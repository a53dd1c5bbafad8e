/*
 * Works out segment drags in session fractions, where 0..1 spans the whole session and seconds are
 * divided by the session length L. A drag first takes a DragStart from the segment as it was at
 * the press. Each mouse move then calls Step with the total offset from the press, inside the
 * bounds that BoundsOf derives from the neighbours. After the new edges are written back,
 * FollowOverlaps turns any pixel overlap with a neighbour into matching fades on both segments.
 */
#include "ui/tracks/SegmentDrag.h"

#include "model/Segments.h"

#include <algorithm>

namespace SegmentDrag {

bool IsFixedLength(const CSegment& segment) {
    return segment.m_mediaSeconds > 0.0;
}

// The span of a fixed-length segment is its trimmed media length as a session fraction. So a move
// keeps the sound's length even if the stored edges differ.
DragStart StartOf(const CSegment& segment, int length) {
    DragStart at;
    at.start = segment.m_start;
    at.end = segment.m_end;
    at.span = segment.m_end - segment.m_start;
    if (IsFixedLength(segment) && length > 0) {
        const double fixed = (segment.m_trimEndSeconds - segment.m_trimStartSeconds) / length;
        // Trims not known yet leave the segment's own span in charge.
        if (fixed > 0.0)
            at.span = fixed;
    }
    return at;
}

// The lower bound keeps the start past the previous segment's fade-in, and keeps the end (start +
// span) from falling before the previous end. The upper bound does the same against the next
// segment, so its start can never pass next->m_start.
DragBounds BoundsOf(const CSegment* previous, const CSegment* next, double span, int length) {
    DragBounds b;
    const double L = length > 0 ? length : 1.0;
    if (previous)
        b.lo = std::max(previous->m_start + previous->m_fadeInSeconds / L, previous->m_end - span);
    if (next)
        b.hi = std::min(next->m_end - next->m_fadeOutSeconds / L, next->m_start + span);
    return b;
}

// Modes are 0 = resize start, 1 = resize end, and anything else = move. Resizes keep the box at
// least m wide by measuring against the opposite edge's current value.
void Step(int mode, const DragStart& at, double g, double m, const DragBounds& bounds,
          double& start, double& end) {
    const double lo = bounds.lo;
    const double hi = bounds.hi;
    switch (mode) {
    case 0: // resize start
        start = std::min(std::max(at.start + g, lo), end - m);
        break;
    case 1: // resize end
        end = std::max(std::min(at.end + g, hi), start + m);
        break;
    default: // move
        start = at.start + g;
        end = start + at.span;
        // A move pins the span against the bound it hits. For example, with at.start 0.2, span
        // 0.1, g = -0.15 and lo 0.1, the raw start is 0.05, which becomes 0.1 with end 0.2.
        if (g < 0.0 && start < lo) {
            start = lo;
            end = lo + at.span;
        } else if (g > 0.0 && end > hi) {
            end = hi;
            start = hi - at.span;
        }
        // These final clamps can shorten the span only when the bounds are narrower than the span
        // itself.
        start = std::max(start, lo);
        end = std::min(end, hi);
        break;
    }
}

int CreatingMode(int mouseX, int pressX) {
    if (mouseX > pressX)
        return 1;
    if (mouseX < pressX)
        return 0;
    return 2;
}

// Example: a box 200 px wide for 10 s that overlaps the previous box by 20 px gets a 1 s fade-in.
// The previous segment takes a 1 s fade-out with the same shape, and its end moves to start + 1/L.
// A box of zero or negative pixel width changes nothing.
void FollowOverlaps(CSegments& segments, int index, const TimeMapping& map, int length) {
    CSegment* s = segments.Get(index);
    if (!s || length <= 0)
        return;
    const double L = length;
    const int left = map.XOf(s->m_start);
    const int right = map.XOf(s->m_end);
    const int width = right - left;
    if (width <= 0)
        return;
    const double duration = (s->m_end - s->m_start) * L;
    if (CSegment* previous = segments.Get(index - 1)) {
        const int overlap = map.XOf(previous->m_end) - left;
        if (overlap > 0) {
            s->m_fadeInSeconds = static_cast<double>(overlap) / width * duration;
            previous->m_fadeOutSeconds = s->m_fadeInSeconds;
            previous->m_fadeOutShape = s->m_fadeInShape;
            previous->m_end = s->m_start + s->m_fadeInSeconds / L;
        }
    }
    if (CSegment* next = segments.Get(index + 1)) {
        const int overlap = right - map.XOf(next->m_start);
        if (overlap > 0) {
            s->m_fadeOutSeconds = static_cast<double>(overlap) / width * duration;
            next->m_fadeInSeconds = s->m_fadeOutSeconds;
            next->m_fadeInShape = s->m_fadeOutShape;
            next->m_start = s->m_end - s->m_fadeOutSeconds / L;
        }
    }
}

} // namespace SegmentDrag
