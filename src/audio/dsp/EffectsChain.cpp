/*
 * Turns the 0..1 amounts stored in EffectsChain into unit parameters on every Process call. The
 * block then runs through reverb, echo, chorus, low cut, high cut, the two enhance bands and, if
 * added, the noise band. EffectsChainDsp owns all units and is allocated once by the constructor.
 * Create must succeed before Process changes anything. Release only clears flags, and the next
 * Create resets every unit.
 */
#include "audio/dsp/EffectsChain.h"

#include "audio/dsp/Biquad.h"
#include "audio/dsp/Chorus.h"
#include "audio/dsp/DenormalGuard.h"
#include "audio/dsp/ParametricEq.h"
#include "audio/dsp/Reverb.h"
#include "audio/dsp/StereoEcho.h"

#include <algorithm>
#include <cmath>

namespace {

// Fixed settings of the effects, and the defaults of the effects they stand in for.
constexpr double kEchoLeftMs = 423.0;
constexpr double kEchoRightMs = 479.0;
constexpr double kEchoFeedbackPercent = 50.0;
constexpr double kEchoStorageMs = 500.0;
constexpr double kChorusDepthPercent = 50.0;
constexpr double kChorusDelayMs = 20.0;
constexpr double kChorusPhaseDegrees = 180.0;
constexpr double kChorusFrequencyHz = 1.1;
constexpr double kReverbHighFrequencyRatio = 0.001;
constexpr double kFilterBandwidthOctaves = 2.0;

// An amount limited to 0..1 (anything not a number counts as 0).
double Amount(double value) noexcept {
    // The negated test maps NaN and negative values to 0.
    if (!(value > 0.0))
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

} // namespace

// The effect units of one chain, in the order they run.
class EffectsChainDsp {
public:
    // The 500 ms of echo storage covers the 479 ms right-channel delay.
    explicit EffectsChainDsp(unsigned maxSampleRate)
        : reverb(maxSampleRate), echo(kEchoStorageMs, maxSampleRate), chorus(maxSampleRate) {}

    void Reset(unsigned sampleRate) noexcept {
        rate = sampleRate;
        // Starting idle means Run does not reset a unit that is already clear.
        reverbIdle = echoIdle = chorusIdle = true;
        reverb.Reset(sampleRate);
        echo.Reset(sampleRate);
        chorus.Reset(sampleRate);
        lowCut.Reset();
        highCut.Reset();
        enhanceLow.Reset();
        enhanceHigh.Reset();
        noiseBand.Reset();
    }

    // Reverb, echo and chorus at amount 0 give exactly the dry signal; they are skipped then,
    // and start from silence when their amount rises again.
    template <class Unit>
    void Run(Unit& unit, bool on, bool& idle, float* buffer, unsigned frames) noexcept {
        // A unit switched off is reset once, which drops its tail; the idle flag keeps it from
        // being reset on every later block.
        if (!on) {
            if (!idle)
                unit.Reset(rate); // before the next SetParameters, which then applies fully
            idle = true;
            return;
        }
        idle = false;
        unit.Process(buffer, frames);
    }

