#pragma once
// An external audio segment: one sound file, played once or looped, with trims.

#include "model/Segment.h"

class CSegmentMusicExt : public CSegment {
public:
    void Serialize(CArchive& ar) override;
    void SetDefaults() override;
    void CopyFrom(const CSegment& other) override;
    SegmentKind GetKind() const override { return SegmentKind::ExternalAudio; }
    void UpdateMedia(int sessionSeconds, int sampleRate) override;

    std::string m_path;
    int32_t m_loopMode = 0; // 0 "Play once", 1 "Simple loop", 2 "Smooth loop"
    std::string m_script;
};

const char* LoopModeName(int index);
