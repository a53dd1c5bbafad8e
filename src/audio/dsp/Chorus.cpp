/*
 * A stereo chorus in which each channel reads its own delay line at a delay that an LFO sweeps
 * around the base delay, using Hermite interpolation, then writes the input plus the feedback
 * times that read. SetParameters turns percentages, milliseconds and hertz into per-sample values
 * with the rate stored by Reset, so Reset has to come first. Process carries the LFO phase from
 * block to block. The left channel runs at that phase and the right one at the phase plus the
 * offset.
 */
#include "audio/dsp/Chorus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMaxDelayMs = 20.0;
constexpr double kMaxDepth = 100.0;
// Base delay plus the widest sweep, with room for the interpolation.
constexpr double kStorageMs = kMaxDelayMs * (1.0 + kMaxDepth / 200.0) + 1.0;

// Replaces NaN and infinities before clamping, because std::clamp would pass a NaN straight
// through.
double Finite(double value, double fallback) noexcept {
    return std::isfinite(value) ? value : fallback;
}

} // namespace

// At 96000 Hz this is 31 ms × 96 = 2976 samples plus 4; the delay line rounds its storage up to
// 4096, which gives a MaxDelay of 4092.
Chorus::Chorus(unsigned maxSampleRate)
    : m_left(static_cast<std::size_t>(kStorageMs / 1000.0 * maxSampleRate) + 4),
      m_right(static_cast<std::size_t>(kStorageMs / 1000.0 * maxSampleRate) + 4) {}

void Chorus::Reset(unsigned sampleRate) noexcept {
    m_sampleRate = sampleRate;
    m_left.Clear();
    m_right.Clear();
    m_lfoPhase = 0.0;
}

void Chorus::SetParameters(double wetDryMixPercent, double depthPercent, double feedbackPercent,
                           double frequencyHz, double delayMs, double phaseDegrees,
                           Waveform waveform) noexcept {
    m_mix = static_cast<float>(std::clamp(Finite(wetDryMixPercent, 0.0), 0.0, 100.0) / 100.0);
    m_feedback = static_cast<float>(std::clamp(Finite(feedbackPercent, 0.0), -99.0, 99.0) / 100.0);
    const double depth = std::clamp(Finite(depthPercent, 0.0), 0.0, kMaxDepth) / 100.0;
    const double delay = std::clamp(Finite(delayMs, 0.0), 0.0, kMaxDelayMs) / 1000.0;
    const double frequency = std::clamp(Finite(frequencyHz, 0.0), 0.0, 10.0);
    // Uses the rate stored by Reset, or 44100 if Reset has not been called yet.
    m_delaySamples = delay * m_sampleRate;
    // Example: 20 ms at 44100 Hz is 882 samples, and depth 0.5 gives a sweep of 220.5 samples, so
    // the delay swings between 661.5 and 1102.5 samples (15 to 25 ms).
    m_sweep = m_delaySamples * depth / 2.0;
    m_lfoIncrement = frequency / m_sampleRate;
    // In cycles, so 180 degrees becomes 0.5.
    m_phaseOffset = std::clamp(Finite(phaseDegrees, 0.0), -180.0, 180.0) / 360.0;
    m_waveform = waveform;
}

double Chorus::Triangle(double cycles) noexcept {
    // 0 at phase 0, rising to +1 at 1/4, -1 at 3/4, like a sine.
    const double t = cycles - std::floor(cycles);
    if (t < 0.25)
        return 4.0 * t;
    if (t < 0.75)
        return 2.0 - 4.0 * t;
    return 4.0 * t - 4.0;
}

void Chorus::Process(float* buffer, unsigned frames) noexcept {
    const float wet = m_mix;
    const float dry = 1.0f - m_mix;
    const float fb = m_feedback;
    // ReadHermite reads up to whole + 2 and down to whole - 1, so delays are kept between 2 and
    // MaxDelay - 2.
    const double maxDelay = static_cast<double>(m_left.MaxDelay() - 2);
    const double twoPi = 2.0 * std::numbers::pi;

    // The sine LFO runs as a rotating phasor, re-seeded from the phase at every block so that
    // rounding never accumulates.
    const double step = twoPi * m_lfoIncrement;
    const double rotC = std::cos(step), rotS = std::sin(step);
    double s = std::sin(twoPi * m_lfoPhase), c = std::cos(twoPi * m_lfoPhase);
    const double offC = std::cos(twoPi * m_phaseOffset), offS = std::sin(twoPi * m_phaseOffset);

    for (unsigned i = 0; i < frames; ++i) {
        double lfoL, lfoR;
        if (m_waveform == Waveform::Sine) {
            lfoL = s;
            // Angle addition: sin(θ + offset) = sin θ cos offset + cos θ sin offset.
            lfoR = s * offC + c * offS;
            // The temporary is needed because the new cosine must use the old sine.
            const double ns = s * rotC + c * rotS;
            c = c * rotC - s * rotS;
            s = ns;
        } else {
            // The triangle phase is computed from the block start, so no error builds up within
            // the block.
            const double phase = m_lfoPhase + i * m_lfoIncrement;
            lfoL = Triangle(phase);
            lfoR = Triangle(phase + m_phaseOffset);
        }
        const double delayL = std::clamp(m_delaySamples + m_sweep * lfoL, 2.0, maxDelay);
        const double delayR = std::clamp(m_delaySamples + m_sweep * lfoR, 2.0, maxDelay);

        float* frame = buffer + 2 * i;
        const float inL = frame[0];
        const float inR = frame[1];
        const float wetL = m_left.ReadHermite(delayL);
        const float wetR = m_right.ReadHermite(delayR);
        // The feedback is at most ±0.99, so the recirculating signal always decays.
        m_left.Write(inL + fb * wetL);
        m_right.Write(inR + fb * wetR);
        frame[0] = inL * dry + wetL * wet;
        frame[1] = inR * dry + wetR * wet;
    }
    // Keeps the phase in 0..1 for the next block's reseeding.
    m_lfoPhase += frames * m_lfoIncrement;
    m_lfoPhase -= std::floor(m_lfoPhase);
}