    unsigned rate = 44100;
    bool reverbIdle = true, echoIdle = true, chorusIdle = true;
    Reverb reverb;
    StereoEcho echo;
    Chorus chorus;
    Biquad lowCut;
    Biquad highCut;
    ParametricEq enhanceLow;
    ParametricEq enhanceHigh;
    ParametricEq noiseBand;
};

EffectsChain::EffectsChain(unsigned maxSampleRate)
    : m_dsp(std::make_unique<EffectsChainDsp>(std::clamp(maxSampleRate, 1u, kMaxSampleRate))),
      m_maxSampleRate(std::clamp(maxSampleRate, 1u, kMaxSampleRate)) {}

EffectsChain::~EffectsChain() = default;

bool EffectsChain::Create(unsigned sampleRate) noexcept {
    // Rates above the constructor's would not fit the allocated delay lines.
    if (sampleRate == 0 || sampleRate > m_maxSampleRate)
        return false;
    m_sampleRate = sampleRate;
    m_enhance = m_reverbAmount = m_echoAmount = m_chorusAmount = 0;
    m_lowFilter = m_highFilter = 0;
    m_noiseLevel = m_noiseFrequency = m_noiseSharpness = 0;
    m_noiseBand = false;
    m_dsp->Reset(sampleRate);
    m_active = true;
    return true;
}

bool EffectsChain::AddNoiseFilter() noexcept {
    if (!m_active)
        return false;
    m_noiseLevel = m_noiseFrequency = m_noiseSharpness = 0;
    m_dsp->noiseBand.Reset();
    m_noiseBand = true;
    return true;
}

bool EffectsChain::Release() noexcept {
    m_active = false;
    m_noiseBand = false;
    return true;
}

unsigned EffectsChain::Process(float* buffer, unsigned frames) noexcept {
    if (!m_active || buffer == nullptr || frames == 0)
        return 0;
    DenormalGuard denormals;
    EffectsChainDsp& dsp = *m_dsp;
    const double rate = m_sampleRate;

    const double enhance = Amount(m_enhance);
    // Square-root curve: an amount of 0.25 gives 7.5 dB at 125 Hz over 8 semitones and 6 dB at 3
    // kHz over 12 semitones; an amount of 0 gives 0 dB, which is the identity.
    dsp.enhanceLow.SetParameters(rate, 125.0, 8.0, 15.0 * std::sqrt(enhance));
    dsp.enhanceHigh.SetParameters(rate, 3000.0, 12.0, 12.0 * std::sqrt(enhance));

    // Example: an amount of 0.01 gives f ≈ 0.50, a mix of about -50 dB and a time of about 1503
    // ms; an amount of 1 gives -4 dB and 3000 ms.
    const double f = std::pow(Amount(m_reverbAmount), 0.15);
    dsp.reverb.SetParameters(0.0, 92.0 * f - 96.0, 2999.0 * f + 0.001, kReverbHighFrequencyRatio);

    // 25 × sqrt(amount), so an amount of 0.25 gives 12.5.
    dsp.echo.SetParameters(25.0 * std::sqrt(Amount(m_echoAmount)), kEchoFeedbackPercent,
                           kEchoLeftMs, kEchoRightMs, true);

    // The same value serves as both the chorus mix and its feedback: an amount of 1 gives 50 % of
    // each, and 0.04 gives 10 %.
    const double chorus = 50.0 * std::sqrt(Amount(m_chorusAmount));
    dsp.chorus.SetParameters(chorus, kChorusDepthPercent, chorus, kChorusFrequencyHz,
                             kChorusDelayMs, kChorusPhaseDegrees, Chorus::Waveform::Sine);

    // The low cut is always on: 20 Hz at amount 0, about 374 Hz at 0.5 and 1020 Hz at 1.
    dsp.lowCut.SetHighPass(rate, 1000.0 * std::pow(Amount(m_lowFilter), 1.5) + 20.0,
                           kFilterBandwidthOctaves);

    const double highFilter = Amount(m_highFilter);
    // The 0.1 power is steep: an amount of 0.001 already moves the cutoff to about 2619 Hz, and 1
    // moves it to 250 Hz.
    if (highFilter > 0.0)
        dsp.highCut.SetLowPass(rate, 5000.0 - 4750.0 * std::pow(highFilter, 0.1),
                               kFilterBandwidthOctaves);
    else
        dsp.highCut.SetIdentity();

    if (m_noiseBand) {
        // Sharpness 0 gives 13 semitones and 1 gives 1 semitone; ParametricEq limits the centre
        // frequency.
        dsp.noiseBand.SetParameters(rate, m_noiseFrequency,
                                    (1.0 - Amount(m_noiseSharpness)) * 12.0 + 1.0,
                                    15.0 * Amount(m_noiseLevel));
    }

    // Higher priority first; equal priority in the order the effects were added.
    dsp.Run(dsp.reverb, f > 0.0, dsp.reverbIdle, buffer, frames);
    dsp.Run(dsp.echo, Amount(m_echoAmount) > 0.0, dsp.echoIdle, buffer, frames);
    dsp.Run(dsp.chorus, chorus > 0.0, dsp.chorusIdle, buffer, frames);
    dsp.lowCut.Process(buffer, frames);
    dsp.highCut.Process(buffer, frames);
    dsp.enhanceLow.Process(buffer, frames);
    dsp.enhanceHigh.Process(buffer, frames);
    if (m_noiseBand)
        dsp.noiseBand.Process(buffer, frames);
    return frames;
}
