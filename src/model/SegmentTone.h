#pragma once
// A tone segment: a carrier with overtones; its binaural beat detunes the carriers.

#include "model/Segment.h"

class CSegmentTone : public CSegment {
public:
    CSegmentTone();
    void Serialize(CArchive& ar) override;
    void SetDefaults() override;
    void CopyFrom(const CSegment& other) override;
    SegmentKind GetKind() const override { return SegmentKind::Tone; }

    CSmartProperty m_carrier;
    CSmartProperty m_overtones;
    int32_t m_tuneToMusic = 0; // not stored in current files

protected:
    void ListKindGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property,
                        int& found) override;
};
