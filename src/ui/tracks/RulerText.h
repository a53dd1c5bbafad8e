#pragma once
// The texts of the time ruler: tick labels (hundredths truncated) and the play marker's time
// (hundredths rounded from milliseconds), both as hours:minutes:seconds.hundredths. Any thread.

#include <string>

namespace RulerText {

/// "%2.2d:%2.2d:%2.2d.%2.2d" of `seconds`, hundredths truncated; negative times show as 0.
std::string TickLabel(double seconds);
/// "Marker " and the same format, hundredths rounded from whole milliseconds.
std::string MarkerLabel(double seconds);
/// The time of tick i (0..50) of a ruler over [visibleStart, visibleEnd] of a session of
/// `length` seconds.
double TickSeconds(int i, int length, double visibleStart, double visibleEnd);

} // namespace RulerText
