/*
 * Writes the music record layout field by field, apart from the records' own Serialize.
 * EncodeMusic nests the others: first the params, then each performer with its two phrases and its
 * notes, then the pattern's phrases and its current phrase, where each phrase holds its chords and
 * notes. Layout selects the older shapes: paramsBefore6036 adds an int32 after the improvisation
 * and drops the pan mode, and performerBefore7000 drops the lowest and highest keys. Fields go out
 * in the reader's order, so moving one shifts every later offset.
 */
#pragma once
// An independent encoder of the music record layout, written field by field from the file
// format's tables. The record tests compare the records' own Serialize output against it and
// use it to build files in the older layouts.

#include "model/Archive.h"
#include "music/Music.h"

namespace music_test {

struct Layout {
    bool paramsBefore6036 = false;
    bool performerBefore7000 = false;
};

inline void EncodeCount(CArchive& ar, size_t n) {
    // Counts below 0xFFFF take two bytes. The value 0xFFFF is the marker that a 32-bit count
    // follows, so a count of 4 writes 2 bytes and 70000 writes 6.
    if (n < 0xFFFF) {
        ar.WriteInt16(static_cast<int16_t>(n));
    } else {
        ar.WriteInt16(static_cast<int16_t>(0xFFFF));
        ar.WriteUInt32(static_cast<uint32_t>(n));
    }
}

// A note is always 28 bytes: a 32-bit key and three doubles.
inline void EncodeNote(CArchive& ar, const CMusicNote& n) {
    ar.WriteInt32(n.m_key);
    ar.WriteDouble(n.m_length);
    ar.WriteDouble(n.m_spare1);
    ar.WriteDouble(n.m_spare2);
}

inline void EncodeChord(CArchive& ar, const CMusicChord& c) {
    ar.WriteInt16(c.m_degree);
    ar.WriteDouble(c.m_length);
    // The triad uses the short count form, while a phrase's chord and note lists use plain 32-bit
    // counts.
    EncodeCount(ar, c.m_triad.size());
    for (int16_t d : c.m_triad)
        ar.WriteInt16(d);
}

inline void EncodePhrase(CArchive& ar, const CMusicPhrase& p) {
    ar.WriteInt32(p.m_slotCount);
    ar.WriteInt32(p.m_melodyMode);
    ar.WriteInt32(p.m_rhythmMode);
    ar.WriteInt32(static_cast<int32_t>(p.m_chords.size()));
    for (const auto& c : p.m_chords)
        EncodeChord(ar, c);
    ar.WriteInt32(static_cast<int32_t>(p.m_notes.size()));
    for (const auto& n : p.m_notes)
        EncodeNote(ar, n);
    EncodeCount(ar, p.m_slotDegrees.size());
    for (int32_t v : p.m_slotDegrees)
        ar.WriteInt32(v);
    EncodeCount(ar, p.m_slotPitches.size());
    for (int32_t v : p.m_slotPitches)
        ar.WriteInt32(v);
    EncodeCount(ar, p.m_slotOnsets.size());
    // Onsets take one byte each, unlike the 32-bit degrees and pitches.
    for (uint8_t v : p.m_slotOnsets)
        ar.WriteByte(v);
}

inline void EncodePerformer(CArchive& ar, const CMusicPerformer& p, const Layout& layout = {}) {
    ar.WriteInt32(p.m_instrument);
    ar.WriteByte(p.m_drum ? 1 : 0);
    ar.WriteInt32(p.m_melodyStyle);
    ar.WriteInt32(p.m_rhythmStyle);
    ar.WriteInt32(p.m_centreKey);
    // Files before version 7000 carry no key range.
    if (!layout.performerBefore7000) {
        ar.WriteInt32(p.m_lowestKey);
        ar.WriteInt32(p.m_highestKey);
    }
    ar.WriteInt32(p.m_motifLength);
    ar.WriteInt32(p.m_shortestNote);
    ar.WriteInt32(p.m_longestNote);
    ar.WriteInt32(p.m_channel);
    EncodePhrase(ar, p.m_basePhrase);
    EncodePhrase(ar, p.m_currentPhrase);
    ar.WriteInt32(static_cast<int32_t>(p.m_notes.size()));
    for (const auto& n : p.m_notes)
        EncodeNote(ar, n);
    // Three doubles (24 bytes) close the performer, so with no notes its 4-byte note count begins
    // 28 bytes before the end.
    ar.WriteDouble(p.m_baseDynamic);
    ar.WriteDouble(p.m_spare);
    ar.WriteDouble(p.m_dynamicLevel);
}

/// `skipped` is what an old file holds in the 4 bytes after the improvisation.
inline void EncodeParams(CArchive& ar, const CMusicParams& p, const Layout& layout = {},
                         int32_t skipped = 0x5EEDF00D) {
    ar.WriteInt16(p.m_scale.m_key);
    ar.WriteInt32(p.m_scale.m_mode);
    ar.WriteInt32(p.m_beatsPerBar);
    ar.WriteInt32(p.m_barsPerPhrase);
    ar.WriteDouble(p.m_twoChordProbability);
    ar.WriteDouble(p.m_spare6);
    ar.WriteDouble(p.m_intervalRange);
    ar.WriteDouble(p.m_slotLength);
    ar.WriteDouble(p.m_minNoteLength);
    ar.WriteDouble(p.m_maxNoteLength);
    ar.WriteInt32(p.m_phraseCount);
    ar.WriteDouble(p.m_themeVariationProbability);
    ar.WriteInt32(p.m_repetitions);
    ar.WriteInt32(p.m_phraseMode);
    ar.WriteDouble(p.m_improvisation);
    // The older params hold `skipped` here and lack the pan mode further on; every other field
    // keeps its order.
    if (layout.paramsBefore6036)
        ar.WriteInt32(skipped);
    ar.WriteInt32(p.m_variationMode);
    ar.WriteInt32(p.m_drumLimit);
    ar.WriteInt32(p.m_spare18);
    EncodeCount(ar, p.m_orchestra.size());
    for (int32_t id : p.m_orchestra)
        ar.WriteInt32(id);
    ar.WriteInt32(p.m_performerLimit);
    if (!layout.paramsBefore6036)
        ar.WriteInt32(p.m_panMode);
    ar.WriteInt32(p.m_spare22);
    ar.WriteInt32(p.m_drumKit);
}

inline void EncodeMusic(CArchive& ar, const CMusic& m, const Layout& layout = {}) {
    // The stored performer count goes before the params and apart from the list size written
    // below, so the two can differ.
    ar.WriteInt32(m.m_performerCount);
    EncodeParams(ar, m.m_params, layout);
    ar.WriteInt32(static_cast<int32_t>(m.m_performers.size()));
    for (const auto& p : m.m_performers)
        EncodePerformer(ar, p, layout);
    ar.WriteInt32(static_cast<int32_t>(m.m_pattern.m_phrases.size()));
    for (const auto& p : m.m_pattern.m_phrases)
        EncodePhrase(ar, p);
    // No count precedes the current phrase.
    EncodePhrase(ar, m.m_pattern.m_current);
}

// Runs a writer on a fresh archive and returns the bytes it produced.
template <typename F> std::vector<uint8_t> Encode(F&& write) {
    CArchive ar;
    write(ar);
    return ar.TakeBytes();
}

} // namespace music_test
