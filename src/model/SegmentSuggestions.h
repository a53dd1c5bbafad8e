#pragma once
// A voice segment: spoken suggestion files played in list or random order with a gap between.

#include "model/Segment.h"

class CSegmentSuggestions : public CSegment {
public:
    CSegmentSuggestions();
    void Serialize(CArchive& ar) override;
    void SetDefaults() override;
    void CopyFrom(const CSegment& other) override;
    SegmentKind GetKind() const override { return SegmentKind::Voice; }
    /// Media length = whole gaps + the files' total length, for a list in order.
    void UpdateMedia(int sessionSeconds, int sampleRate) override;

    std::vector<CFileEntry> m_files;
    int32_t m_order = 0; // 0 "Order list of files", 1 "Random list of files"
    CSmartProperty m_gap;
    std::string m_script;
};
