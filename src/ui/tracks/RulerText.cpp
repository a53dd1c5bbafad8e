/*
 * Formats time-ruler text as hours:minutes:seconds.hundredths. Format clamps negative counts to
 * zero and does not wrap the hours. TickLabel truncates to hundredths, while MarkerLabel rounds to
 * whole milliseconds first and then to hundredths. TickSeconds places ticks evenly across the
 * visible part of the session.
 */
#include "ui/tracks/RulerText.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Format(long long hundredths) {
    if (hundredths < 0)
        hundredths = 0;
    const long long seconds = hundredths / 100;
    char text[48];
    std::snprintf(text, sizeof text, "%2.2lld:%2.2lld:%2.2lld.%2.2lld", seconds / 3600,
                  seconds / 60 % 60, seconds % 60, hundredths % 100);
    return text;
}

} // namespace

namespace RulerText {

std::string TickLabel(double seconds) {
    if (!std::isfinite(seconds))
        seconds = 0.0;
    // A tiny epsilon keeps exact hundredths (0.29 x 100 = 28.999...) from dropping one.
    return Format(static_cast<long long>(std::floor(seconds * 100.0 + 1e-7)));
}

std::string MarkerLabel(double seconds) {
    if (!std::isfinite(seconds))
        seconds = 0.0;
    const long long ms = std::llround(seconds * 1000.0);
    // Rounds milliseconds to hundredths: 1.235 s gives 1235 ms, (1235 + 5) / 10 = 124, shown as
    // 00:00:01.24.
    return "Marker " + Format((ms + 5) / 10);
}

double TickSeconds(int i, int length, double visibleStart, double visibleEnd) {
    // For example, tick 25 of a 100 s session showing 0.2..0.6 is 20 + 25/50 x 100 x 0.4 = 40 s.
    return length * visibleStart + i / 50.0 * length * (visibleEnd - visibleStart);
}

} // namespace RulerText
