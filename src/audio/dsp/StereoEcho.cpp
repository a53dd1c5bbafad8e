/*
 * Implements the stereo echo. The constructor sizes both delay lines from the largest delay and
 * sample rate. SetParameters turns percentages and milliseconds into gains and sample counts using
 * the current m_sampleRate, so it should follow Reset when the rate changes. Process reads each
 * side's echo, writes the input plus the fed-back echo, and blends dry and echo for every frame.
 */
#include "audio/dsp/StereoEcho.h"

#include <algorithm>
#include <cmath>

namespace {

std::size_t Capacity(double maxDelayMs, unsigned maxSampleRate) {
    // For example, 2000 ms at 48000 Hz gives ceil(96000) + 1 = 96001 slots.
    return static_cast<std::size_t>(std::ceil(maxDelayMs / 1000.0 * maxSampleRate)) + 1;
}

float Percent(double value, double high) noexcept {
    // A non-finite value gives 0. For example, Percent(150, 99) clamps to 99 and returns 0.99,
    // which keeps feedback below unity.
    return std::isfinite(value) ? static_cast<float>(std::clamp(value, 0.0, high) / 100.0) : 0.0f;
}

} // namespace

StereoEcho::StereoEcho(double maxDelayMs, unsigned maxSampleRate)
    : m_left(Capacity(maxDelayMs, maxSampleRate)), m_right(Capacity(maxDelayMs, maxSampleRate)) {}

void StereoEcho::Reset(unsigned sampleRate) noexcept {
    m_sampleRate = sampleRate;
    m_left.Clear();
    m_right.Clear();
}

std::size_t StereoEcho::DelaySamples(double ms) const noexcept {
    if (!std::isfinite(ms))
        return 1;
    // For example, 250 ms at 44100 Hz gives 11025 samples. Both lines share one capacity, so the
    // left line's maximum bounds both delays.
    const double samples = std::round(ms / 1000.0 * m_sampleRate);
    return static_cast<std::size_t>(
        std::clamp(samples, 1.0, static_cast<double>(m_left.MaxDelay())));
}

void StereoEcho::SetParameters(double wetDryMixPercent, double feedbackPercent, double leftDelayMs,
                               double rightDelayMs, bool panDelay) noexcept {
    m_mix = Percent(wetDryMixPercent, 100.0);
    m_feedback = Percent(feedbackPercent, 99.0);
    m_leftDelay = DelaySamples(leftDelayMs);
    m_rightDelay = DelaySamples(rightDelayMs);
    m_panDelay = panDelay;
}

void StereoEcho::Process(float* buffer, unsigned frames) noexcept {
    const float wet = m_mix;
    const float dry = 1.0f - m_mix;
    const float fb = m_feedback;
    for (unsigned i = 0; i < frames; ++i) {
        float* frame = buffer + 2 * i;
        const float inL = frame[0];
        const float inR = frame[1];
        // Both echoes are read before either write, so in pan mode each side feeds back the
        // other's echo from the same frame.
        const float echoL = m_left.Read(m_leftDelay);
        const float echoR = m_right.Read(m_rightDelay);
        if (m_panDelay) {
            m_left.Write(inL + fb * echoR);
            m_right.Write(inR + fb * echoL);
        } else {
            m_left.Write(inL + fb * echoL);
            m_right.Write(inR + fb * echoR);
        }
        frame[0] = inL * dry + echoL * wet;
        frame[1] = inR * dry + echoR * wet;
    }
}
