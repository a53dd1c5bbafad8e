#include "model/DemoSession.h"

#include "model/SegmentBreathwork.h"
#include "model/SegmentMusic.h"
#include "model/SegmentNoise.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

namespace {
CSegment* Add(CVarnuDoc& doc, SegmentKind kind, double start, double end, const char* name) {
    int k = static_cast<int>(kind);
    CTrack* track = doc.m_tracks.Get(k);
    auto s = CreateSegment(k);
    s->m_start = start;
    s->m_end = end;
    s->m_name = name;
    s->m_colour = track->m_colour;
    CSegment* raw = s.get();
    track->m_segments.AddSegment(std::move(s));
    return raw;
}
} // namespace

void BuildDemoSession(CVarnuDoc& doc) {
    doc.NewSession();
    doc.m_sessionSeconds = 600;
    doc.m_notes = "Demo session: a ten-minute descent from alpha to theta.";
    // Entrainment glides from 10 Hz down to 6 Hz over the session.
    doc.m_entrainmentGraph.SetPoints({{0.0, (10.0 - 0.1) / 99.9}, {0.6, (6.0 - 0.1) / 99.9},
                                      {1.0, (6.0 - 0.1) / 99.9}});
    doc.m_volumeGraph.SetPoints({{0.0, 0.5}, {0.9, 0.5}, {1.0, 0.4}});

    auto* tone = static_cast<CSegmentTone*>(Add(doc, SegmentKind::Tone, 0.0, 1.0, "Carrier"));
    tone->m_carrier.SetValue(200.0);
    tone->m_volume.SetValue(30.0);
    tone->m_fadeInSeconds = 10.0;
    tone->m_fadeOutSeconds = 15.0;
    tone->m_brainwaves.SetChoice(CBrainwavesLocal::SessionEntrainment);

    auto* noise = static_cast<CSegmentNoise*>(Add(doc, SegmentKind::Noise, 0.0, 1.0, "Soft rain"));
    noise->m_noiseType = 0;
    noise->m_volume.SetValue(25.0);
    noise->m_fadeInSeconds = 8.0;
    noise->m_fadeOutSeconds = 12.0;

    auto* music = static_cast<CSegmentMusic*>(Add(doc, SegmentKind::Music, 0.05, 0.95, "Ambient"));
    music->m_volume.SetValue(40.0);

    auto* breath =
        static_cast<CSegmentBreathwork*>(Add(doc, SegmentKind::Breathwork, 0.1, 0.4, "Breathing"));
    breath->m_pattern = 8;
    breath->m_cycle.SetValue(10.0);

    doc.m_tracks.RemoveEmptyTracks();
    doc.SetModified(false);
}
