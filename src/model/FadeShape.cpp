/*
 * Maps a fade shape number and a position to a gain, and a shape number to its name.
 */
#include "model/FadeShape.h"

#include <cmath>
#include <numbers>

double FadeGain(int32_t shape, double x) noexcept {
    constexpr double pi = std::numbers::pi;
    switch (static_cast<FadeShape>(shape)) {
    // High shapes rise early, sqrt(0.25) = 0.5; low shapes rise late, 0.25 squared = 0.0625.
    case FadeShape::LogHigh:
        return std::sqrt(x);
    case FadeShape::SineHigh:
        return std::sin(pi * x / 2.0);
    case FadeShape::ArcHigh:
        return std::sqrt(1.0 - (1.0 - x) * (1.0 - x));
    case FadeShape::SCurve:
        // Unlike the other shapes, this one does not reach the ends exactly: it gives about 0.0067
        // at x = 0 and 0.9933 at x = 1.
        return 1.0 / (1.0 + std::exp(-10.0 * (x - 0.5)));
    case FadeShape::ExpLow:
        return x * x;
    case FadeShape::SineLow:
        return 2.0 * x - std::sin(pi * x / 2.0);
    case FadeShape::ArcLow:
        return 1.0 - std::sqrt(1.0 - x * x);
    case FadeShape::Linear:
    default:
        return x;
    }
}

const char* FadeShapeName(int32_t shape) {
    static const char* const kNames[kFadeShapeCount] = {
        "Linear", "Log (high)", "Sine (high)", "Arc (high)",
        "S-curve", "Exp (low)", "Sine (low)", "Arc (low)"};
    return shape >= 0 && shape < kFadeShapeCount ? kNames[shape] : "";
}
