/*
 * Formats the remaining size and time for the progress display from the numbers the download
 * reports. Numbers go through to_chars, which ignores the locale.
 */
#include "services/UpdateProgressText.h"

#include <charconv>
#include <cmath>

namespace {
constexpr int64_t kGiB = 1073741824;
constexpr int64_t kMiB = 1048576;
// Longer estimates are not worth showing precisely; this also keeps the arithmetic in range.
constexpr double kMaxRemainingSeconds = 1e9;

std::string Fixed(double value, int decimals) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string Plural(int64_t count, const char* unit) {
    // The plural "s" is added only from 2 on; callers never pass 0.
    return std::to_string(count) + " " + unit + (count >= 2 ? "s" : "");
}
} // namespace

std::string SizeRemainingText(int64_t bytesRemaining) {
    // The comparisons are strict, so exactly 1 MiB gives empty text; 1610612736 bytes give
    // "1.5GB".
    if (bytesRemaining > kGiB)
        return Fixed(static_cast<double>(bytesRemaining) / kGiB, 1) + "GB";
    if (bytesRemaining > kMiB)
        return Fixed(static_cast<double>(bytesRemaining) / kMiB, 0) + "MB";
    return {};
}

std::string DownloadTimeRemainingText(double fraction, int64_t elapsedMilliseconds) {
    // The negated comparison also rejects a fraction that is NaN.
    if (elapsedMilliseconds <= 0 || !(fraction > 0.0))
        return {};
    double remaining =
        (1.0 - fraction) * static_cast<double>(elapsedMilliseconds) / fraction / 1000;
    if (!std::isfinite(remaining) || remaining < 0)
        return {};
    // The clamp keeps the int64_t conversions below in range.
    remaining = std::min(remaining, kMaxRemainingSeconds);
    // Example: fraction 0.25 after 60000 ms leaves 180 s, so h is 0, m is 3 and s is 0, and the
    // text becomes "3 minutes ".
    const int64_t h = static_cast<int64_t>(remaining / 3600);
    const int64_t m = static_cast<int64_t>((remaining - 3600.0 * h) / 60);
    const int64_t s = static_cast<int64_t>(remaining - 3600.0 * h - 60.0 * m);

    std::string text;
    if (h > 0)
        text += Plural(h, "hour");
    if (m > 0) {
        if (h >= 1)
            text += ",";
        text += " " + Plural(m, "minute") + " ";
    }
    // Seconds are shown only when there are no hours and at most one minute.
    if (s > 0 && h == 0 && m <= 1) {
        if (m >= 1)
            text += ",";
        text += " " + Plural(s, "second");
    }
    // Without hours the text begins with the space added before minutes or seconds; with hours it
    // begins with the hour count.
    if (h == 0 && !text.empty())
        text.erase(0, 1);
    return text;
}
