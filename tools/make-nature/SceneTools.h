#pragma once
// Building blocks the soundscapes share: stereo noise beds, tones that glide, and filters run
// around the loop.

#include "NatureScenes.h"
#include "audio/dsp/Biquad.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

/// A stereo noise bed of spectrum `shape`, RMS 1 per side; `correlation` 0 makes the sides
/// independent (wide), 1 identical (centred).
std::pair<std::vector<float>, std::vector<float>>
StereoBed(SceneContext& s, const std::function<double(double)>& shape, double correlation);

/// Runs `filter` (a Biquad) over the whole of `x` around the loop, in place.
void FilterAround(std::vector<float>& x, Biquad& filter, std::size_t runUp);

/// A tone of `seconds` whose frequency `hz(t)` and amplitude `amp(t)` follow functions of the
/// time t in seconds; the second and third harmonics are added at `h2` and `h3` of the
/// fundamental. The phase is accumulated frame by frame, so glides stay smooth.
template <class Hz, class Amp>
std::vector<float> SynthTone(unsigned rate, double seconds, Hz&& hz, Amp&& amp, double h2 = 0.0,
                             double h3 = 0.0) {
    const auto n = static_cast<std::size_t>(seconds * rate);
    std::vector<float> out(n);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // sin 2p and sin 3p from sin p and cos p: one sine and cosine per frame.
        const double p = 2.0 * std::numbers::pi * phase;
        const double sn = std::sin(p), cs = std::cos(p);
        out[i] = static_cast<float>(amp(t) *
                                    (sn + h2 * 2.0 * sn * cs + h3 * sn * (3.0 - 4.0 * sn * sn)));
        phase += hz(t) / rate;
        phase -= std::floor(phase);
    }
    return out;
}

/// Raised-cosine fade from 0 to 1 as x goes from 0 to 1 (clamped).
inline double Smooth(double x) {
    x = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

/// Envelope with a raised-cosine attack and release inside a note of `length` seconds.
inline double NoteEnvelope(double t, double length, double attack, double release) {
    return Smooth(t / attack) * Smooth((length - t) / release);
}
