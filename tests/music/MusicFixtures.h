/*
 * Builds fully populated music records from a seed or index, and round-trips any record through a
 * CArchive. FillMusic puts them together: FillParams for the parameters, MakePerformer for each
 * melodic performer and then each drum, MakePhrase for every phrase, and LinkParams last, once
 * everything is in place. Store serializes a record into a fresh archive and returns its bytes,
 * and Load reads bytes back as a chosen file version.
 */
#pragma once
// Hand-filled music records for the record tests: every field gets a distinct, non-default
// value so that a field written out of order or skipped shows up in the bytes.

#include "music/Music.h"

namespace music_test {

inline CMusicPhrase MakePhrase(int seed, int bars) {
    CMusicPhrase phrase;
    // Each bar has 32 slots, so MakePhrase(1, 2) gets 64 slots.
    const int slots = 32 * bars;
    phrase.m_slotCount = slots;
    phrase.m_melodyMode = seed % 4;
    phrase.m_rhythmMode = (seed + 1) % 4;
    for (int bar = 0; bar < bars; ++bar) {
        // Two chords of 2.0 beats per bar, with degrees kept in 0..6; seed 1 at bar 0 gives
        // degrees 1 and 4.
        phrase.m_chords.emplace_back((seed + bar) % 7, 2.0);
        phrase.m_chords.emplace_back((seed + bar + 3) % 7, 2.0);
    }
    for (int i = 0; i < slots; ++i) {
        // Sixteen slots per chord matches two chords per 32-slot bar: slot 40 of a two-bar phrase
        // takes chord 2.
        phrase.m_slotDegrees.push_back(phrase.m_chords[i / 16].m_degree);
        // The remainder is 0..18, so pitches stay within 54..72.
        phrase.m_slotPitches.push_back(54 + (i * 7 + seed) % 19);
        phrase.m_slotOnsets.push_back(i % 4 == 0 ? 1 : 0);
    }
    for (int i = 0; i < slots / 4; ++i)
        phrase.m_notes.emplace_back(55 + (i + seed) % 20, 0.5);
    phrase.m_notes.back().m_spare1 = 1.25 + seed; // spares must survive a round trip
    phrase.m_notes.back().m_spare2 = -3.5;
    return phrase;
}

inline CMusicPerformer MakePerformer(int index, bool drum) {
    CMusicPerformer p;
    // Drums get instruments 36..40 and melodic performers 0..48; below, drums also get zero keys
    // and rhythm style 2.
    p.m_instrument = drum ? 36 + index % 5 : index % 49;
    p.m_drum = drum;
    p.m_melodyStyle = index % 4;
    p.m_rhythmStyle = drum ? 2 : (index + 1) % 4;
    p.m_centreKey = drum ? 0 : 50 + index % 20;
    p.m_lowestKey = drum ? 0 : 36 + index % 7;
    p.m_highestKey = drum ? 0 : 72 + index % 11;
    // Motif lengths cycle through 2, 4, 8 and 16.
    p.m_motifLength = 2 << (index % 4);
    p.m_shortestNote = 2 + index % 3;
    p.m_longestNote = 8 + index % 9;
    p.m_channel = index;
    // Seeds index and index + 11 keep the base and current phrases different, and the performer's
    // own notes copy the current phrase's notes.
    p.m_basePhrase = MakePhrase(index, 1);
    p.m_currentPhrase = MakePhrase(index + 11, 1);
    p.m_notes = p.m_currentPhrase.m_notes;
    p.m_baseDynamic = 0.14 + 0.001 * index;
    p.m_spare = 7.75;
    p.m_dynamicLevel = 0.3 + 0.001 * index;
    return p;
}

inline void FillParams(CMusicParams& params) {
    params.m_scale.Set(5, 3);
    params.m_beatsPerBar = 4;
    params.m_barsPerPhrase = 2;
    params.m_twoChordProbability = 0.75;
    params.m_spare6 = 6.5;
    params.m_intervalRange = 3.0;
    params.m_slotLength = 0.125;
    params.m_minNoteLength = 0.25;
    params.m_maxNoteLength = 1.0;
    params.m_phraseCount = 3;
    params.m_themeVariationProbability = 0.45;
    params.m_repetitions = 2;
    params.m_phraseMode = 1;
    params.m_improvisation = 0.33;
    params.m_variationMode = 3;
    params.m_drumLimit = 2;
    params.m_spare18 = 18;
    params.m_orchestra = {0, 13, 23, 47};
    params.m_performerLimit = 120;
    params.m_panMode = 2;
    params.m_spare22 = 22;
    params.m_drumKit = 5;
}

/// A composed-looking music: `melodic` melodic performers followed by the five drums.
inline void FillMusic(CMusic& music, int melodic) {
    FillParams(music.m_params);
    music.m_performers.clear();
    for (int i = 0; i < melodic; ++i)
        music.m_performers.push_back(MakePerformer(i, false));
    for (int i = 0; i < CMusic::kDrumPerformers; ++i)
        music.m_performers.push_back(MakePerformer(melodic + i, true));
    // The stored count is the list's real size: the melodic performers plus the drum performers.
    music.m_performerCount = static_cast<int32_t>(music.m_performers.size());
    music.m_pattern.m_phrases = {MakePhrase(1, 2), MakePhrase(2, 2), MakePhrase(3, 2)};
    music.m_pattern.m_current = MakePhrase(4, 2);
    music.LinkParams();
}

template <typename Record> std::vector<uint8_t> Store(Record&& record) {
    CArchive ar;
    record.Serialize(ar);
    return ar.TakeBytes();
}

/// Loads `record` from `bytes` as a file of `fileVersion`; returns the bytes left unread.
template <typename Record>
size_t Load(Record& record, std::vector<uint8_t> bytes, int fileVersion = 7012) {
    CArchive ar(std::move(bytes));
    // The version is set before Serialize, so the record reads in that version's layout.
    ar.SetFileVersion(fileVersion);
    record.Serialize(ar);
    return ar.Remaining();
}

} // namespace music_test
