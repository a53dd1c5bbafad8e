#include "HeartbeatSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A damped thump: a sine whose pitch sags from f0 to f1, a smooth 12 ms rise (a thud, not a
// click) and an exponential decay.
double Thump(double t, double f0, double f1, double tau, double& phase, double rate) {
    if (t < 0.0)
        return 0.0;
    const double glide = f1 + (f0 - f1) * std::exp(-t / (0.6 * tau));
    phase += 2.0 * kPi * glide / rate;
    const double rise = t < 0.012 ? std::pow(std::sin(0.5 * kPi * t / 0.012), 2.0) : 1.0;
    return rise * std::exp(-t / tau) * std::sin(phase);
}

// Second-order low-pass (RBJ cookbook, Q = 0.707), run in place.
void LowPass(std::vector<double>& x, double cutoff, double rate) {
    const double w = 2.0 * kPi * cutoff / rate;
    const double alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
    const double cosw = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 - cosw) / 2.0 / a0, b1 = (1.0 - cosw) / a0, b2 = b0;
    const double a1 = -2.0 * cosw / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
        const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

// First-order high-pass that removes any offset the saturation leaves.
void HighPass(std::vector<double>& x, double cutoff, double rate) {
    const double a = std::exp(-2.0 * kPi * cutoff / rate);
    double prevIn = 0.0, prevOut = 0.0;
    for (double& v : x) {
        const double y = a * (prevOut + v - prevIn);
        prevIn = v;
        prevOut = y;
        v = y;
    }
}

} // namespace

HeartSoundShape LubShape() {
    return {0.22, 58.0, 44.0, 0.040, 0.024, 0.55, 1.2, 0.16, 150.0, 240.0, 0.70, 1};
}

HeartSoundShape DubShape() {
    return {0.16, 74.0, 58.0, 0.028, 0.014, 0.40, 1.25, 0.14, 210.0, 300.0, 0.55, 2};
}

std::vector<float> SynthesiseHeartSound(const HeartSoundShape& shape, unsigned rate) {
    const auto n = static_cast<size_t>(shape.seconds * rate);
    const double r = rate;

    // Noise body: white noise from a fixed generator, low-passed twice, under the thump's
    // envelope with a slightly longer tail.
    std::vector<double> body(n);
    uint32_t state = shape.seed * 2654435761u + 12345u;
    for (double& v : body) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }
    LowPass(body, shape.bodyCutoffHz, r);
    LowPass(body, shape.bodyCutoffHz, r);

    std::vector<double> x(n);
    double mainPhase = 0.0, echoPhase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / r;
        double v = Thump(t, shape.startHz, shape.endHz, shape.decaySeconds, mainPhase, r);
        v += shape.echoLevel * Thump(t - shape.echoDelay, shape.startHz * shape.echoPitch,
                                     shape.endHz * shape.echoPitch, 0.8 * shape.decaySeconds,
                                     echoPhase, r);
        const double rise = t < 0.01 ? t / 0.01 : 1.0;
        v += shape.bodyLevel * 8.0 * body[i] * rise * std::exp(-t / (1.4 * shape.decaySeconds));
        x[i] = v;
    }

    // Gentle saturation adds the low harmonics a chest gives the sound; then soften and centre.
    double peak = 0.0;
    for (double v : x)
        peak = std::max(peak, std::abs(v));
    const double drive = 1.6;
    for (double& v : x)
        v = std::tanh(drive * v / peak) / std::tanh(drive);
    LowPass(x, shape.lowPassHz, r);
    HighPass(x, 20.0, r);

    // Fade the last 20 ms to silence.
    const auto fade = static_cast<size_t>(0.02 * r);
    for (size_t i = 0; i < fade && i < n; ++i)
        x[n - 1 - i] *= std::pow(std::sin(0.5 * kPi * static_cast<double>(i) / fade), 2.0);

    peak = 0.0;
    for (double v : x)
        peak = std::max(peak, std::abs(v));
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(peak > 0.0 ? x[i] / peak * shape.peak : 0.0);
    return out;
}
