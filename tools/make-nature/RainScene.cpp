// Rain: the hiss of countless distant drops as a noise bed, thousands of single drops on top
// (ticks of filtered noise and small rising "plinks" of drops falling into puddles), now and
// then a heavier drop, and two gutters dripping in a little space. The rain swells and eases.

#include "LoopCurve.h"
#include "LoopReverb.h"
#include "SceneTools.h"

namespace {

// A drop's tick: a burst of noise with a fast attack that dies away over `decay` seconds,
// through a band-pass at `hz`. Scaled so every pitch sounds about as loud.
std::vector<float> Tick(SceneContext& s, double hz, double q, double decay) {
    const auto n = static_cast<std::size_t>((0.001 + 6.0 * decay) * s.rate);
    const double norm = 1.0 / std::sqrt(hz / q / (0.5 * s.rate));
    Biquad band;
    band.SetBandPassQ(s.rate, hz, q);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double env = (1.0 - std::exp(-t / 0.0003)) * std::exp(-t / decay);
        out[i] = band.ProcessMono(static_cast<float>(norm * env * s.rng.Gaussian()));
    }
    return out;
}

// A plink: a small bubble ringing at `hz` that rises by `rise` (a fraction) as it reaches the
// surface, dying away over `decay` seconds.
std::vector<float> Plink(SceneContext& s, double hz, double rise, double decay) {
    return SynthTone(
        s.rate, 6.0 * decay,
        [=](double t) { return hz * (1.0 + rise * (1.0 - std::exp(-t / decay))); },
        [=](double t) { return (1.0 - std::exp(-t / 0.0005)) * std::exp(-t / decay); });
}

void AddDrops(SceneContext& s, const LoopCurve& intensity, LoopCanvas& space) {
    constexpr double kMostPerSecond = 110.0;
    constexpr double kDropGain = 1.5;
    for (double t = s.rng.Exponential(1.0 / kMostPerSecond); t < s.Seconds();
         t += s.rng.Exponential(1.0 / kMostPerSecond)) {
        const auto at = s.Frame(t);
        // Thinning a steady stream of arrivals by the intensity gives Poisson arrivals whose
        // rate follows it.
        if (!s.rng.Chance(0.3 + 0.7 * intensity.At(at)))
            continue;
        // Most drops are soft and far away; a few land close by.
        const double level = kDropGain * std::pow(10.0, -s.rng.Uniform(0.0, 30.0) / 20.0);
        const double pan = s.rng.Uniform(-0.9, 0.9);
        std::vector<float> drop;
        if (s.rng.Chance(0.7)) {
            drop = Tick(s, s.rng.LogUniform(1000.0, 6000.0), s.rng.Uniform(1.5, 5.0),
                        s.rng.Uniform(0.002, 0.008));
        } else {
            drop = Plink(s, s.rng.LogUniform(1500.0, 5000.0), s.rng.Uniform(0.1, 0.4),
                         s.rng.Uniform(0.004, 0.015));
        }
        s.out.AddMono(at, drop, level, pan);
        space.AddMono(at, drop, 0.15 * level, pan);
    }

    // Heavier drops: a duller knock and a larger bubble.
    for (double t = s.rng.Exponential(1.6); t < s.Seconds(); t += s.rng.Exponential(1.6)) {
        const auto at = s.Frame(t);
        const double level = kDropGain * s.rng.Uniform(0.5, 1.0);
        const double pan = s.rng.Uniform(-0.8, 0.8);
        const std::vector<float> knock =
            Tick(s, s.rng.LogUniform(700.0, 2000.0), 1.5, s.rng.Uniform(0.010, 0.025));
        const std::vector<float> bubble =
            Plink(s, s.rng.LogUniform(1000.0, 2500.0), s.rng.Uniform(0.3, 0.8),
                  s.rng.Uniform(0.015, 0.035));
        s.out.AddMono(at, knock, 0.8 * level, pan);
        s.out.AddMono(at + s.Frame(0.002), bubble, 0.6 * level, pan);
        space.AddMono(at, bubble, 0.3 * level, pan);
    }
}

// Gutters dripping at their own steady pace, each drip a round "bloop" ringing in the space.
void AddGutterDrips(SceneContext& s, LoopCanvas& space) {
    for (int gutter = 0; gutter < 2; ++gutter) {
        const double pan = gutter == 0 ? s.rng.Uniform(-0.7, -0.4) : s.rng.Uniform(0.4, 0.7);
        const double pitch = s.rng.LogUniform(500.0, 1100.0);
        // A whole number of drips per loop keeps the pace even across the loop point.
        const int count = std::max(1, static_cast<int>(s.Seconds() / s.rng.Uniform(0.9, 2.2)));
        const double spacing = s.Seconds() / count;
        const double offset = s.rng.Uniform(0.0, spacing);
        for (int k = 0; k < count; ++k) {
            if (s.rng.Chance(0.1))
                continue; // a drip that did not fall
            const double t = offset + k * spacing + s.rng.Uniform(-0.06, 0.06) * spacing;
            const double level = s.rng.Uniform(0.5, 0.7);
            const auto at = s.Frame(t);
            const std::vector<float> tap = Tick(s, s.rng.Uniform(2000.0, 3000.0), 2.0, 0.002);
            const std::vector<float> bloop =
                Plink(s, pitch * s.rng.Uniform(0.97, 1.03), s.rng.Uniform(0.4, 0.8),
                      s.rng.Uniform(0.04, 0.08));
            s.out.AddMono(at, tap, 0.3 * level, pan);
            s.out.AddMono(at, bloop, level, pan);
            space.AddMono(at, bloop, 0.8 * level, pan);
        }
    }
}

} // namespace

void RenderRain(SceneContext& s) {
    const LoopCurve intensity(s.rng, s.rate, s.frames, 6.0);

    // The hiss of the rain all around, and its low patter on the ground and roofs.
    const auto hiss = StereoBed(
        s,
        [](double hz) {
            return Pink(hz) * ButterworthHigh(hz, 300.0, 2) * ButterworthLow(hz, 8000.0, 2);
        },
        0.3);
    const auto patter = StereoBed(
        s,
        [](double hz) {
            return Brown(hz) * ButterworthHigh(hz, 60.0, 2) * ButterworthLow(hz, 600.0, 2);
        },
        0.5);
    for (std::size_t i = 0; i < s.frames; ++i) {
        const auto g =
            static_cast<float>(0.75 + 0.25 * intensity.At(static_cast<std::ptrdiff_t>(i)));
        s.out.Left()[i] += g * (0.4f * hiss.first[i] + 0.15f * patter.first[i]);
        s.out.Right()[i] += g * (0.4f * hiss.second[i] + 0.15f * patter.second[i]);
    }

    LoopCanvas space(s.frames);
    AddDrops(s, intensity, space);
    AddGutterDrips(s, space);
    LoopReverb::AddTo(s.out, space, s.rate, {0.9, 4500.0, 1.3}, 0.5);
}
