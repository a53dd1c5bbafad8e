/*
 * Builds a chord's triad from its root degree, tests keys against that triad, draws the next root
 * from a fixed progression table with RandomUnit, and stores or loads the chord. Set rebuilds the
 * triad, so the triad matches the degree whenever Set was used.
 */
#include "music/MusicChord.h"

#include "model/Archive.h"
#include "model/Random.h"
#include "music/MusicScale.h"
#include "music/RecordLists.h"

namespace {

// Which degree may follow which, one row per previous degree; the row order decides which draw
// gives which degree, so it must not be re-sorted.
constexpr int kProgression[7][7] = {
    {1, 2, 3, 4, 5, 6, 0}, {3, 4, 6, 0, 0, 0, 0}, {1, 3, 5, 0, 0, 0, 0}, {0, 2, 4, 6, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0}, {1, 3, 4, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0},
};
// Number of usable entries in each row; NextDegree draws only among these, so degree 4 is always
// followed by 0.
constexpr int kProgressionCount[7] = {6, 3, 3, 4, 1, 4, 2};

int WrapDegree(int degree) {
    // The % operator keeps the sign, so -2 % 7 is -2, and adding 7 gives 5.
    int d = degree % 7;
    return d < 0 ? d + 7 : d;
}

} // namespace

CMusicChord::CMusicChord() {
    Set(0, 0.0);
}

CMusicChord::CMusicChord(int degree, double length) {
    Set(degree, length);
}

void CMusicChord::Set(int degree, double length) {
    m_degree = static_cast<int16_t>(degree);
    m_length = length;
    // Example: degree 5 gives the triad 5, 0, 2.
    m_triad = {static_cast<int16_t>(WrapDegree(degree)),
               static_cast<int16_t>(WrapDegree(degree + 2)),
               static_cast<int16_t>(WrapDegree(degree + 4))};
}

bool CMusicChord::Contains(int key) const {
    const int pitchClass = key % 12;
    for (int16_t degree : m_triad) {
        if (pitchClass == CMusicScale::DegreeSemitone(degree))
            return true;
    }
    return false;
}

int CMusicChord::NextDegree(int previous) {
    if (previous < 0 || previous > 6)
        return static_cast<int>(RandomUnit() * 7);
    // Example: previous 3 has 4 entries; a draw of 0.6 gives 2.4, which is index 2, so degree 4.
    const int pick = static_cast<int>(RandomUnit() * kProgressionCount[previous]);
    return kProgression[previous][pick];
}

void CMusicChord::Serialize(CArchive& ar) {
    ar.Int16(m_degree);
    ar.Double(m_length);
    music_records::SerializeCountList(ar, m_triad);
}
