/*
 * Turns a committed From or To field into a new segment range, as fractions of the session. The
 * edited end is limited by the neighbouring segment, a fixed media length moves the other end to
 * keep that length, and Finish truncates to whole seconds and clamps into the session.
 */
#include "ui/properties/SegmentRangeRules.h"

#include <algorithm>

namespace {

// Whole seconds, truncated toward zero.
double Whole(double seconds) {
    return static_cast<double>(static_cast<long long>(seconds));
}

SegmentRangeResult Finish(double start, double end, int length) {
    // A segment never leaves the session and never ends before it starts.
    start = std::clamp(Whole(start), 0.0, double(length));
    end = std::clamp(Whole(end), start, double(length));
    // Example: with a length of 100, a start of 10.7 and an end of 130 become 10 and 100, returned
    // as 0.1 and 1.0.
    return {true, start / length, end / length};
}

} // namespace

SegmentRangeResult ApplyRangeFrom(const SegmentRangeInput& in) {
    // A reversed range or a session of zero seconds is refused, with accepted left false.
    if (in.to < in.from || in.sessionSeconds <= 0)
        return {};
    const double L = in.sessionSeconds;
    double start = std::max(double(in.from), in.lowerBound * L);
    double end = in.to;
    if (in.fixedSeconds > 0.0) {
        const double T = in.fixedSeconds;
        // The typed "From" decides, not the bounded start.
        if (in.from / L + T / L < 1.0)
            end = (in.from / L + T / L) * L;
        else
            start = in.to - T;
    }
    return Finish(start, end, in.sessionSeconds);
}

SegmentRangeResult ApplyRangeTo(const SegmentRangeInput& in) {
    if (in.to < in.from || in.sessionSeconds <= 0)
        return {};
    const double L = in.sessionSeconds;
    double start = in.from;
    double end = std::min(double(in.to), in.upperBound * L);
    if (in.fixedSeconds > 0.0) {
        const double T = in.fixedSeconds;
        // Example: L 100, To 50, T 20 gives a start of 30. With To 10 the start cannot move back
        // far enough, so the end becomes From plus 20 instead.
        if (in.to / L > T / L)
            start = (in.to / L - T / L) * L;
        else
            end = in.from + T;
    }
    return Finish(start, end, in.sessionSeconds);
}
