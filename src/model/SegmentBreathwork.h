#pragma once
// A breathwork segment: a breathing pattern with spoken cues, breathing sound and heartbeat.

#include "model/Segment.h"

class CSegmentBreathwork : public CSegment {
public:
    static constexpr int kPatternCount = 10;

    CSegmentBreathwork();
    void Serialize(CArchive& ar) override;
    void SetDefaults() override;
    void CopyFrom(const CSegment& other) override;
    SegmentKind GetKind() const override { return SegmentKind::Breathwork; }

    int32_t m_pattern = 0;
    CSmartProperty m_cycle;
    int32_t m_voiceChoice = 0; // 0 "Male Voice", 1 "Female Voice", 2 "My Voice"
    CSmartProperty m_voice;
    CSmartProperty m_breathing;
    CSmartProperty m_heartbeatLevel;
    CSmartProperty m_heartbeatRate;

protected:
    void ListKindGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property,
                        int& found) override;
};

/// "Pattern 1 : 0 : 1 : 0  In and Out" .. "Pattern 1 : 1 : 1 : 1  Square Breath".
const char* BreathPatternName(int index);
/// "Male Voice", "Female Voice", "My Voice".
const char* BreathVoiceName(int index);
