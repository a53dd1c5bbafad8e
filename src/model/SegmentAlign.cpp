/*
 * Finds the segment on a higher track that overlaps or touches a given segment, and computes where
 * that segment's start or end would move to line up with it. Both functions only read the tracks.
 * ComputeAlignment writes the new position into its output parameters and leaves the segment
 * unchanged.
 */
#include "model/SegmentAlign.h"

#include "model/Tracks.h"

const CSegment* FindAlignReference(const CTracks& tracks, int track, int segment) {
    const CTrack* own = tracks.Get(track);
    const CSegment* s = own ? own->m_segments.Get(segment) : nullptr;
    if (!s)
        return nullptr;
    // Tracks are searched from track - 1 down to 0, so the nearest track above wins; within a
    // track, the first match in list order is taken.
    for (int t = track - 1; t >= 0; --t) {
        const CSegments& list = tracks.Get(t)->m_segments;
        for (int i = 0; i < list.GetCount(); ++i) {
            const CSegment* r = list.Get(i);
            // Equal edges count, so touching is enough: r = 0.2–0.4 and s = 0.4–0.6 match because
            // 0.2 <= 0.6 and 0.4 >= 0.4.
            if (r->m_start <= s->m_end && r->m_end >= s->m_start)
                return r;
        }
    }
    return nullptr;
}

AlignResult ComputeAlignment(const CTracks& tracks, int track, int segment,
                             const CSegment& reference, AlignMode mode, int sessionSeconds,
                             double& start, double& end) {
    const CTrack* own = tracks.Get(track);
    const CSegment* s = own ? own->m_segments.Get(segment) : nullptr;
    // sessionSeconds is a divisor further down, so zero or negative values are refused here.
    if (!s || sessionSeconds <= 0)
        return AlignResult::Blocked;
    const CSegments& list = own->m_segments;

    // Free span: bounded by the segments around the first one that ends after s starts.
    int first = -1;
    for (int i = 0; i < list.GetCount() && first < 0; ++i)
        if (list.Get(i)->m_end > s->m_start)
            first = i;
    if (first < 0)
        first = segment; // only a segment of no length ends there; it bounds itself
    // Example: segments 0.1–0.2, 0.3–0.5 and 0.6–0.8 with s at index 1 give first = 1, so the span
    // is 0.2..0.6. The upper default of 1.0 and the division by sessionSeconds below suggest
    // positions are fractions of the session.
    double low = first > 0 ? list.Get(first - 1)->m_end : 0.0;
    double high = first + 1 < list.GetCount() ? list.Get(first + 1)->m_start : 1.0;

    double target = mode == AlignMode::Left ? reference.m_start : reference.m_end;
    // The target may equal either bound of the span.
    if (low > target || high < target)
        return AlignResult::Blocked;

    start = s->m_start;
    end = s->m_end;
    if (mode == AlignMode::Left)
        start = target;
    else
        end = target;
    // The media length is measured from the start whichever mode moved it. Example: trims 10..40 s
    // in a 600 s session give 0.05, so a start of 0.25 gives an end of 0.3.
    if (s->m_mediaSeconds > 0.0)
        end = start + (s->m_trimEndSeconds - s->m_trimStartSeconds) / sessionSeconds;
    // Never turn the segment inside out.
    if (!(end > start))
        return AlignResult::Blocked;
    return AlignResult::Ok;
}
