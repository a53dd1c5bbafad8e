/*
 * Runs the processing that every sound source shares for one segment. Prepare stores the segment,
 * its frame positions and the session objects. Start restarts every segment property's auto-graph,
 * attaches the segment's entrainment and bilateral processing to the session, and creates the
 * effect chain. PostProcess then applies the source gain, volume and fade to each raw frame,
 * balances it, runs entrainment and bilateral processing, and records the effect amounts. Amounts
 * driven by an auto-graph reach the chain on every frame in UpdateEffects; FlushEffects hands over
 * the others once per block, for the last frame processed.
 */
#include "audio/sources/Sound.h"

#include "audio/dsp/EffectsChain.h"
#include "model/FadeShape.h"
#include "model/Segment.h"

CSound::~CSound() {
    // Only a chain that Start created is released, so a source that never started, or failed in
    // Start, leaves the chain alone.
    if (m_effectsActive && m_effects)
        m_effects->Release();
}

void CSound::Prepare(uint64_t sampleRate, uint64_t sessionSeconds, CSegment* segment,
                     EffectsChain* effects, uint64_t startFrame, uint64_t endFrame,
                     uint64_t framesIntoSegment, uint64_t segmentFrames, uint64_t absolutePosition,
                     CBrainwavesGlobal* sessionEntrainment, CBilateralGlobal* sessionBilateral,
                     const CGraph* volumeGraph) noexcept {
    m_sampleRate = sampleRate;
    m_sessionSeconds = sessionSeconds;
    m_segment = segment;
    m_effects = effects;
    m_startFrame = startFrame;
    m_endFrame = endFrame;
    m_framesIntoSegment = framesIntoSegment;
    m_segmentFrames = segmentFrames;
    m_absolutePosition = absolutePosition;
    m_sessionEntrainment = sessionEntrainment;
    m_sessionBilateral = sessionBilateral;
    m_volumeGraph = volumeGraph;
    // Any error text, unflushed effect amounts and cached fade lengths belong to the previous
    // segment, so they are reset here.
    m_errorText = "";
    m_effectsPending = false;
    m_fadeFramesValid = false;
}

bool CSound::Start() noexcept {
    CSegment& s = *m_segment;
    for (CSmartProperty* p : {&s.m_volume, &s.m_stereo})
        p->StartAutoGraph(m_sampleRate);
    for (CSmartProperty& p : s.m_effects.m_effects)
        p.StartAutoGraph(m_sampleRate);
    s.m_brainwaves.m_frequency.StartAutoGraph(m_sampleRate);
    s.m_brainwaves.m_strength.StartAutoGraph(m_sampleRate);
    s.m_bilateral.m_rate.StartAutoGraph(m_sampleRate);
    s.m_bilateral.m_strength.StartAutoGraph(m_sampleRate);

    s.m_brainwaves.Attach(m_sessionEntrainment, m_absolutePosition, m_sampleRate, m_startFrame,
                          m_endFrame);
    s.m_bilateral.Attach(m_sessionBilateral, m_absolutePosition, m_sampleRate, m_startFrame,
                         m_endFrame);

    // A missing chain counts as a failure too; m_effectsActive then stays false, so Terminate will
    // not release a chain that was never created.
    if (!m_effects || !m_effects->Create(m_sampleRate))
        return Fail("Failed to initialize the segment effects.");
    // The shapes are copied here, so FadeEnvelope uses the shapes the segment had at Start.
    m_fadeInShape = s.m_fadeInShape;
    m_fadeOutShape = s.m_fadeOutShape;
    m_effectsActive = true;
    return true;
}

bool CSound::Terminate() noexcept {
    if (!m_effectsActive)
        return true;
    if (m_effects && !m_effects->Release())
        return Fail("Failed to terminate a segment effects.");
    m_effectsActive = false;
    return true;
}

