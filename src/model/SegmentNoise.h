#pragma once
// A noise segment: brown, pink or white noise with smoothing and a band filter.

#include "model/Segment.h"

class CSegmentNoise : public CSegment {
public:
    CSegmentNoise();
    void Serialize(CArchive& ar) override;
    void SetDefaults() override;
    void CopyFrom(const CSegment& other) override;
    SegmentKind GetKind() const override { return SegmentKind::Noise; }

    int32_t m_noiseType = 1; // 0 "Brown noise", 1 "Pink noise", 2 "White noise"
    CSmartProperty m_smoothness;
    CSmartProperty m_filter;
    CSmartProperty m_frequency;
    CSmartProperty m_sharpness;
    int32_t m_tuneToMusic = 0; // not stored in current files

protected:
    void ListKindGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property,
                        int& found) override;
};
