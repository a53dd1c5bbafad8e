#pragma once
// A small reverb for placing sounds in an outdoor space: two diffusing all-passes per side into
// an eight-line feedback delay network with damped feedback.

#include "LoopCanvas.h"

#include <array>
#include <cstddef>
#include <vector>

/// Reverb settings: decay time to -60 dB, the frequency above which the tail dies faster, and
/// a scale of the delay lengths (1: about 30..75 ms).
struct ReverbSettings {
    double decaySeconds = 1.2;
    double dampingHz = 5000.0;
    double size = 1.0;
};

/// The reverb itself. Single-threaded tool code.
class LoopReverb {
public:
    LoopReverb(unsigned rate, const ReverbSettings& settings);

    /// One stereo frame in, the wet signal out.
    void Process(float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

    /// Adds the reverb of `send` to `out`, scaled by `wet`, run around the loop so the tail at
    /// the end rings on into the beginning.
    static void AddTo(LoopCanvas& out, const LoopCanvas& send, unsigned rate,
                      const ReverbSettings& settings, double wet);

private:
    struct Delay {
        std::vector<float> line;
        std::size_t pos = 0;
        float Read() const { return line[pos]; }
        void Write(float v) noexcept {
            line[pos] = v;
            if (++pos == line.size())
                pos = 0;
        }
    };
    struct AllPass {
        Delay delay;
        float Process(float x) noexcept;
    };

    std::array<Delay, 8> m_lines;
    std::array<double, 8> m_feedback{};
    std::array<double, 8> m_damped{};
    double m_dampCoeff = 0.0;
    std::array<AllPass, 4> m_diffusers; // two per side
};
