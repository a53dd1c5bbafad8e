/*
 * Moves segment boundaries and fade lengths so that overlapping neighbours cross-fade. Segment
 * starts and ends are session fractions and fades are seconds, converted through the session
 * length L in seconds. HandToNeighbours tests overlap on mapped x positions, while Normalise
 * compares the fractions directly.
 */
#include "ui/tracks/CrossFades.h"

#include "model/Tracks.h"

#include <algorithm>

namespace CrossFades {

bool HandToNeighbours(CSegments& segments, int index, const TimeMapping& map, int length) {
    CSegment* s = segments.Get(index);
    if (!s || length <= 0)
        return false;
    const double L = length;
    bool changed = false;
    // Overlap is tested on mapped x positions, so an overlap smaller than a pixel step does not
    // count.
    if (CSegment* previous = segments.Get(index - 1);
        previous && map.XOf(previous->m_end) > map.XOf(s->m_start)) {
        previous->m_fadeOutSeconds = s->m_fadeInSeconds;
        previous->m_fadeOutShape = s->m_fadeInShape;
        // A fade longer than the session leaves the neighbour's end at the session's end.
        previous->m_end = std::clamp(s->m_start + s->m_fadeInSeconds / L, previous->m_start, 1.0);
        changed = true;
    }
    if (CSegment* next = segments.Get(index + 1);
        next && map.XOf(s->m_end) > map.XOf(next->m_start)) {
        next->m_fadeInSeconds = s->m_fadeOutSeconds;
        next->m_fadeInShape = s->m_fadeOutShape;
        // Example: L = 100 and s ends at 0.5 with a 5-second fade-out, so next starts at 0.45,
        // kept within 0 and next's end.
        next->m_start = std::clamp(s->m_end - s->m_fadeOutSeconds / L, 0.0, next->m_end);
        changed = true;
    }
    return changed;
}

void Normalise(CTracks& tracks, int length) {
    if (length <= 0)
        return;
    const double L = length;
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CSegments& segments = tracks.Get(t)->m_segments;
        // Only neighbours in index order are compared, one pair at a time.
        for (int i = 0; i + 1 < segments.GetCount(); ++i) {
            CSegment* a = segments.Get(i);
            CSegment* b = segments.Get(i + 1);
            if (!(a->m_end > b->m_start))
                continue;
            const double c = (a->m_end + b->m_start) / 2.0;
            // Example: L = 100, a ends at 0.52, b starts at 0.48, so c = 0.5. Fades of 4 and 2
            // give f = (3 / 100) / 2 = 0.015. a then ends at 0.515 and b starts at 0.485, so both
            // fades become 3 seconds, unless b's fade-out or a's fade-in limits them.
            const double f = ((b->m_fadeInSeconds + a->m_fadeOutSeconds) / 2.0 / L) / 2.0;
            a->m_end = std::min(c + f, b->m_end - b->m_fadeOutSeconds / L);
            b->m_start = std::max(c - f, a->m_start + a->m_fadeInSeconds / L);
            const double fade = std::max(0.0, (a->m_end - b->m_start) * L);
            a->m_fadeOutSeconds = fade;
            b->m_fadeInSeconds = fade;
        }
    }
}

} // namespace CrossFades
