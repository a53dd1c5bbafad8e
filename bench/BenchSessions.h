#pragma once
// Sessions the engine benchmarks render or play: 20 minutes each, built in memory.

#include "model/SegmentNoise.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <string>
#include <vector>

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

/// `segments` segments spread over the seven tracks, each with a curved 21-point volume graph.
inline void LargeSession(CVarnuDoc& doc, int segments) {
    doc.NewSession();
    for (int i = 0; i < segments; ++i) {
        int kind = i % 7;
        auto s = CreateSegment(kind);
        s->m_start = static_cast<double>(i / 7) / (segments / 7 + 1);
        s->m_end = s->m_start + 0.5 / (segments / 7 + 1);
        s->m_name = "Segment " + std::to_string(i);
        s->m_volume.SetMode(PropertyMode::Graph);
        std::vector<CDPoint> pts;
        for (int p = 0; p <= 20; ++p)
            pts.push_back({p / 20.0, (p % 5) / 5.0});
        s->m_volume.m_graph.SetPoints(pts);
        s->m_volume.m_graph.SetCurved(true);
        doc.m_tracks.Get(kind)->m_segments.AddSegment(std::move(s));
    }
}

} // namespace bench_sessions
