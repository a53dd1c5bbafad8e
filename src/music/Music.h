#pragma once
// The generated music of a music segment: parameters, orchestra and pattern, stored with the
// segment and changed in place while it plays.

#include "music/MusicChord.h"
#include "music/MusicParams.h"
#include "music/MusicPattern.h"
#include "music/MusicPerformer.h"

#include <cstdint>
#include <vector>

class CArchive;
class MidiSynth;

/// The music held by value in a music segment. Its performers and phrases link back to
/// m_params, so a CMusic is never copied or moved implicitly: use CopyFrom, which keeps the
/// links pointing at the copy's own parameters. Used on the user interface thread, and by the
/// mixer thread while the segment plays.
class CMusic {
public:
    /// Melodic performers plus the five drum performers: the most performers that take part in
    /// playback after a music has been read.
    static constexpr int32_t kDrumPerformers = 5;
    static constexpr int32_t kMaxPlayingPerformers = CMusicParams::kMaxPerformers + kDrumPerformers;

    CMusic();
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;

    /// Copies parameters, performers, pattern, performer count and the synthesizer link, then
    /// links the copied performers and phrases to this music's parameters.
    void CopyFrom(const CMusic& other);
    /// Stores or loads performer count, parameters, performers (int32 count + each) and pattern.
    /// Loading lowers the performer limit to 127, sets the performer count to the number of
    /// performers read (at most kMaxPlayingPerformers) and relinks everything to m_params.
    void Serialize(CArchive& ar);
    /// Points the pattern, its phrases and every performer (and its phrases) at m_params.
    void LinkParams();

    // Stored.
    /// Performers taking part in playback: the first m_performerCount of m_performers.
    int32_t m_performerCount = 0;
    CMusicParams m_params;
    std::vector<CMusicPerformer> m_performers;
    CMusicPattern m_pattern;

    // Runtime (not stored).
    MidiSynth* m_synth = nullptr;
    /// The sounding chord; its length counts the beats left.
    CMusicChord m_chord;
    int m_sampleRate = 44100;
    /// Position in beats since the playback start.
    double m_beat = 0.0;
    bool m_phraseEnded = false;
    bool m_patternMoved = false;
    /// Working phrase of the performer fitting, kept so that playback reuses its storage.
    CMusicPhrase m_scratch;
};
