#pragma once
// A stereo chorus with the parameters of the classic DirectX chorus effect: wet/dry mix,
// depth and feedback in percent, LFO frequency and waveform, base delay in ms and the LFO
// phase difference between the channels. The LFO sweeps each channel's delay by +-depth/2
// percent around the base delay (depth 50 at 20 ms: 15..25 ms). The output is
// dry x (1 - mix) + wet x mix, so a mix of 0 gives exactly the dry signal. The constructor
// allocates; everything else is real-time safe (mixer thread).

#include "audio/dsp/DelayLine.h"

class Chorus {
public:
    enum class Waveform { Triangle, Sine };

    explicit Chorus(unsigned maxSampleRate);

    /// Empties the delay lines and restarts the LFO for a new run at `sampleRate`.
    void Reset(unsigned sampleRate) noexcept;
    /// Call after Reset (the LFO and delays depend on the rate). Mix 0..100 %, depth 0..100 %,
    /// feedback -99..99 %, frequency 0..10 Hz, delay 0..20 ms, phase -180..180 degrees (right LFO
    /// ahead of the left one).
    void SetParameters(double wetDryMixPercent, double depthPercent, double feedbackPercent,
                       double frequencyHz, double delayMs, double phaseDegrees,
                       Waveform waveform) noexcept;
    /// Processes `frames` interleaved stereo frames in place.
    void Process(float* buffer, unsigned frames) noexcept;

private:
    static double Triangle(double cycles) noexcept;

    DelayLine m_left;
    DelayLine m_right;
    unsigned m_sampleRate = 44100;
    double m_lfoPhase = 0.0; // cycles, 0..1
    double m_lfoIncrement = 0.0;
    double m_phaseOffset = 0.0; // cycles
    double m_delaySamples = 2.0;
    double m_sweep = 0.0; // delay swing in samples (half the peak-to-peak range)
    float m_mix = 0.0f;
    float m_feedback = 0.0f;
    Waveform m_waveform = Waveform::Sine;
};
