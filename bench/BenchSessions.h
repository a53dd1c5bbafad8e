#pragma once
// Sessions the engine benchmarks render or play: 20 minutes each, built in memory.

#include "model/SegmentNoise.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

namespace bench_sessions {

/// A tone at 200 Hz with two overtones and a 10 Hz binaural beat over the whole session.
inline void ToneSession(CVarnuDoc& doc) {
    doc.NewSession();
    auto s = CreateSegment(3);
    auto* tone = static_cast<CSegmentTone*>(s.get());
    tone->m_start = 0;
    tone->m_end = 1;
    tone->m_carrier.SetValue(200);
    tone->m_overtones.SetValue(2);
    tone->m_brainwaves.SetChoice(CBrainwavesLocal::SegmentEntrainment);
    tone->m_brainwaves.m_frequency.SetValue(10);
    doc.m_tracks.Get(3)->m_segments.AddSegment(std::move(s));
}

/// The tone plus filtered noise with reverb, a high filter and session bilateral sound.
inline void ToneNoiseSession(CVarnuDoc& doc) {
    ToneSession(doc);
    auto s = CreateSegment(4);
    auto* noise = static_cast<CSegmentNoise*>(s.get());
    noise->m_start = 0;
    noise->m_end = 1;
    noise->m_filter.SetValue(60);
    noise->m_effects.m_effects[CEffectsLocal::Reverb].SetValue(40);
    noise->m_effects.m_effects[CEffectsLocal::HighFilter].SetValue(20);
    noise->m_bilateral.SetChoice(CBilateralLocal::SessionBilateral);
    doc.m_tracks.Get(4)->m_segments.AddSegment(std::move(s));
}

} // namespace bench_sessions
