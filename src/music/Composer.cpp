/*
 * Installs and runs the composer of music segments. The callback given to CSegmentMusic starts a
 * never-composed segment from defaults and a random orchestra, and recomposes any other segment.
 * Composing copies the segment's settings into its CMusicParams, builds the phrase pattern around
 * one theme according to the phrase mode, then recreates the performers and gives each its own
 * phrase and notes. Nothing is composed while the shared instrument table is empty.
 */
#include "music/Composer.h"

#include "model/Random.h"
#include "model/SegmentMusic.h"
#include "music/Music.h"
#include "music/MusicInstrument.h"
#include "music/Orchestra.h"
#include "music/PhraseBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

// A segment whose music has never been composed: a new segment (reading a file replaces the
// record before the composer is asked again).
bool NeverComposed(const CMusic& music) {
    return music.m_performers.empty() && music.m_pattern.m_phrases.empty() &&
           music.m_params.m_orchestra.empty();
}

} // namespace

void InstallMusicComposer() {
    CSegmentMusic::SetComposer([](CSegmentMusic& segment) {
        if (NeverComposed(segment.m_music))
            ResetMusicSegment(segment);
        else
            ComposeMusicSegment(segment);
    });
}

void ResetMusicSegment(CSegmentMusic& segment) {
    CMusicParams& params = segment.m_music.m_params;
    params.m_scale.Set(0, 0);
    params.m_twoChordProbability = 0.8;
    params.m_beatsPerBar = 4;
    params.m_slotLength = kMusicSlotLength;
    params.m_spare18 = 0;

    InstrumentTable table;
    // A random orchestra is drawn only when the table can be filled; otherwise the orchestra is
    // left as it was.
    if (FillInstrumentTable(table)) {
        const int decaying = RandomOrchestraCount();
        const int sustained = RandomOrchestraCount();
        RandomOrchestra(table, decaying, sustained, params.m_orchestra);
    }
    params.m_spare22 = 1;
    ComposeMusicSegment(segment);
}

void ApplyMusicSettings(CSegmentMusic& segment) {
    CMusicParams& params = segment.m_music.m_params;
    params.m_performerLimit = CMusicParams::kMaxPerformers;
    params.m_drumKit = segment.m_drumKit;
    params.m_panMode = segment.m_panMode;
    params.m_phraseMode = segment.m_phraseMode;
    // Lengths beyond "Longest (16 bars)" come only from damaged files.
    params.m_barsPerPhrase = 1 << std::clamp(segment.m_phraseLength, 0, 4);

    params.m_phraseCount = static_cast<int32_t>(segment.m_phrases.m_value);
    params.m_repetitions = static_cast<int32_t>(segment.m_repetitions.m_value);
    params.m_themeVariationProbability = 0.5;
    params.m_improvisation = segment.m_improvisation.m_value / 100.0;
    params.m_intervalRange = segment.m_intervals.m_value / 100.0 * 12.0;
    params.m_drumLimit = 1;

    // Phrase mode 2 gives variation mode 3, mode 3 gives 1, and every other mode gives 2.
    params.m_variationMode = params.m_phraseMode == 2 ? 3 : params.m_phraseMode == 3 ? 1 : 2;

    const double density = segment.m_density.m_value / 100.0;
    // Density picks a centre g among the five note lengths and a random spread h of 1 or 2. At 50
    // % density g = 2 and h = 1, so entries 1 to 3 are used; at 100 % g = 0, and the range runs
    // from entry 0 up to entry 1 or 2.
    const int g = static_cast<int>((1.0 - density) * 4.0 + 0.5);
    int h = static_cast<int>(RandomUnit() * density * 2.5 + 0.5);
    if (h < 2)
        h = 1;
    params.m_minNoteLength = kMusicNoteLengths[std::clamp(g - h, 0, 4)];
    params.m_maxNoteLength = kMusicNoteLengths[std::clamp(g + h, 0, 4)];
}

bool ComposeMusicSegment(CSegmentMusic& segment) {
    // Returns false without touching the segment when no instrument is loaded.
    if (SharedInstrumentTable().empty())
        return false;
    ApplyMusicSettings(segment);
    segment.m_music.m_params.m_instruments = &SharedInstrumentTable();
    return ComposeMusic(segment.m_music);
}

void InitPerformer(CMusicParams& params, CMusicPerformer& performer) {
    // The performer's note bounds are counted in slots, so they are multiplied by the slot length.
    const double slot = params.m_slotLength;
    MakeFreshPhrase(params, performer.m_shortestNote * slot, performer.m_longestNote * slot,
                    performer.m_basePhrase);
    performer.m_currentPhrase = performer.m_basePhrase;
    // Style 2 repeats a motif of m_motifLength through the phrase, in pitch or in onsets, before
    // the notes are made.
    if (performer.m_melodyStyle == 2)
        RepeatPitchMotif(params, performer.m_currentPhrase, performer.m_motifLength);
    if (performer.m_rhythmStyle == 2)
        RepeatOnsetMotif(params, performer.m_currentPhrase, performer.m_motifLength);
    MakeNotes(params, performer.m_currentPhrase);
}

bool ComposeMusic(CMusic& music) {
    CMusicParams& params = music.m_params;
    params.m_instruments = &SharedInstrumentTable();
    if (params.m_instruments->empty() || PhraseSlotCount(params) == 0)
        return false;

    // The pattern.
    CMusicPattern& pattern = music.m_pattern;
    // Phrase counts below 1 (damaged files only) would leave playback without a phrase.
    const int phraseCount = std::max(params.m_phraseCount, 1);
    pattern.m_phrases.assign(phraseCount, CMusicPhrase{});
    params.m_variationProbability = params.m_themeVariationProbability;
    CMusicPhrase theme;
    MakeFreshPhrase(params, params.m_minNoteLength, params.m_maxNoteLength, theme);
    // Mode 1 makes every phrase a variation of the theme. Modes 2 and 3 store only the theme, in
    // phrase 0, and leave the others empty. Any other mode makes every phrase fresh, and the theme
    // goes unused.
    switch (params.m_phraseMode) {
    case 1:
        for (CMusicPhrase& phrase : pattern.m_phrases)
            MakeVariation(params, theme, phrase);
        break;
    case 2:
    case 3:
        pattern.m_phrases[0] = theme;
        break;
    default:
        for (CMusicPhrase& phrase : pattern.m_phrases)
            MakeFreshPhrase(params, params.m_minNoteLength, params.m_maxNoteLength, phrase);
        break;
    }
    pattern.LinkParams(&params);
    // Playback starts again at the first phrase.
    pattern.m_phraseIndex = 0;
    pattern.m_playCount = 0;
    pattern.m_current = pattern.m_phrases[0];

    // The orchestra.
    music.m_performers.clear();
    CreateMelodicPerformers(music);
    CreateDrumPerformers(music);
    music.m_performerCount = static_cast<int32_t>(music.m_performers.size());
    music.LinkParams();

    for (CMusicPerformer& performer : music.m_performers)
        InitPerformer(params, performer);
    return true;
}
