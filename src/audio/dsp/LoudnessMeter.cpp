/*
 * Keeps a libebur128 state behind a void pointer, created only for 1..8 channels at 8000 Hz or
 * more; without a state, Add fails and Figures returns the defaults. Add feeds interleaved frames
 * to the library in bounded pieces. Figures reads the integrated loudness and the loudness range,
 * takes the highest true and sample peaks over all channels, and converts those peaks to dB.
 */
#include "audio/dsp/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace {

ebur128_state* State(void* state) {
    return static_cast<ebur128_state*>(state);
}

} // namespace

double GainToDb(double gain) {
    // Zero and negative gains give -200; 0.5 gives about -6.02 dB.
    return gain > 0.0 ? 20.0 * std::log10(gain) : -200.0;
}

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

LoudnessMeter::LoudnessMeter(int channels, unsigned sampleRate) : m_channels(channels) {
    if (channels >= 1 && channels <= 8 && sampleRate >= 8000)
        m_state = ebur128_init(static_cast<unsigned>(channels), sampleRate,
                               EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK |
                                   EBUR128_MODE_SAMPLE_PEAK);
}

LoudnessMeter::~LoudnessMeter() {
    if (m_state) {
        ebur128_state* state = State(m_state);
        // The library's destroy call takes the address of the pointer.
        ebur128_destroy(&state);
    }
}

bool LoudnessMeter::Add(const float* frames, std::uint64_t count) {
    if (!m_state)
        return false;
    // The library takes size_t counts; feed large buffers in pieces to keep its own blocks small.
    constexpr std::uint64_t kPiece = 1 << 16;
    while (count > 0) {
        const std::uint64_t n = std::min(count, kPiece);
        if (ebur128_add_frames_float(State(m_state), frames, static_cast<size_t>(n)) !=
            EBUR128_SUCCESS)
            return false;
        // The buffer is interleaved, so it advances by n × channels floats.
        frames += n * static_cast<std::uint64_t>(m_channels);
        count -= n;
    }
    return true;
}

LoudnessFigures LoudnessMeter::Figures() const {
    LoudnessFigures f;
    if (!m_state)
        return f;
    double value = 0.0;
    // A non-finite result leaves the figure at -70 with silent still true.
    if (ebur128_loudness_global(State(m_state), &value) == EBUR128_SUCCESS &&
        std::isfinite(value)) {
        f.integratedLufs = value;
        f.silent = false;
    }
    if (ebur128_loudness_range(State(m_state), &value) == EBUR128_SUCCESS && std::isfinite(value))
        f.rangeLu = value;
    double truePeak = 0.0, samplePeak = 0.0;
    // A channel whose query fails adds nothing; if every channel fails, the peak stays 0 and
    // becomes -200 dB.
    for (int c = 0; c < m_channels; ++c) {
        if (ebur128_true_peak(State(m_state), static_cast<unsigned>(c), &value) == EBUR128_SUCCESS)
            truePeak = std::max(truePeak, value);
        if (ebur128_sample_peak(State(m_state), static_cast<unsigned>(c), &value) ==
            EBUR128_SUCCESS)
            samplePeak = std::max(samplePeak, value);
    }
    f.truePeakDbtp = GainToDb(truePeak);
    f.samplePeakDbfs = GainToDb(samplePeak);
    return f;
}
