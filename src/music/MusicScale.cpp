#include "music/MusicScale.h"

#include "model/Archive.h"

CMusicScale::CMusicScale() {
    Set(0, 0);
}

void CMusicScale::Set(int16_t key, int32_t mode) {
    m_key = key;
    m_mode = mode;
    m_degrees.assign(std::begin(kMajorScaleSemitones), std::end(kMajorScaleSemitones));
}

int CMusicScale::Snap(int key) const {
    // Truncating division and remainder on purpose: a negative key lands on degree 0 of the
    // octave that contains 0, exactly as the composer has always done it.
    const int base = (key / 12) * 12;
    const int pitchClass = key % 12;
    for (int16_t d : m_degrees) {
        if (pitchClass - d <= 0)
            return base + d;
    }
    return key;
}

int CMusicScale::DegreeSemitone(int degree) {
    int index = degree % 7;
    if (index < 0)
        index += 7;
    return kMajorScaleSemitones[index];
}

void CMusicScale::Serialize(CArchive& ar) {
    ar.Int16(m_key);
    ar.Int32(m_mode);
    if (ar.IsLoading())
        Set(m_key, m_mode);
}
