/*
 * Music segment with twelve adjustable properties and the composed music itself. It handles
 * initialisation, defaults, copying, graph listing and reading of several archive layouts.
 * Composing new music goes through one process-wide Composer set with SetComposer. That composer
 * is called at the end of SetDefaults and after loading files older than 6052.
 */
#include "model/SegmentMusic.h"

#include "model/Archive.h"

#include <algorithm>

namespace {
// The function-local static is built on first use and shared by every CSegmentMusic; it stays
// empty until SetComposer is called.
CSegmentMusic::Composer& ComposerSlot() {
    static CSegmentMusic::Composer composer;
    return composer;
}
} // namespace

// Unlike the breathwork and noise constructors, this one does not call SetDefaults. A segment
// built directly keeps its member initialisers and no composed music; CreateSegment runs
// SetDefaults afterwards.
CSegmentMusic::CSegmentMusic() {
    m_phrases.Init(PropertyMode::Value, "Phrases", "", false, 1.0, 10.0);
    m_repetitions.Init(PropertyMode::Value, "Repetitions", "", false, 1.0, 32.0);
    m_improvisation.Init(PropertyMode::Value, "Improvisation", "%", true, 0.0, 100.0);
    m_intervals.Init(PropertyMode::Value, "Intervals", "%", true, 0.0, 100.0);
    m_density.Init(PropertyMode::Value, "Density", "%", true, 0.0, 100.0);
    m_harmony.Init(PropertyMode::Value, "Harmony", "%", true, 25.0, 100.0);
    m_melody.Init(PropertyMode::Value, "Melody", "%", true, 0.0, 100.0);
    m_percussions.Init(PropertyMode::Value, "Percussions", "%", true, 0.0, 100.0);
    m_drums.Init(PropertyMode::Value, "Drums", "%", true, 0.0, 100.0);
    m_ambience.Init(PropertyMode::Value, "Ambience", "%", true, 0.0, 100.0);
    m_performers.Init(PropertyMode::Value, "Performers", "", false, 1.0, 127.0);
    m_tempo.Init(PropertyMode::Value, "Tempo", "BPM", true, 20.0, 200.0);
}

void CSegmentMusic::SetDefaults() {
    CSegment::SetDefaults();
    m_drumKit = 0;
    m_panMode = 0;
    m_phraseMode = 0;
    m_phraseLength = 2;
    m_phrases.SetValue(4.0);
    m_repetitions.SetValue(1.0);
    m_improvisation.SetValue(40.0);
    m_intervals.SetValue(35.0);
    m_density.SetValue(15.0);
    m_harmony.SetValue(85.0);
    m_melody.SetValue(25.0);
    m_percussions.SetValue(20.0);
    m_drums.SetValue(0.0);
    m_ambience.SetValue(20.0);
    m_performers.SetValue(90.17);
    m_tempo.SetValue(30.0);
    // Music segments start with the local reverb at 50.
    m_effects.m_effects[CEffectsLocal::Reverb].SetValue(50.0);
    // Composing comes last so the composer sees the defaults just set; with no composer installed
    // the music is left as it was.
    ComposeMusic();
}

void CSegmentMusic::CopyFrom(const CSegment& other) {
    CSegment::CopyFrom(other);
    // The static_cast requires other to be a CSegmentMusic. The composed music is copied along
    // with the properties.
    const auto& o = static_cast<const CSegmentMusic&>(other);
    m_phrases.CopyFrom(o.m_phrases);
    m_repetitions.CopyFrom(o.m_repetitions);
    m_improvisation.CopyFrom(o.m_improvisation);
    m_intervals.CopyFrom(o.m_intervals);
    m_density.CopyFrom(o.m_density);
    m_harmony.CopyFrom(o.m_harmony);
    m_melody.CopyFrom(o.m_melody);
    m_percussions.CopyFrom(o.m_percussions);
    m_drums.CopyFrom(o.m_drums);
    m_ambience.CopyFrom(o.m_ambience);
    m_performers.CopyFrom(o.m_performers);
    m_tempo.CopyFrom(o.m_tempo);
    m_music.CopyFrom(o.m_music);
}

void CSegmentMusic::ComposeMusic() {
    // Calling an empty std::function would throw std::bad_function_call, so the empty case is
    // skipped.
    if (ComposerSlot())
        ComposerSlot()(*this);
}

void CSegmentMusic::SetComposer(Composer composer) { ComposerSlot() = std::move(composer); }

void CSegmentMusic::ListKindGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property,
                                   int& found) {
    const char* prefix = KindGraphPrefix(m_kind);
    // Only seven of the twelve properties appear as graphs; phrases through density are not
    // listed.
    for (CSmartProperty* p : {&m_harmony, &m_melody, &m_percussions, &m_drums, &m_ambience,
                              &m_performers, &m_tempo})
        AddGraph(list, *p, prefix, property, found);
}

void CSegmentMusic::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    // Storing always writes the newest layout; the version branches below apply only when loading.
    if (ar.IsStoring()) {
        ar.WriteInt32(m_drumKit);
        ar.WriteInt32(m_panMode);
        ar.WriteInt32(m_phraseMode);
        ar.WriteInt32(m_phraseLength);
        for (CSmartProperty* p : {&m_phrases, &m_repetitions, &m_improvisation, &m_intervals,
                                  &m_density, &m_harmony, &m_melody, &m_percussions, &m_drums,
                                  &m_ambience, &m_performers, &m_tempo})
            p->Serialize(ar);
        m_music.Serialize(ar);
        return;
    }

    int version = ar.FileVersion();
    // Before 6000 the record holds a counted block of 4-byte items and two properties, all
    // skipped. The early return leaves every setting at its current value and skips the Performers
    // normalisation.
    if (version < 6000) {
        // Old generator settings that no longer apply; the music composed at creation stays.
        uint32_t n = ar.ReadListCount(4);
        ar.Skip(static_cast<size_t>(n) * 4);
        CSmartProperty discarded;
        discarded.Serialize(ar);
        discarded.Serialize(ar);
        return;
    }
    // Layout from 6000 to 6035: performers, one property no longer used, percussions, drums,
    // ambience, tempo, then the music.
    if (version < 6036) {
        m_performers.Serialize(ar);
        CSmartProperty discarded;
        discarded.Serialize(ar);
        m_percussions.Serialize(ar);
        m_drums.Serialize(ar);
        m_ambience.Serialize(ar);
        m_tempo.Serialize(ar);
        m_music.Serialize(ar);
    } else {
        ar.Int32(m_drumKit);
        ar.Int32(m_panMode);
        ar.Int32(m_phraseMode);
        ar.Int32(m_phraseLength);
        m_phrases.Serialize(ar);
        m_repetitions.Serialize(ar);
        m_improvisation.Serialize(ar);
        m_intervals.Serialize(ar);
        m_density.Serialize(ar);
        if (version >= 6050)
            m_harmony.Serialize(ar);
        if (version >= 7000)
            m_melody.Serialize(ar);
        m_percussions.Serialize(ar);
        m_drums.Serialize(ar);
        m_ambience.Serialize(ar);
        m_performers.Serialize(ar);
        m_tempo.Serialize(ar);
        m_music.Serialize(ar);
    }

    // Every file that stores the music record gets the current range of "Performers".
    m_performers.SetRange(1.0, 127.0);
    m_performers.SetValue(std::min(m_performers.m_value, 127.0));
    // Files from 6000 to 6051 reach this point and get their music composed again, replacing the
    // m_music just read.
    if (version < 6052)
        ComposeMusic();
}
