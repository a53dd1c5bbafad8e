#pragma once
// The texts the update dialog shows while a download runs. Pure functions; safe from any thread.

#include <cstdint>
#include <string>

/// "Size remaining": above 1 GiB "%.1fGB", above 1 MiB "%.0fMB" (of the bytes in that unit),
/// otherwise empty. Always with a full stop as the decimal mark.
std::string SizeRemainingText(int64_t bytesRemaining);

/// "Time remaining" from the fraction done (0..1) and the milliseconds elapsed: the remaining
/// seconds (1 - fraction) * elapsed / fraction / 1000 as hours, minutes and seconds, e.g.
/// "1 hour, 2 minutes " or "45 seconds". Empty with no elapsed time or nothing done yet.
std::string DownloadTimeRemainingText(double fraction, int64_t elapsedMilliseconds);
