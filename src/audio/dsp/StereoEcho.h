#pragma once
// A stereo echo with the parameters of the classic DirectX echo effect: wet/dry mix and
// feedback in percent, left and right delays in ms, and pan delay, which crosses the feedback
// so that successive echoes alternate between the sides (ping-pong). The output is
// dry x (1 - mix) + wet x mix, so a mix of 0 gives exactly the dry signal. The constructor
// allocates the delay lines; everything else is real-time safe (mixer thread).

#include "audio/dsp/DelayLine.h"

class StereoEcho {
public:
    /// Storage for delays up to `maxDelayMs` at sample rates up to `maxSampleRate`.
    StereoEcho(double maxDelayMs, unsigned maxSampleRate);

    /// Empties the delay lines for a new run at `sampleRate`.
    void Reset(unsigned sampleRate) noexcept;
    /// Mix and feedback in percent (0..100 and 0..99), delays in ms (clamped to the storage).
    void SetParameters(double wetDryMixPercent, double feedbackPercent, double leftDelayMs,
                       double rightDelayMs, bool panDelay) noexcept;
    /// Processes `frames` interleaved stereo frames in place.
    void Process(float* buffer, unsigned frames) noexcept;

private:
    std::size_t DelaySamples(double ms) const noexcept;

    DelayLine m_left;
    DelayLine m_right;
    unsigned m_sampleRate = 44100;
    std::size_t m_leftDelay = 1;
    std::size_t m_rightDelay = 1;
    float m_mix = 0.0f;
    float m_feedback = 0.5f;
    bool m_panDelay = false;
};
