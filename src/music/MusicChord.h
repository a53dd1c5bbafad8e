#pragma once
// A chord of the composer: a scale degree as root, a length in beats and its triad.

#include <cstddef>
#include <cstdint>
#include <vector>

class CArchive;

/// One chord of a phrase's progression (also the "sounding chord" of a playing music, whose
/// length then counts the beats left). Plain value record; used by whichever thread owns the
/// music that holds it.
class CMusicChord {
public:
    /// "No previous chord" for NextDegree.
    static constexpr int kNoDegree = -1;
    /// Smallest encoded size: degree, length and an empty triad count.
    static constexpr size_t kMinEncodedBytes = 2 + 8 + 2;

    /// Degree 0, length 0, triad 0, 2, 4.
    CMusicChord();
    CMusicChord(int degree, double length);

    /// Stores degree and length and rebuilds the triad (degree, degree + 2, degree + 4, mod 7).
    void Set(int degree, double length);
    /// True when the pitch class of `key` is the semitone of one of the triad's degrees.
    bool Contains(int key) const;
    /// The degree of the chord that follows `previous` (kNoDegree: any degree), drawn from the
    /// progression table with RandomUnit. A `previous` outside 0..6 counts as kNoDegree.
    static int NextDegree(int previous);

    void CopyFrom(const CMusicChord& other) { *this = other; }
    /// Stores or loads degree (int16), length (double) and the triad (count + int16 each).
    void Serialize(CArchive& ar);

    int16_t m_degree = 0;
    double m_length = 0.0;
    std::vector<int16_t> m_triad;
};
