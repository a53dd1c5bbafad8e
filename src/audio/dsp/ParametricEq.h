#pragma once
// One band of a parametric equaliser with the parameters of the classic DirectX ParamEq
// effect: centre frequency in Hz, bandwidth in semitones and gain in dB. Values are limited to
// that effect's ranges (centre 80..16000 Hz and at most a third of the sample rate, bandwidth
// 1..36 semitones, gain -15..+15 dB). A gain of 0 dB passes the signal unchanged. No
// allocation; mixer thread.

#include "audio/dsp/Biquad.h"

class ParametricEq {
public:
    /// Takes over new parameters (coefficients change only when the values do).
    void SetParameters(double sampleRate, double centreHz, double bandwidthSemitones,
                       double gainDb) noexcept;
    void Reset() noexcept { m_filter.Reset(); }
    /// Filters `frames` interleaved stereo frames in place.
    void Process(float* buffer, unsigned frames) noexcept { m_filter.Process(buffer, frames); }

private:
    Biquad m_filter;
};
