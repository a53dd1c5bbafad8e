/*
 * Maps ParamEq-style parameters onto a Biquad peaking band, limiting each one to that effect's
 * range and converting semitones to octaves.
 */
#include "audio/dsp/ParametricEq.h"

#include <algorithm>
#include <cmath>

void ParametricEq::SetParameters(double sampleRate, double centreHz, double bandwidthSemitones,
                                 double gainDb) noexcept {
    // A missing rate or any non-finite value makes the band pass the signal unchanged.
    if (!(sampleRate > 0) || !std::isfinite(centreHz) || !std::isfinite(bandwidthSemitones) ||
        !std::isfinite(gainDb)) {
        m_filter.SetIdentity();
        return;
    }
    // At 44100 Hz the ceiling is 14700 Hz.
    const double centre = std::clamp(centreHz, 80.0, std::min(16000.0, sampleRate / 3.0));
    const double semitones = std::clamp(bandwidthSemitones, 1.0, 36.0);
    const double gain = std::clamp(gainDb, -15.0, 15.0);
    // Twelve semitones make one octave, so 8 semitones become about 0.667 octaves.
    m_filter.SetPeaking(sampleRate, centre, semitones / 12.0, gain);
}
