// Stream: water babbling over stones. A bed of filtered noise that swells and falls in quick,
// irregular pulses carries a spray of small bubbles: short sine chirps of 300..1200 Hz rising
// as they burst, coming in clusters from a handful of places across the stream.

#include "LoopCurve.h"
#include "LoopReverb.h"
#include "SceneTools.h"

namespace {

// One place in the stream where the water tumbles: where it is, how large its bubbles are and
// how busy it is.
struct Riffle {
    double pan;
    double pitch; // typical bubble pitch, Hz
    double perSecond;
    double level;
};

// A bubble ringing at `hz` and rising by `rise` (a fraction) as it shrinks, dying away over
// `decay` seconds.
std::vector<float> Bubble(unsigned rate, double hz, double rise, double decay) {
    return SynthTone(
        rate, 5.0 * decay,
        [=](double t) { return hz * (1.0 + rise * (1.0 - std::exp(-t / decay))); },
        [=](double t) { return (1.0 - std::exp(-t / 0.0008)) * std::exp(-t / decay); });
}

void AddBubbles(SceneContext& s, const Riffle& riffle, LoopCanvas& space) {
    // Clusters: the rate of bubbles follows a quick random curve, raised to a power so the
    // water sputters in bursts.
    const LoopCurve busy(s.rng, s.rate, s.frames, 0.15, 3.0);
    const double most = 4.0 * riffle.perSecond;
    for (double t = s.rng.Exponential(1.0 / most); t < s.Seconds();
         t += s.rng.Exponential(1.0 / most)) {
        const auto at = s.Frame(t);
        if (!s.rng.Chance(std::pow(busy.At(at), 3.0)))
            continue;
        const double hz =
            std::clamp(riffle.pitch * std::pow(2.0, 0.45 * s.rng.Gaussian()), 300.0, 1200.0);
        // Larger bubbles ring longer and louder; every bubble lasts 5..20 cycles.
        const double decay = s.rng.Uniform(5.0, 20.0) / (std::numbers::pi * hz);
        const double level = riffle.level * std::sqrt(600.0 / hz) * s.rng.LogUniform(0.2, 1.0);
        const double pan = std::clamp(riffle.pan + s.rng.Uniform(-0.15, 0.15), -1.0, 1.0);
        const std::vector<float> bubble = Bubble(s.rate, hz, s.rng.Uniform(0.1, 0.5), decay);
        s.out.AddMono(at, bubble, level, pan);
        space.AddMono(at, bubble, 0.3 * level, pan);
    }
}

} // namespace

void RenderStream(SceneContext& s) {
    // The babbling bed: water noise pulsing irregularly several times a second, each side on its
    // own, over a soft low rush and a little spray.
    const auto water = StereoBed(
        s,
        [](double hz) {
            return Pink(hz) * ButterworthHigh(hz, 200.0, 2) * ButterworthLow(hz, 3500.0, 2);
        },
        0.2);
    const auto rush = StereoBed(
        s,
        [](double hz) {
            return Brown(hz) * ButterworthHigh(hz, 50.0, 2) * ButterworthLow(hz, 300.0, 2);
        },
        0.5);
    const auto spray = StereoBed(
        s,
        [](double hz) {
            return Pink(hz) * ButterworthHigh(hz, 3000.0, 2) * ButterworthLow(hz, 9000.0, 2);
        },
        0.1);
    const LoopCurve babbleLeft(s.rng, s.rate, s.frames, 0.1, 1.5);
    const LoopCurve babbleRight(s.rng, s.rate, s.frames, 0.1, 1.5);
    const LoopCurve flow(s.rng, s.rate, s.frames, 8.0);
    for (std::size_t i = 0; i < s.frames; ++i) {
        const auto at = static_cast<std::ptrdiff_t>(i);
        const double f = 0.85 + 0.15 * flow.At(at);
        const double l = 0.35 + 0.65 * babbleLeft.At(at), r = 0.35 + 0.65 * babbleRight.At(at);
        s.out.Left()[i] += static_cast<float>(
            f * (0.25 * l * water.first[i] + 0.15 * rush.first[i] + 0.08 * spray.first[i]));
        s.out.Right()[i] += static_cast<float>(
            f * (0.25 * r * water.second[i] + 0.15 * rush.second[i] + 0.08 * spray.second[i]));
    }

    LoopCanvas space(s.frames);
    const int riffles = 5;
    for (int k = 0; k < riffles; ++k) {
        Riffle riffle;
        riffle.pan = -0.8 + 1.6 * (k + s.rng.Uniform(0.2, 0.8)) / riffles;
        riffle.pitch = s.rng.LogUniform(380.0, 900.0);
        riffle.perSecond = s.rng.Uniform(15.0, 40.0);
        riffle.level = s.rng.Uniform(0.6, 1.0);
        AddBubbles(s, riffle, space);
    }
    LoopReverb::AddTo(s.out, space, s.rate, {0.6, 4000.0, 0.8}, 0.4);
}
