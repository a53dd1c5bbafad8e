#pragma once
// A nature segment: background sound files changing every few minutes with cross-fades.

#include "model/Segment.h"

class CSegmentNatureBG : public CSegment {
public:
    CSegmentNatureBG();
    void Serialize(CArchive& ar) override;
    void SetDefaults() override;
    void CopyFrom(const CSegment& other) override;
    SegmentKind GetKind() const override { return SegmentKind::Nature; }

    std::vector<CFileEntry> m_files;
    bool m_random = true; // "Random list of sounds" / "Order list of sounds"
    CSmartProperty m_change;
    CSmartProperty m_transition;
};
