// Ocean waves: swells every 6 to 12 seconds over a steady distant surf. Each wave rolls in as a
// deepening roar, breaks in a bright, wide crash, then washes back up the beach as a long
// foaming hiss that drifts across to the other side.

#include "LoopCurve.h"
#include "LoopEnvelope.h"
#include "SceneTools.h"

namespace {

struct Wave {
    double crash;    // seconds into the loop
    double rise;     // seconds of roar before the crash
    double wash;     // decay of the hiss as the water draws back, seconds
    double strength; // 0..1
    double pan;      // where it breaks
};

// Wave lengths drawn from 6..12 s, then stretched a little so a whole number of waves fills
// the loop exactly.
std::vector<Wave> PlanWaves(SceneContext& s) {
    std::vector<double> lengths;
    double total = 0.0;
    while (total < s.Seconds()) {
        lengths.push_back(s.rng.Uniform(6.0, 12.0));
        total += lengths.back();
    }
    if (lengths.size() > 1 && total - s.Seconds() > 0.5 * lengths.back()) {
        total -= lengths.back();
        lengths.pop_back();
    }
    std::vector<Wave> waves;
    double start = s.rng.Uniform(0.0, s.Seconds());
    for (double& length : lengths) {
        length *= s.Seconds() / total;
        Wave w;
        w.rise = s.rng.Uniform(0.35, 0.5) * length;
        w.crash = start + w.rise;
        w.wash = s.rng.Uniform(0.3, 0.45) * length;
        w.strength = s.rng.Uniform(0.55, 1.0);
        w.pan = s.rng.Uniform(-0.6, 0.6);
        waves.push_back(w);
        start += length;
    }
    return waves;
}

// Fizz of the foam: a dense crackle of tiny bursts, kept to the treble.
std::vector<float> Foam(SceneContext& s) {
    std::vector<float> x(s.frames, 0.0f);
    for (double t = 0.0; t < s.Seconds(); t += s.rng.Exponential(1.0 / 3000.0)) {
        const auto at = static_cast<std::size_t>(t * s.rate);
        if (at < x.size())
            x[at] += static_cast<float>(s.rng.Gaussian() * s.rng.LogUniform(0.05, 1.0));
    }
    Biquad high, low;
    high.SetHighPassQ(s.rate, 2000.0, 0.7);
    low.SetLowPassQ(s.rate, 7000.0, 0.7);
    FilterAround(x, high, s.rate);
    FilterAround(x, low, s.rate);
    double sum = 0.0;
    for (float v : x)
        sum += static_cast<double>(v) * v;
    const auto norm = static_cast<float>(1.0 / std::sqrt(sum / x.size() + 1e-20));
    for (float& v : x)
        v *= norm;
    return x;
}

} // namespace

void RenderOceanWaves(SceneContext& s) {
    const std::vector<Wave> waves = PlanWaves(s);
    // Per side: the roar, the crash and the wash of all waves together.
    LoopEnvelope roar[2] = {{s.rate, s.frames}, {s.rate, s.frames}};
    LoopEnvelope crash[2] = {{s.rate, s.frames}, {s.rate, s.frames}};
    LoopEnvelope wash[2] = {{s.rate, s.frames}, {s.rate, s.frames}};
    for (const Wave& w : waves) {
        const PanGains wide = Pan(0.5 * w.pan), at = Pan(w.pan);
        const double gains[2][2] = {{wide.left, wide.right}, {at.left, at.right}};
        for (int side = 0; side < 2; ++side) {
            const double g = gains[0][side], gc = gains[1][side];
            roar[side].Add(w.crash - w.rise, w.crash + 8.0, w.crash, [&](double t) {
                return w.strength * g *
                       (t < 0.0 ? Smooth((t + w.rise) / w.rise) : std::exp(-t / 1.5));
            });
            crash[side].Add(w.crash - 0.5, w.crash + 6.0, w.crash, [&](double t) {
                return std::pow(w.strength, 1.5) * gc *
                       (t < 0.0 ? Smooth((t + 0.5) / 0.5) : std::exp(-t / 0.9));
            });
            // The wash starts where the wave broke and drifts across as it draws back.
            wash[side].Add(w.crash, w.crash + 6.0 * w.wash, w.crash, [&](double t) {
                const PanGains moving = Pan(w.pan * (1.0 - 1.8 * Smooth(t / 5.0)));
                return w.strength * (side == 0 ? moving.left : moving.right) * Smooth(t / 0.8) *
                       std::exp(-t / w.wash);
            });
        }
    }
    const double crashPeak = std::max({crash[0].Max(), crash[1].Max(), 1e-9});

    const auto low = StereoBed(
        s,
        [](double hz) {
            return Brown(hz) * ButterworthHigh(hz, 30.0, 2) * ButterworthLow(hz, 400.0, 2);
        },
        0.6);
    auto bright = StereoBed(
        s,
        [](double hz) {
            return Pink(hz) * ButterworthHigh(hz, 100.0, 2) * ButterworthLow(hz, 10000.0, 2);
        },
        0.1);
    const auto hiss = StereoBed(
        s,
        [](double hz) {
            return Pink(hz) * ButterworthHigh(hz, 1500.0, 2) * ButterworthLow(hz, 9000.0, 2);
        },
        0.2);
    const auto surf = StereoBed(
        s,
        [](double hz) {
            return Pink(hz) * ButterworthHigh(hz, 60.0, 2) * ButterworthLow(hz, 700.0, 2);
        },
        0.5);
    const std::vector<float> foam[2] = {Foam(s), Foam(s)};
    const LoopCurve surfLevel(s.rng, s.rate, s.frames, 10.0);

    // The crash opens up from a dull thump to a bright roar and closes again as it fades.
    std::vector<float>* brightSide[2] = {&bright.first, &bright.second};
    for (int side = 0; side < 2; ++side) {
        Biquad tone;
        std::vector<float>& x = *brightSide[side];
        AroundTheLoop(s.frames, s.rate, [&](std::size_t i, bool keep) {
            if (i % 32 == 0) {
                const double open = std::min(1.0, crash[side].At(i) / crashPeak);
                tone.SetLowPassQ(s.rate, 400.0 * std::pow(2.0, 4.0 * std::sqrt(open)), 0.7);
            }
            const float y = tone.ProcessMono(x[i]);
            if (keep)
                x[i] = y;
        });
    }

    const std::vector<float>* lows[2] = {&low.first, &low.second};
    const std::vector<float>* hisses[2] = {&hiss.first, &hiss.second};
    const std::vector<float>* surfs[2] = {&surf.first, &surf.second};
    std::vector<float>* outs[2] = {&s.out.Left(), &s.out.Right()};
    for (int side = 0; side < 2; ++side)
        for (std::size_t i = 0; i < s.frames; ++i) {
            const double washLevel = wash[side].At(i);
            (*outs[side])[i] += static_cast<float>(
                0.45 * roar[side].At(i) * (*lows[side])[i] +
                0.9 * crash[side].At(i) * (*brightSide[side])[i] +
                washLevel * (0.3 * (*hisses[side])[i] + 0.2 * foam[side][i]) +
                (0.1 + 0.05 * surfLevel.At(static_cast<std::ptrdiff_t>(i))) * (*surfs[side])[i]);
        }
}
