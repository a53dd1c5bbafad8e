#pragma once
// The pattern of a composed music: the stored phrases and the phrase currently playing.

#include "music/MusicPhrase.h"

#include <cstddef>
#include <vector>

class CArchive;
class CMusicParams;

/// Stored phrases plus the current (re-varied) phrase. Used by whichever thread owns the music
/// that holds it.
class CMusicPattern {
public:
    /// An empty phrase count and an empty current phrase.
    static constexpr size_t kMinEncodedBytes = 4 + CMusicPhrase::kMinEncodedBytes;

    void CopyFrom(const CMusicPattern& other) { *this = other; }
    /// Stores or loads the phrases (int32 count + each) and the current phrase.
    void Serialize(CArchive& ar);
    /// Points this pattern and all its phrases at `params`.
    void LinkParams(CMusicParams* params);

    // Stored.
    std::vector<CMusicPhrase> m_phrases;
    CMusicPhrase m_current;

    // Runtime.
    CMusicParams* m_params = nullptr;
    /// Index of the stored phrase in use.
    int m_phraseIndex = 0;
    /// Plays of that phrase so far.
    int m_playCount = 0;
};
