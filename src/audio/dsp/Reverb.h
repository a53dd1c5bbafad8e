#pragma once
// A stereo algorithmic reverb with the parameters of the classic DirectX "Waves" reverb: input
// gain (dB), reverb mix (dB, the level of the reverb relative to the unchanged dry signal),
// reverb time (ms, the decay to -60 dB) and the high-frequency reverb-time ratio. Inside: two
// chains of input diffusers (one per channel) feeding an eight-line feedback delay network
// with a Hadamard matrix; each line carries a second-order shelf whose low-frequency gain gives
// the reverb time and whose gain above the damping frequency gives ratio x that time. The
// constructor allocates all delay storage; everything else is real-time safe (mixer thread).

#include "audio/dsp/DelayLine.h"

#include <array>
#include <cstddef>

class Reverb {
public:
    static constexpr int kLines = 8;
    static constexpr int kDiffusers = 4;
    /// Frames processed together: no line or diffuser is shorter than a chunk, so a chunk's
    /// reads never see its own writes.
    static constexpr unsigned kMaxChunk = 128;

    explicit Reverb(unsigned maxSampleRate);

    /// Empties every line for a new run at `sampleRate` (up to the constructor's maximum).
    void Reset(unsigned sampleRate) noexcept;
    /// Input gain -96..0 dB, reverb mix -96..0 dB, reverb time 0.001..3000 ms, high-frequency
    /// reverb-time ratio 0.001..0.999. Decay filters are recomputed only when values change.
    void SetParameters(double inputGainDb, double reverbMixDb, double reverbTimeMs,
                       double highFrequencyRatio) noexcept;
    /// Adds the reverb to `frames` interleaved stereo frames in place.
    void Process(float* buffer, unsigned frames) noexcept;

private:
    /// The decay shelves of all lines side by side, so one frame's filters run as a vector.
    struct Shelves {
        alignas(32) float b0[kLines]{}, b1[kLines]{}, b2[kLines]{}, a1[kLines]{}, a2[kLines]{};
        alignas(32) float s1[kLines]{}, s2[kLines]{};
    };
    struct Diffuser {
        DelayLine line;
        std::size_t delay = 1;
        float gain = 0;
    };

    void UpdateDecay() noexcept;
    void ProcessChunk(float* buffer, unsigned frames) noexcept;

    std::array<DelayLine, kLines> m_lines;
    std::array<std::size_t, kLines> m_lengths{};
    Shelves m_shelves;
    std::array<std::array<Diffuser, kDiffusers>, 2> m_diffusers;
    unsigned m_chunk = kMaxChunk;
    unsigned m_sampleRate = 44100;
    float m_inputGain = 1.0f;
    float m_wetGain = 0.0f;
    double m_timeMs = -1.0;
    double m_ratio = -1.0;
};