double CSound::FadeEnvelope() const noexcept {
    const double fadeInSeconds = m_segment->m_fadeInSeconds;
    const double fadeOutSeconds = m_segment->m_fadeOutSeconds;
    if (!m_fadeFramesValid || fadeInSeconds != m_fadeFramesIn ||
        fadeOutSeconds != m_fadeFramesOut) {
        // Whole seconds of the segment; when both fades do not fit, they shrink in proportion.
        // Example: a 441000-frame segment at 44100 Hz is 10 s, and fades of 8 s and 4 s sum to 12
        // s. They become 6.667 s and 3.333 s, which is 294000 and 147000 frames.
        uint64_t secondsLong = m_sampleRate ? m_segmentFrames / m_sampleRate : 0;
        double fadeIn = fadeInSeconds;
        double fadeOut = fadeOutSeconds;
        if (secondsLong < fadeIn + fadeOut) {
            double sum = fadeIn + fadeOut;
            fadeIn = fadeIn / sum * secondsLong;
            fadeOut = fadeOut / sum * secondsLong;
        }
        m_fadeInFrames = static_cast<uint64_t>(m_sampleRate * fadeIn);
        m_fadeOutFrames = static_cast<uint64_t>(m_sampleRate * fadeOut);
        m_fadeFramesIn = fadeInSeconds;
        m_fadeFramesOut = fadeOutSeconds;
        m_fadeFramesValid = true;
    }
    const uint64_t inFrames = m_fadeInFrames;
    const uint64_t outFrames = m_fadeOutFrames;
    uint64_t d = m_framesIntoSegment;
    if (d < inFrames)
        return FadeGain(m_fadeInShape, static_cast<double>(d) / inFrames);
    // Between the fades the gain is 1. The fade-out covers the last outFrames frames, and its
    // fraction falls from 1 toward 0.
    if (d <= m_segmentFrames - outFrames)
        return 1.0;
    return FadeGain(m_fadeOutShape,
                    1.0 - static_cast<double>(d - (m_segmentFrames - outFrames)) / outFrames);
}

void CSound::PostProcess(float& left, float& right) noexcept {
    CSegment& s = *m_segment;
    // Dividing by segmentFrames - 1 puts the last frame at exactly 1.0; a segment of one frame or
    // less stays at 0.
    const auto t = [this] {
        return m_segmentFrames > 1
                   ? static_cast<double>(m_framesIntoSegment) / (m_segmentFrames - 1)
                   : 0.0;
    };
    double gain = SourceGain() * s.m_volume.PercentAt(t) * FadeEnvelope();
    double l = left * gain;
    double r = right * gain;
    double b = s.m_stereo.PercentAt(t);
    // The balance only ever cuts the far side. Example: b = 0.75 halves the left channel (2 ×
    // 0.25) and leaves the right whole; b = 0.25 halves the right channel; b = 0.5 keeps both.
    l *= b < 0.5 ? 1.0 : 2.0 * (1.0 - b);
    r *= b > 0.5 ? 1.0 : 2.0 * b;
    s.m_brainwaves.Process(l, r);
    s.m_bilateral.Process(l, r);
    left = static_cast<float>(l);
    right = static_cast<float>(r);
    UpdateEffects();
}

namespace {
using AmountSetter = void (EffectsChain::*)(double) noexcept;
// Indexed by effect property, so this order must match the order of the segment's m_effects array.
constexpr AmountSetter kEffectSetters[CEffectsLocal::kCount] = {
    &EffectsChain::SetEnhance, &EffectsChain::SetReverb,    &EffectsChain::SetEcho,
    &EffectsChain::SetChorus,  &EffectsChain::SetLowFilter, &EffectsChain::SetHighFilter};
} // namespace

void CSound::UpdateEffects() noexcept {
    if (!m_effects)
        return;
    CSmartProperty* fx = m_segment->m_effects.m_effects;
    // An auto-graph advances with every evaluation, so it is evaluated every frame; the other
    // modes give the same amount whenever they are asked, so the last frame's is enough.
    for (int i = 0; i < CEffectsLocal::kCount; ++i)
        if (fx[i].GetMode() == PropertyMode::AutoGraph)
            (m_effects->*kEffectSetters[i])(fx[i].ValueAt(SegmentFraction()) / 100.0);
    // Remembers the frame whose amounts FlushEffects will evaluate for the non-graph modes before
    // the chain's next block.
    m_pendingEffectsFrame = m_framesIntoSegment;
    m_effectsPending = true;
}

void CSound::FlushEffects() noexcept {
    if (!m_effectsPending || !m_effects || !m_segment)
        return;
    m_effectsPending = false;
    // The same fraction that SegmentFraction gives, but for the remembered frame rather than the
    // current one.
    const double t =
        m_segmentFrames ? static_cast<double>(m_pendingEffectsFrame) / m_segmentFrames : 0.0;
    CSmartProperty* fx = m_segment->m_effects.m_effects;
    for (int i = 0; i < CEffectsLocal::kCount; ++i)
        if (fx[i].GetMode() != PropertyMode::AutoGraph)
            (m_effects->*kEffectSetters[i])(fx[i].ValueAt(t) / 100.0);
}
