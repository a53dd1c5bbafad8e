#pragma once
// The eight fade curves: gain g(x) for x from 0 (silence) to 1 (full level).

#include <cstdint>

enum class FadeShape : int32_t {
    Linear = 0,
    LogHigh,
    SineHigh,
    ArcHigh,
    SCurve,
    ExpLow,
    SineLow,
    ArcLow,
};

constexpr int kFadeShapeCount = 8;

/// Gain of the shape at x (0..1). Unknown shapes are linear.
double FadeGain(int32_t shape, double x) noexcept;
/// "Linear" .. "Arc (low)"; empty for an unknown shape.
const char* FadeShapeName(int32_t shape);
