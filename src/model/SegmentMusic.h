#pragma once
// A music segment: composition and live settings, and the composed music itself, which the
// music generator writes and playback changes in place.

#include "model/Segment.h"
#include "music/Music.h"

#include <functional>

class CSegmentMusic : public CSegment {
public:
    /// Composes new material for a segment; installed by the music generator.
    using Composer = std::function<void(CSegmentMusic&)>;

    CSegmentMusic();
    void Serialize(CArchive& ar) override;
    void SetDefaults() override;
    void CopyFrom(const CSegment& other) override;
    SegmentKind GetKind() const override { return SegmentKind::Music; }

    /// Composes the music again with the installed composer (nothing when none is installed).
    void ComposeMusic();
    static void SetComposer(Composer composer);

    int32_t m_drumKit = 0;
    int32_t m_panMode = 0;
    int32_t m_phraseMode = 0;
    int32_t m_phraseLength = 2; // bars per phrase = 2 to this power
    CSmartProperty m_phrases;
    CSmartProperty m_repetitions;
    CSmartProperty m_improvisation;
    CSmartProperty m_intervals;
    CSmartProperty m_density;
    CSmartProperty m_harmony;
    CSmartProperty m_melody;
    CSmartProperty m_percussions;
    CSmartProperty m_drums;
    CSmartProperty m_ambience;
    CSmartProperty m_performers;
    CSmartProperty m_tempo;
    CMusic m_music;

protected:
    void ListKindGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property,
                        int& found) override;
};
