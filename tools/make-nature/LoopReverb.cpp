/*
 * A stereo feedback-delay-network reverb. Each input side passes through two all-pass diffusers in
 * series and feeds the even (left) or odd (right) delay lines. Each line's output is one-pole
 * low-passed and summed by parity into the wet output. The outputs are then mixed by an orthogonal
 * Hadamard matrix and written back, scaled by each line's decay gain. AddTo runs this around the
 * loop, so the tail at the end feeds into the beginning.
 */
#include "LoopReverb.h"

#include <cmath>
#include <numbers>

namespace {

// Line lengths in milliseconds at size 1; the constructor scales them by settings.size.
constexpr double kLineMs[8] = {29.7, 37.1, 41.1, 43.7, 53.3, 59.9, 67.7, 73.1};
constexpr double kDiffuserMs[4] = {5.3, 1.7, 4.9, 1.9};
constexpr float kDiffuserGain = 0.6f;

// Orthogonal 8x8 Hadamard mix in place (three butterfly stages), scaled to keep energy.
void Hadamard(std::array<double, 8>& x) {
    // Spans 1, 2 and 4 make the three butterfly stages. With the 1/sqrt(8) scale the mix neither
    // adds nor removes energy, so decay comes only from m_feedback and the damping.
    for (std::size_t span = 1; span < 8; span *= 2)
        for (std::size_t i = 0; i < 8; i += 2 * span)
            for (std::size_t j = i; j < i + span; ++j) {
                const double a = x[j], b = x[j + span];
                x[j] = a + b;
                x[j + span] = a - b;
            }
    for (double& v : x)
        v *= 1.0 / std::sqrt(8.0);
}

} // namespace

float LoopReverb::AllPass::Process(float x) noexcept {
    const float delayed = delay.Read();
    // Schroeder all-pass: in = x + g·d and out = d - g·in, which gives a flat magnitude that only
    // smears timing.
    const float in = x + kDiffuserGain * delayed;
    delay.Write(in);
    return delayed - kDiffuserGain * in;
}

LoopReverb::LoopReverb(unsigned rate, const ReverbSettings& settings) {
    for (std::size_t i = 0; i < 8; ++i) {
        // Example: 29.7 ms at size 1.8 and 44100 Hz is 2357.6, truncated to 2357; the +1 gives
        // 2358 frames. The +1 keeps every line at least one frame long.
        const auto length =
            static_cast<std::size_t>(kLineMs[i] * settings.size * rate / 1000.0) + 1;
        m_lines[i].line.assign(length, 0.0f);
        // After T seconds a signal makes T·rate/L trips round a line, giving a total gain of 10^-3
        // (-60 dB). Example: L = 2358, T = 1.8 s at 44100 Hz gives a gain of about 0.815.
        m_feedback[i] =
            std::pow(10.0, -3.0 * static_cast<double>(length) / (settings.decaySeconds * rate));
    }
    for (std::size_t i = 0; i < 4; ++i)
        m_diffusers[i].delay.line.assign(
            static_cast<std::size_t>(kDiffuserMs[i] * settings.size * rate / 1000.0) + 1, 0.0f);
    // Example: 5000 Hz at 44100 Hz gives 1 - e^-0.712 ≈ 0.51.
    m_dampCoeff = 1.0 - std::exp(-2.0 * std::numbers::pi * settings.dampingHz / rate);
}

void LoopReverb::Process(float inLeft, float inRight, float& outLeft, float& outRight) noexcept {
    const float l = m_diffusers[1].Process(m_diffusers[0].Process(inLeft));
    const float r = m_diffusers[3].Process(m_diffusers[2].Process(inRight));
    std::array<double, 8> taps;
    for (std::size_t i = 0; i < 8; ++i) {
        // Read returns the oldest sample at pos; the Write below then overwrites that slot and
        // advances, so each line delays by exactly its length.
        m_damped[i] += m_dampCoeff * (m_lines[i].Read() - m_damped[i]);
        taps[i] = m_damped[i];
    }
    double sumLeft = 0.0, sumRight = 0.0;
    for (std::size_t i = 0; i < 8; i += 2) {
        sumLeft += taps[i];
        sumRight += taps[i + 1];
    }
    Hadamard(taps);
    for (std::size_t i = 0; i < 8; ++i)
        m_lines[i].Write(static_cast<float>(m_feedback[i] * taps[i] + (i % 2 == 0 ? l : r)));
    outLeft = static_cast<float>(0.5 * sumLeft);
    outRight = static_cast<float>(0.5 * sumRight);
}

void LoopReverb::AddTo(LoopCanvas& out, const LoopCanvas& send, unsigned rate,
                       const ReverbSettings& settings, double wet) {
    LoopReverb reverb(rate, settings);
    // Three decay times take the tail down by 180 dB before the kept pass begins. AroundTheLoop
    // caps the run-up at the loop's length.
    const auto runUp = static_cast<std::size_t>(3.0 * settings.decaySeconds * rate);
    const auto w = static_cast<float>(wet);
    AroundTheLoop(out.Frames(), runUp, [&](std::size_t i, bool keep) {
        float l = 0.0f, r = 0.0f;
        reverb.Process(send.Left()[i], send.Right()[i], l, r);
        // During the run-up (keep false) the reverb only builds its state; its output is
        // discarded.
        if (keep) {
            out.Left()[i] += w * l;
            out.Right()[i] += w * r;
        }
    });
}
