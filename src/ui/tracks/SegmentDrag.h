#pragma once
// The arithmetic of dragging a segment on its track: the bounds its neighbours set, one drag
// step (resize start, resize end or move), the mode of a drag that created the segment, and the
// fades that follow the overlaps with the neighbours after every step. No snapping: positions
// follow the mouse, limited only by the bounds. UI thread (it edits the model).

#include "ui/tracks/TimeMapping.h"

class CSegment;
class CSegments;

/// What a drag started from.
struct DragStart {
    double start = 0.0; // s0
    double end = 0.0;   // e0
    double span = 0.0;  // e0 - s0, or the fixed length / session length
};

struct DragBounds {
    double lo = 0.0;
    double hi = 1.0;
};

namespace SegmentDrag {

/// True when the segment's length is fixed by its sound file (it has a media length).
bool IsFixedLength(const CSegment& segment);
/// The start of a drag of `segment` in a session of `length` seconds.
DragStart StartOf(const CSegment& segment, int length);
/// lo = max(prev start + prev fade-in / L, prev end - span), hi = min(next end - next fade-out /
/// L, next start + span); 0 and 1 without a neighbour.
DragBounds BoundsOf(const CSegment* previous, const CSegment* next, double span, int length);
/// One step with the mouse g session fractions from the press (g = dx / (Wt x zoom)) and the
/// minimum width m; `start`/`end` hold the segment's current edges and receive the new ones.
void Step(int mode, const DragStart& at, double g, double m, const DragBounds& bounds,
          double& start, double& end);
/// The mode of a creating drag after a step: 1 right of the press, 0 left of it, 2 above it.
int CreatingMode(int mouseX, int pressX);
/// After a step: where the box of segment `index` overlaps a neighbour's box by p pixels, its
/// fade on that side becomes p / box width x duration, and the neighbour takes that fade's
/// length and shape, its end (start) moving so that the overlap equals the fade.
void FollowOverlaps(CSegments& segments, int index, const TimeMapping& map, int length);

} // namespace SegmentDrag
