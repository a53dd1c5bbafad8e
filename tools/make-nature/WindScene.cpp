// Wind: a rushing band of noise whose centre and resonance wander, rising in pitch and
// strength with each gust, over a low body of moving air. In the strongest gusts a faint
// whistle sings, and leaves rustle. Each side hears the gusts a moment apart, so they move.

#include "LoopCurve.h"
#include "SceneTools.h"

namespace {

// How strong the wind blows at a frame, 0..1: a slowly changing breeze with gusts of a few
// seconds on top, squared so that they stand out from the breeze.
struct WindStrength {
    LoopCurve slow, gusts;
    WindStrength(SceneContext& s)
        : slow(s.rng, s.rate, s.frames, 15.0), gusts(s.rng, s.rate, s.frames, 2.0, 12.0) {}
    double At(std::ptrdiff_t frame) const {
        const double g = gusts.At(frame);
        return std::min(1.0, 0.25 + 0.3 * slow.At(frame) + 0.45 * g * g);
    }
};

} // namespace

void RenderWind(SceneContext& s) {
    const WindStrength strength(s);
    const LoopCurve wander(s.rng, s.rate, s.frames, 5.0);
    const LoopCurve resonance(s.rng, s.rate, s.frames, 7.0);
    const LoopCurve flutter(s.rng, s.rate, s.frames, 0.08);
    const LoopCurve whistlePitch(s.rng, s.rate, s.frames, 3.0);

    auto rush = StereoBed(s, Pink, 0.3);
    const auto body = StereoBed(
        s,
        [](double hz) {
            return Brown(hz) * ButterworthHigh(hz, 40.0, 2) * ButterworthLow(hz, 250.0, 2);
        },
        0.6);
    auto whistle = StereoBed(
        s, [](double) { return 1.0; }, 0.0);
    auto leaves = StereoBed(
        s,
        [](double hz) {
            return Pink(hz) * ButterworthHigh(hz, 2000.0, 2) * ButterworthLow(hz, 8000.0, 2);
        },
        0.1);

    std::vector<float>* rushes[2] = {&rush.first, &rush.second};
    std::vector<float>* whistles[2] = {&whistle.first, &whistle.second};
    const std::vector<float>* bodies[2] = {&body.first, &body.second};
    const std::vector<float>* rustles[2] = {&leaves.first, &leaves.second};
    std::vector<float>* outs[2] = {&s.out.Left(), &s.out.Right()};
    for (int side = 0; side < 2; ++side) {
        // The right side hears each gust 0.4 s after the left.
        const std::ptrdiff_t lag = side == 0 ? 0 : s.Frame(0.4);
        Biquad band, whistleLow, whistleHigh;
        double w = 0.0, whistleNorm = 0.0;
        AroundTheLoop(s.frames, s.rate, [&](std::size_t i, bool keep) {
            const auto at = static_cast<std::ptrdiff_t>(i) - lag;
            if (i % 32 == 0) {
                w = strength.At(at);
                const double hz = 200.0 * std::pow(2.0, 2.3 * w + 0.8 * (wander.At(at) - 0.5));
                band.SetBandPassQ(s.rate, hz, 0.7 + 1.5 * resonance.At(at));
                const double pitch = 600.0 * std::pow(2.0, 0.9 * w + 0.3 * whistlePitch.At(at));
                whistleLow.SetBandPassQ(s.rate, pitch, 35.0);
                whistleHigh.SetBandPassQ(s.rate, 1.45 * pitch, 35.0);
                // A narrow band of white noise keeps only bandwidth / (rate / 2) of its power.
                whistleNorm = std::sqrt(0.5 * s.rate * 35.0 / pitch);
            }
            const float x = band.ProcessMono((*rushes[side])[i]);
            const float whistling = whistleLow.ProcessMono((*whistles[side])[i]) +
                                    0.5f * whistleHigh.ProcessMono((*whistles[side])[i]);
            if (!keep)
                return;
            const double gust = std::max(0.0, w - 0.6);
            const double rustle = w * w * (0.4 + 0.6 * flutter.At(at));
            (*outs[side])[i] += static_cast<float>(
                (0.12 + 0.88 * w * w) * x + (0.2 + 0.4 * w) * 0.35 * (*bodies[side])[i] +
                0.25 * whistleNorm * 6.0 * gust * gust * whistling +
                0.08 * rustle * (*rustles[side])[i]);
        });
    }
}
