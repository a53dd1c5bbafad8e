#pragma once
// The parameters of a music segment's composition and playback: the settings copied from the
// segment when composing (stored with the music) and the live values pushed during playback.

#include "music/MusicScale.h"

#include <cstdint>
#include <vector>

class CArchive;
class CMusicInstrument;

/// Composition parameters of one music. The stored fields keep their file order below; the
/// runtime fields are set by the composer and the sound source. Used by whichever thread owns
/// the music (the user interface thread, or the mixer thread while it plays).
class CMusicParams {
public:
    /// Most melodic performers a music may have; higher limits read from files are lowered.
    static constexpr int32_t kMaxPerformers = 127;

    void CopyFrom(const CMusicParams& other) { *this = other; }
    /// Stores or loads the stored fields. Files before version 6036 hold 4 more bytes after
    /// the improvisation (skipped) and no pan mode (kept). Loading lowers the performer limit
    /// to kMaxPerformers.
    void Serialize(CArchive& ar);

    // Stored, in file order.
    CMusicScale m_scale;
    int32_t m_beatsPerBar = 4;
    int32_t m_barsPerPhrase = 4;
    /// Chance that a bar holds two chords instead of one.
    double m_twoChordProbability = 0.8;
    double m_spare6 = 0.0;
    /// Melodic displacement amplitude in semitones.
    double m_intervalRange = 0.35 * 12;
    double m_slotLength = kMusicSlotLength;
    double m_minNoteLength = 0.5;
    double m_maxNoteLength = 2.0;
    int32_t m_phraseCount = 4;
    double m_themeVariationProbability = 0.5;
    int32_t m_repetitions = 1;
    /// 0 multi-phrase, 1 variations on theme, 2 progression, 3 random.
    int32_t m_phraseMode = 0;
    double m_improvisation = 0.4;
    /// 1, 2 or 3 (derived from the phrase mode).
    int32_t m_variationMode = 2;
    /// How many drum performers may start within one slot.
    int32_t m_drumLimit = 1;
    int32_t m_spare18 = 0;
    /// Instrument ids the melodic performers are drawn from.
    std::vector<int32_t> m_orchestra;
    /// Number of melodic performers to create.
    int32_t m_performerLimit = kMaxPerformers;
    /// 0 fixed, 1 moving, 2 random position.
    int32_t m_panMode = 0;
    int32_t m_spare22 = 1;
    /// Program of the drum channel, 0..6.
    int32_t m_drumKit = 0;

    // Runtime (not stored).
    double m_variationProbability = 0.5;
    /// The instrument table the composer and the performance look instruments up in.
    const std::vector<CMusicInstrument>* m_instruments = nullptr;
    int m_melodicCount = 0;
    // Live values, each property / 100 except performers (/ 127) and tempo (BPM).
    double m_harmony = 0.85;
    double m_melody = 0.25;
    double m_percussions = 0.2;
    double m_drums = 0.0;
    double m_ambience = 0.2;
    double m_performers = 90.17 / 127.0;
    double m_tempo = 30.0;
};
