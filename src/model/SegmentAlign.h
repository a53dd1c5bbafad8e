#pragma once
// Aligning a segment's start or end to the segment above it: finding the reference segment on
// the tracks above and the place the segment may take on its own track. Pure computations over
// the track list; CSessionEditor applies the result. UI thread.

#include <cstdint>

class CSegment;
class CTracks;

enum class AlignMode : int32_t { Left, Right };

enum class AlignResult : int32_t {
    Ok,
    NoReference, // no segment above overlaps (or touches) the segment
    Blocked,     // another segment on the track is in the way, or the length would vanish
};

/// The first segment that overlaps or touches segment `segment` of track `track`, searching the
/// tracks above from the nearest upwards and each track's segments in order; nullptr for none.
const CSegment* FindAlignReference(const CTracks& tracks, int track, int segment);

/// The start and end segment `segment` of track `track` gets when its start (Left) or end
/// (Right) moves to the reference's. A segment with a media length keeps that length from its
/// start. Blocked when the target lies outside the segment's free span on its track, or when the
/// result would not be longer than zero.
AlignResult ComputeAlignment(const CTracks& tracks, int track, int segment,
                             const CSegment& reference, AlignMode mode, int sessionSeconds,
                             double& start, double& end);
