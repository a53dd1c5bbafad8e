#pragma once
// A phrase of composed music: its chord progression, the melody contour and rhythm on the slot
// grid, and the notes derived from them.

#include "music/MusicChord.h"
#include "music/MusicNote.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CArchive;
class CMusicParams;

/// One phrase, 32 slots per bar. Copies (which the composer makes freely) share the parameters
/// link. Used by whichever thread owns the music that holds it.
class CMusicPhrase {
public:
    /// How a phrase's melody or rhythm was or is to be made.
    enum Mode : int32_t { kCopy = 0, kVariation = 1, kKeep = 2, kFresh = 3 };
    /// Three int32 fields, two empty int32 lists and three empty count lists.
    static constexpr size_t kMinEncodedBytes = 3 * 4 + 2 * 4 + 3 * 2;

    void CopyFrom(const CMusicPhrase& other) { *this = other; }
    /// Stores or loads the stored fields in their file order; loading restarts at chord 0.
    void Serialize(CArchive& ar);

    // Stored.
    int32_t m_slotCount = 0;
    int32_t m_melodyMode = kFresh;
    int32_t m_rhythmMode = kFresh;
    std::vector<CMusicChord> m_chords;
    std::vector<CMusicNote> m_notes;
    /// Chord degree of each slot.
    std::vector<int32_t> m_slotDegrees;
    /// Melody contour, one key per slot.
    std::vector<int32_t> m_slotPitches;
    /// 1 where a note starts, else 0.
    std::vector<uint8_t> m_slotOnsets;

    // Runtime.
    CMusicParams* m_params = nullptr;
    int m_chordIndex = 0;
};
