#pragma once
// The segments of one track, owned and kept in order of start (ties: the later-added first).
// UI thread edits; the rendering thread reads the segments it was handed.

#include "model/Segment.h"

#include <memory>
#include <utility>
#include <vector>

class CArchive;

class CSegments {
public:
    CSegments() = default;
    CSegments(const CSegments&) = delete;
    CSegments& operator=(const CSegments&) = delete;
    virtual ~CSegments();

    virtual void Serialize(CArchive& ar);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    CSegment* Get(int index) const;
    int IndexOf(const CSegment* segment) const;
    /// Inserts before the first segment starting at or after it; returns its index.
    int AddSegment(std::unique_ptr<CSegment> segment);
    /// Removes the segment (calling OnRemove) and deletes it.
    void RemoveSegment(int index);
    /// Takes the segment out of the list without deleting it.
    std::unique_ptr<CSegment> Detach(int index);
    void Clear();
    void CopyFrom(const CSegments& other);

    /// The span (low, high) that segment `index` may occupy on its track.
    std::pair<double, double> GetMoveLimits(int index, int sessionSeconds) const;
    /// Sets the end of a segment with a media length so that it spans that length.
    void FitToMediaLength(int index, int sessionSeconds);

private:
    std::vector<std::unique_ptr<CSegment>> m_items;
};
