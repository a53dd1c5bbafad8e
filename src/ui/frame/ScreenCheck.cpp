/*
 * Decides whether the screen is big enough for the main window. On failure it builds a user
 * message with the measured size, the scale and a suggested highest DPI, plus a log line.
 */
#include "ui/frame/ScreenCheck.h"

#include <cstdio>

ScreenCheckResult CheckScreen(int width, int height, double displayScale) {
    ScreenCheckResult result;
    // Both limits grow with the scale. For example, 1.25 requires at least 1475 x 960.
    result.passed = width >= static_cast<int>(1180 * displayScale) &&
                    height >= static_cast<int>(768 * displayScale);
    if (result.passed)
        return result;

    char text[512];
    std::snprintf(text, sizeof text,
                  "The display settings are too small to run Varnu Studio.\n\nYour display "
                  "settings are:\n\n\tResolution: %d x %d\n\tDPI: %d%%",
                  width, height, static_cast<int>(displayScale * 100));
    result.message = text;
    result.message += "\n\nPlease increase your screen resolution or decrease your DPI setting. ";
    result.message += "With the current screen resolution, you should set the DPI not higher than ";
    // The suggested DPI comes from the height alone and is truncated. For example, height 900
    // gives 117%.
    std::snprintf(text, sizeof text, "%d%%.", static_cast<int>(height / 768.0 * 100));
    result.message += text;

    std::snprintf(text, sizeof text, "Screen resolution error - width=%d, height=%d, dpi=%.2f",
                  width, height, displayScale);
    result.logLine = text;
    return result;
}
