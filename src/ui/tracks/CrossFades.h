#pragma once
// Cross-fades between neighbouring segments of a track: handing a segment's fades to the
// neighbours its box overlaps, and evening out every overlap of a session after its length (or
// a sound file) changed. UI thread (edits the model).

#include "ui/tracks/TimeMapping.h"

class CSegments;
class CTracks;

namespace CrossFades {

/// For each side on which the box of segment `index` overlaps the neighbour's box, the
/// neighbour takes that fade's length and shape and its end (start) moves so that the overlap
/// equals the fade. Returns true when something changed.
bool HandToNeighbours(CSegments& segments, int index, const TimeMapping& map, int length);
/// For every pair of consecutive overlapping segments A, B of every track: the overlap is
/// centred on its middle c with half-width f = ((B fade-in + A fade-out) / 2 / L) / 2, kept
/// within B's fade-out and A's fade-in, and both fades become the overlap's length. An overlap
/// that those limits close entirely gets fades of 0 rather than negative ones.
void Normalise(CTracks& tracks, int length);

} // namespace CrossFades
