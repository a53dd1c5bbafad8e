#pragma once
// Small helpers shared by many parts of the program: splitting a time in seconds into clock
// fields, and the display scale. Pure functions; safe from any thread.

/// A time split into clock fields; every field is truncated toward zero.
struct SplitTimeResult {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

/// hours = trunc(t / 3600), minutes = trunc((t - 3600h) / 60), seconds = trunc(t - 3600h - 60m),
/// milliseconds = trunc((t - 3600h - 60m - s) * 1000). SplitTime(3725.5) is {1, 2, 5, 500}.
/// A time that is not finite gives all zeros.
SplitTimeResult SplitTime(double seconds);

/// The display scale: horizontal logical pixels per inch of the screen divided by 96. The user
/// interface passes the screen's logical DPI.
double DisplayScale(double logicalDpiX);
