#pragma once
// The start-up check that the screen can hold the main window: at least 1180 x 768 pixels
// times the display scale. Pure function; any thread.

#include <string>

struct ScreenCheckResult {
    bool passed = true;
    /// The message for the user when the check fails.
    std::string message;
    /// The event-log line when the check fails.
    std::string logLine;
};

/// Checks a screen of `width` x `height` pixels at `displayScale`.
ScreenCheckResult CheckScreen(int width, int height, double displayScale);
