/*
 * Converts seconds into truncated clock fields and a DPI into a scale factor.
 */
#include "services/Utilities.h"

#include <cmath>
#include <limits>

namespace {
int ToInt(double v) {
    // Times far beyond any session length would not fit; clamp rather than overflow.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // Clamping in double before the cast avoids undefined behaviour for values outside the int
    // range.
    return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}
} // namespace

SplitTimeResult SplitTime(double t) {
    if (!std::isfinite(t))
        return {};
    // Negative times give fields that are negative or zero: -90 gives {0, -1, -30, 0}.
    const double h = std::trunc(t / 3600.0);
    const double m = std::trunc((t - 3600.0 * h) / 60.0);
    const double s = std::trunc(t - 3600.0 * h - 60.0 * m);
    const double ms = std::trunc((t - 3600.0 * h - 60.0 * m - s) * 1000.0);
    return {ToInt(h), ToInt(m), ToInt(s), ToInt(ms)};
}

double DisplayScale(double logicalDpiX) {
    // For example, 144 dpi gives 1.5.
    return logicalDpiX / 96.0;
}
