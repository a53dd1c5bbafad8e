#pragma once
// Shared by the soundfont and synthesizer tests: the generated soundfont's path and small
// rendering helpers. The soundfont is made by the soundfont_data target of the build.

#include "music/MidiSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synth_test {

constexpr int kRate = 44100;

inline std::string SoundfontPath() {
    return std::string(VARNU_BINARY_DIR) + "/data/Soundfonts/Varnu Studio.sf2";
}

inline std::vector<float> Render(MidiSynth& synth, std::uint32_t frames,
                                 std::uint32_t block = 2205) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t n = std::min(block, frames - done);
        synth.Render(out.data() + 2 * static_cast<std::size_t>(done), n);
        done += n;
    }
    return out;
}

/// Largest magnitude of the interleaved samples [first, last) frames of `x`, one channel or
/// both (channel -1).
inline double Peak(const std::vector<float>& x, std::size_t first = 0, std::size_t last = SIZE_MAX,
                   int channel = -1) {
    double peak = 0.0;
    last = std::min(last, x.size() / 2);
    for (std::size_t f = first; f < last; ++f)
        for (int c = 0; c < 2; ++c)
            if (channel < 0 || channel == c)
                peak = std::max(peak, std::abs(static_cast<double>(x[2 * f + c])));
    return peak;
}

inline double Energy(const std::vector<float>& x, int channel) {
    double e = 0.0;
    for (std::size_t f = 0; f < x.size() / 2; ++f)
        e += static_cast<double>(x[2 * f + channel]) * x[2 * f + channel];
    return e;
}

/// Note-on parameter: key + 256 × velocity.
constexpr int Note(int key, int velocity) {
    return key + 256 * velocity;
}

} // namespace synth_test
