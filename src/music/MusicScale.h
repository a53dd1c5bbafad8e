#pragma once
// The scale of the music generator and the pitch/time constants every music record shares.
// Pitches are MIDI keys (60 = middle C, -1 = no note); time is counted in beats on a grid of
// 0.125-beat slots.

#include <cstdint>
#include <vector>

class CArchive;

/// Composition grid unit in beats.
inline constexpr double kMusicSlotLength = 0.125;
/// Note lengths in beats; every length choice of the composer is an index into this table.
inline constexpr double kMusicNoteLengths[5] = {0.125, 0.25, 0.5, 1.0, 2.0};
/// Semitone offsets of the seven degrees of the major scale.
inline constexpr int kMajorScaleSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

/// The diatonic scale the composer works in. Key and mode are stored numbers only: the degrees
/// are always those of the major scale, so every composition sounds in C major. Plain value
/// record; used by whichever thread owns the music that holds it.
class CMusicScale {
public:
    CMusicScale();

    /// Stores key and mode and rebuilds the degrees (always the major scale).
    void Set(int16_t key, int32_t mode);
    /// Raises `key` to the first scale tone at or above it within its own octave.
    int Snap(int key) const;
    /// The major-scale semitone of `degree` modulo 7 (negative degrees wrap upwards).
    static int DegreeSemitone(int degree);

    void CopyFrom(const CMusicScale& other) { *this = other; }
    /// Stores or loads key (int16) and mode (int32); loading rebuilds the degrees.
    void Serialize(CArchive& ar);

    int16_t m_key = 0;
    int32_t m_mode = 0;
    std::vector<int16_t> m_degrees;
};
