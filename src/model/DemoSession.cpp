/*
 * Builds the bundled demo session into a document. It resets the document and sets the length, the
 * notes and the entrainment and volume graphs. It then adds one segment per kind through Add,
 * fills in each segment's settings, and at the end prunes empty tracks, fits the tracks and marks
 * the document unmodified. The static_casts rely on CreateSegment returning the class that matches
 * each kind.
 */
#include "model/DemoSession.h"

#include "model/LibraryPaths.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusic.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

namespace {
// Puts the segment on the track whose index is the kind's number, with that track's colour; the
// raw pointer is taken before ownership passes to the track's segment list.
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
    // The entrainment levels below invert the session mapping level * 99.9 + 0.1: (10 - 0.1) /
    // 99.9, about 0.0991, gives back 10 Hz.
    doc.m_notes = "Demo session: a ten-minute descent from alpha to theta.";
    // Entrainment glides from 10 Hz down to 6 Hz over the session.
    doc.m_entrainmentGraph.SetPoints({{0.0, (10.0 - 0.1) / 99.9}, {0.6, (6.0 - 0.1) / 99.9},
                                      {1.0, (6.0 - 0.1) / 99.9}});
    // Volume holds 0.5 until 0.9 of the session, then slopes to 0.4 at the end.
    doc.m_volumeGraph.SetPoints({{0.0, 0.5}, {0.9, 0.5}, {1.0, 0.4}});

    // Spoken suggestions from the sound library, in list order.
    auto* voice =
        static_cast<CSegmentSuggestions*>(Add(doc, SegmentKind::Voice, 0.05, 0.5, "Settling in"));
    for (const char* file : {"01 Let your body settle and become still.ogg",
                             "02 Let your shoulders soften.ogg",
                             "03 With every breath you relax a little more.ogg",
                             "05 Feel a warm calm spreading through your body.ogg",
                             "07 You are safe and at ease.ogg"})
        voice->m_files.push_back({std::string("Suggestions/Varnu Voice/") + file, true});
    voice->m_gap.SetValue(10.0);
    voice->m_volume.SetValue(90.0);
    voice->UpdateMedia(doc.m_sessionSeconds, doc.GetSampleRate());

    auto* nature =
        static_cast<CSegmentNatureBG*>(Add(doc, SegmentKind::Nature, 0.0, 1.0, "Rain and sea"));
    nature->m_files = {{"Nature/Rain.ogg", true}, {"Nature/Ocean Waves.ogg", true}};
    nature->m_change.SetValue(2.0);
    nature->m_transition.SetValue(12.0);
    nature->m_volume.SetValue(35.0);
    nature->m_fadeInSeconds = 6.0;
    nature->m_fadeOutSeconds = 15.0;

    auto* tone = static_cast<CSegmentTone*>(Add(doc, SegmentKind::Tone, 0.0, 1.0, "Carrier"));
    tone->m_carrier.SetValue(200.0);
    tone->m_volume.SetValue(30.0);
    tone->m_fadeInSeconds = 10.0;
    tone->m_fadeOutSeconds = 15.0;
    // The carrier follows the session entrainment graph rather than a frequency of its own.
    tone->m_brainwaves.SetChoice(CBrainwavesLocal::SessionEntrainment);

    auto* noise = static_cast<CSegmentNoise*>(Add(doc, SegmentKind::Noise, 0.0, 1.0, "Soft rain"));
    noise->m_noiseType = 0;
    noise->m_volume.SetValue(25.0);
    noise->m_fadeInSeconds = 8.0;
    noise->m_fadeOutSeconds = 12.0;

    auto* music = static_cast<CSegmentMusic*>(Add(doc, SegmentKind::Music, 0.05, 0.95, "Ambient"));
    music->m_volume.SetValue(40.0);

    auto* breath =
        static_cast<CSegmentBreathwork*>(Add(doc, SegmentKind::Breathwork, 0.2, 0.45, "Breathing"));
    breath->m_pattern = 8;
    breath->m_cycle.SetValue(10.0);

    // A looped stream from the library under the last part of the session.
    auto* stream =
        static_cast<CSegmentMusicExt*>(Add(doc, SegmentKind::ExternalAudio, 0.6, 1.0, "Stream"));
    // Unlike the relative file lists above, this path is joined onto the sound library folder.
    stream->m_path = SoundLibraryFolder() + "Nature/Stream.ogg";
    stream->m_loopMode = 2;
    stream->m_volume.SetValue(30.0);
    stream->m_fadeInSeconds = 8.0;
    stream->m_fadeOutSeconds = 12.0;
    stream->UpdateMedia(doc.m_sessionSeconds, doc.GetSampleRate());

    // Pruning comes after all segments are added, so only tracks the demo leaves empty are
    // dropped.
    doc.m_tracks.RemoveEmptyTracks();
    doc.m_tracks.FitAllToMedia(doc.m_sessionSeconds);
    // The freshly built demo counts as unmodified until it is edited.
    doc.SetModified(false);
}
