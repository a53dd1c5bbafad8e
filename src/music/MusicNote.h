#pragma once
// One note of a phrase or of a performer's part.

#include <cstddef>
#include <cstdint>

class CArchive;

/// A MIDI key (-1: a rest or a suppressed note) held for a length in beats. Plain value record;
/// used by whichever thread owns the music that holds it.
class CMusicNote {
public:
    /// Key, length and the two spare doubles.
    static constexpr size_t kMinEncodedBytes = 4 + 8 + 8 + 8;

    CMusicNote() = default;
    CMusicNote(int32_t key, double length) : m_key(key), m_length(length) {}

    void CopyFrom(const CMusicNote& other) { *this = other; }
    /// Stores or loads key (int32), length, spare 1 and spare 2 (doubles).
    void Serialize(CArchive& ar);

    int32_t m_key = -1;
    double m_length = 0.0;
    /// Never set by the generator; kept as read so that a file round-trips unchanged.
    double m_spare1 = 0.0;
    double m_spare2 = 0.0;
};
