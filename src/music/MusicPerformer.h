#pragma once
// A performer of the orchestra: one melodic instrument on its own MIDI channel, or one of the
// drums on the shared drum channel, with its own phrase and notes.

#include "music/MusicNote.h"
#include "music/MusicPhrase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CArchive;
class CMusicParams;

/// One performer of a music segment. Stored fields first, then the playback state that is
/// rebuilt at every playback start. Used by whichever thread owns the music that holds it.
class CMusicPerformer {
public:
    /// Registers given to performers read from files that predate the stored register.
    static constexpr int32_t kOldLowestKey = 30;
    static constexpr int32_t kOldHighestKey = 85;
    /// Smallest encoded size (the older layout without the register, empty phrases and notes).
    static constexpr size_t kMinEncodedBytes =
        4 + 1 + 4 * 7 + 2 * CMusicPhrase::kMinEncodedBytes + 4 + 3 * 8;

    void CopyFrom(const CMusicPerformer& other) { *this = other; }
    /// Stores or loads the stored fields in file order. Files before version 7000 carry no
    /// lowest/highest key; those become kOldLowestKey and kOldHighestKey.
    void Serialize(CArchive& ar);

    // Stored.
    /// Melodic: instrument id (= MIDI program); drum: the drum key.
    int32_t m_instrument = 0;
    bool m_drum = false;
    /// 0 follow the pattern, 1 vary it, 2 own repeated motif, 3 fresh. A new performer has 3 so
    /// that drum performers, which never get a melody style, are never taken as the leader.
    int32_t m_melodyStyle = 3;
    int32_t m_rhythmStyle = 3;
    int32_t m_centreKey = 60;
    int32_t m_lowestKey = kOldLowestKey;
    int32_t m_highestKey = kOldHighestKey;
    /// Beats of the repeated unit for style 2.
    int32_t m_motifLength = 2;
    /// Note lengths in slots.
    int32_t m_shortestNote = 4;
    int32_t m_longestNote = 16;
    /// Position in the orchestra; the MIDI channel of a melodic performer.
    int32_t m_channel = 0;
    CMusicPhrase m_basePhrase;
    CMusicPhrase m_currentPhrase;
    std::vector<CMusicNote> m_notes;
    double m_baseDynamic = 0.35;
    /// Never set; kept as read so that a file round-trips unchanged.
    double m_spare = 0.0;
    double m_dynamicLevel = 0.35;

    // Runtime (not stored).
    CMusicParams* m_params = nullptr;
    int m_noteIndex = -1;
    int m_nextKey = -1;
    int m_soundingKey = -1;
    double m_noteStartBeat = 0.0;
    double m_beatsToNextNote = 0.0;
    double m_beatsToRelease = 0.0;
    bool m_released = true;
    /// 0 (left) .. 1 (right). Drawn at creation; a performer read from a file starts centred.
    double m_pan = 0.5;
};
