#pragma once
// The segment effects of one mixer track: enhance (two peaking bands), reverb, echo, chorus,
// low cut, high cut and, for noise segments, the noise band. The sound source creates the chain
// at segment start, sets the amounts every frame and releases it at segment end; the mixer runs
// every rendered block of the track through Process. Mixer thread only, except construction.
// All storage is allocated by the constructor (for rates up to the one it is given), so
// Create, Process and Release never allocate.

#include <memory>

class EffectsChainDsp;

class EffectsChain {
public:
    static constexpr unsigned kMaxSampleRate = 96000;

    /// Storage for rates up to `maxSampleRate` (the delay lines grow with the rate).
    explicit EffectsChain(unsigned maxSampleRate = kMaxSampleRate);
    ~EffectsChain();
    EffectsChain(const EffectsChain&) = delete;
    EffectsChain& operator=(const EffectsChain&) = delete;

    /// Resets every effect for a new segment at `sampleRate`; all amounts become 0. False for a
    /// rate above the constructor's.
    bool Create(unsigned sampleRate) noexcept;
    /// Adds the noise band (noise segments); its three settings become 0.
    bool AddNoiseFilter() noexcept;
    /// Ends the segment's effects (tails are dropped). An inactive chain releases successfully.
    bool Release() noexcept;
    bool IsActive() const noexcept { return m_active; }

    // Amounts 0..1, taken over at the next Process.
    void SetEnhance(double v) noexcept { m_enhance = v; }
    void SetReverb(double v) noexcept { m_reverbAmount = v; }
    void SetEcho(double v) noexcept { m_echoAmount = v; }
    void SetChorus(double v) noexcept { m_chorusAmount = v; }
    void SetLowFilter(double v) noexcept { m_lowFilter = v; }
    void SetHighFilter(double v) noexcept { m_highFilter = v; }
    /// Noise band: level 0..1 (gain 15 x level dB), centre in Hz, sharpness 0..1.
    void SetNoiseFilter(double level, double frequency, double sharpness) noexcept {
        m_noiseLevel = level;
        m_noiseFrequency = frequency;
        m_noiseSharpness = sharpness;
    }

    /// Processes `frames` interleaved stereo float frames in place; returns the frames
    /// processed (0 when the chain is not active: the buffer is then left as it is).
    unsigned Process(float* buffer, unsigned frames) noexcept;

    double m_enhance = 0, m_reverbAmount = 0, m_echoAmount = 0, m_chorusAmount = 0;
    double m_lowFilter = 0, m_highFilter = 0;
    double m_noiseLevel = 0, m_noiseFrequency = 0, m_noiseSharpness = 0;

private:
    std::unique_ptr<EffectsChainDsp> m_dsp;
    unsigned m_sampleRate = 44100;
    unsigned m_maxSampleRate = kMaxSampleRate;
    bool m_active = false;
    bool m_noiseBand = false;
};
