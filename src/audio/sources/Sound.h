#pragma once
// The sound source of one segment while the mixer plays it. The base applies what every kind
// shares — volume, fades, stereo balance, the segment's entrainment and bilateral processing,
// and the automation of the segment effects — and leaves the raw frame to one subclass per
// segment kind. One object per mixer track, reused for each of its segments:
// Prepare -> Start -> (GenerateFrame + PostProcess) per frame -> Terminate. Mixer thread only,
// apart from construction and destruction; nothing here allocates after construction.

#include "model/SessionCycle.h"

#include <cstdint>

class CBilateralGlobal;
class CBrainwavesGlobal;
class CGraph;
class CSegment;
class EffectsChain;

class CSound {
public:
    virtual ~CSound();

    /// Hands the next segment to the source; clears the error text.
    void Prepare(uint64_t sampleRate, uint64_t sessionSeconds, CSegment* segment,
                 EffectsChain* effects, uint64_t startFrame, uint64_t endFrame,
                 uint64_t framesIntoSegment, uint64_t segmentFrames, uint64_t absolutePosition,
                 CBrainwavesGlobal* sessionEntrainment, CBilateralGlobal* sessionBilateral,
                 const CGraph* volumeGraph) noexcept;

    virtual bool Start() noexcept;
    virtual bool Terminate() noexcept;
    /// Writes the raw, unscaled frame.
    virtual bool GenerateFrame(float& left, float& right) noexcept = 0;
    /// Sets the effect amounts from the segment's effect properties (per frame). The chain
    /// only reads them at its next block, so amounts that do not drift by themselves are
    /// evaluated once, for the last frame, by FlushEffects.
    virtual void UpdateEffects() noexcept;
    /// Hands the pending effect amounts to the chain; the mixer calls it before each block of
    /// the chain.
    void FlushEffects() noexcept;
    virtual double SourceGain() const noexcept { return 1.0; }

    /// A run of `frames` frames inside the segment into `out` (interleaved stereo): each frame
    /// generated, post-processed and advanced, then the session cycles moved on by one frame
    /// (either may be null). Returns the frames done: fewer when the source failed on the next.
    virtual uint32_t RenderRun(float* out, uint32_t frames, CSessionCycle* entrainment,
                               CSessionCycle* bilateral) noexcept {
        return RunFrames(*this, out, frames, entrainment, bilateral);
    }

    /// Gain, fade, balance, entrainment and bilateral processing of one frame, then the
    /// effect amounts.
    void PostProcess(float& left, float& right) noexcept;
    /// Fade gain of the frame at framesIntoSegment.
    double FadeEnvelope() const noexcept;

    /// One frame rendered inside the segment.
    void AdvanceFrame() noexcept {
        ++m_framesIntoSegment;
        ++m_absolutePosition;
    }
    /// One frame passed while the track is silent.
    void AdvanceAbsolute() noexcept { ++m_absolutePosition; }

    /// The text of the last failure (a static string; empty when none).
    const char* ErrorText() const noexcept { return m_errorText; }
    uint64_t FramesIntoSegment() const noexcept { return m_framesIntoSegment; }
    uint64_t AbsolutePosition() const noexcept { return m_absolutePosition; }

protected:
    /// The loop of RenderRun; a final source class instantiates it for itself, so that its
    /// GenerateFrame is called directly rather than through the table of virtual functions.
    template <class Source>
    static uint32_t RunFrames(Source& source, float* out, uint32_t frames,
                              CSessionCycle* entrainment, CSessionCycle* bilateral) noexcept {
        for (uint32_t f = 0; f < frames; ++f) {
            float l = 0.0f, r = 0.0f;
            if (!source.GenerateFrame(l, r))
                return f;
            source.PostProcess(l, r);
            out[2 * f] = l;
            out[2 * f + 1] = r;
            source.AdvanceFrame();
            if (entrainment)
                entrainment->Advance();
            if (bilateral)
                bilateral->Advance();
        }
        return frames;
    }

    /// Segment position of the current frame for property evaluation (framesIntoSegment /
    /// segmentFrames).
    double SegmentFraction() const noexcept {
        return m_segmentFrames ? static_cast<double>(m_framesIntoSegment) / m_segmentFrames : 0.0;
    }
    bool Fail(const char* text) noexcept {
        m_errorText = text;
        return false;
    }

    uint64_t m_sampleRate = 44100;
    uint64_t m_sessionSeconds = 0;
    CSegment* m_segment = nullptr;
    EffectsChain* m_effects = nullptr;
    int32_t m_fadeInShape = 0;
    int32_t m_fadeOutShape = 0;
    uint64_t m_startFrame = 0;
    uint64_t m_endFrame = 0;
    uint64_t m_framesIntoSegment = 0;
    uint64_t m_segmentFrames = 0;
    uint64_t m_absolutePosition = 0;
    CBrainwavesGlobal* m_sessionEntrainment = nullptr;
    CBilateralGlobal* m_sessionBilateral = nullptr;
    const CGraph* m_volumeGraph = nullptr;
    bool m_effectsActive = false;
    bool m_effectsPending = false;
    uint64_t m_pendingEffectsFrame = 0; // the frame whose amounts FlushEffects hands over
    // Fade lengths in frames for the fade seconds they were worked out from (they change only
    // when the user edits the fades).
    mutable bool m_fadeFramesValid = false;
    mutable double m_fadeFramesIn = 0.0, m_fadeFramesOut = 0.0;
    mutable uint64_t m_fadeInFrames = 0, m_fadeOutFrames = 0;
    const char* m_errorText = "";
};

/// A source that renders silence: stands in for kinds this build cannot play yet.
class CSoundSilent : public CSound {
public:
    ~CSoundSilent() override { Terminate(); }
    bool GenerateFrame(float& left, float& right) noexcept override {
        left = right = 0.0f;
        return true;
    }
};
