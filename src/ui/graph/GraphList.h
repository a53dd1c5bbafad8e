#pragma once
// The graphs the graph pane offers in its selector: the three session graphs of the document
// first, then the graph-mode properties of the selected segment. Entries point at graphs owned
// by the document and its segments; the pane rebuilds the list whenever the selection, the
// segment list or the session changes. UI thread only.

#include "model/Segment.h"

#include <string>
#include <vector>

class CVarnuDoc;

/// One graph the pane can show.
struct GraphListEntry {
    CGraphInfo info;          // graph, range of values, unit, precise flag; info.name is the title
    bool session = false;     // one of the three session graphs
    std::string selectorText; // text in the selector
    CSegment* segment = nullptr; // the segment owning the graph (nullptr for session graphs)

    /// The part of the session the graph spans (a segment's current start and end).
    double RangeStart() const { return segment ? segment->m_start : info.start; }
    double RangeEnd() const { return segment ? segment->m_end : info.end; }
};

class CGraphList {
public:
    /// Number of session graphs, always the first entries.
    static constexpr int kSessionCount = 3;

    /// Session graphs only.
    void Fill(CVarnuDoc& doc) { Fill(doc, nullptr); }
    /// Session graphs, then `segment`'s graph-mode properties (when not null).
    void Fill(CVarnuDoc& doc, CSegment* segment);
    void Clear() { m_entries.clear(); }

    int Count() const { return static_cast<int>(m_entries.size()); }
    const GraphListEntry& Entry(int index) const { return m_entries.at(index); }
    const std::vector<GraphListEntry>& Entries() const { return m_entries; }
    /// The index of the entry editing `graph`, or -1.
    int IndexOf(const CGraph* graph) const;
    /// The entry to select after filling: entry 3 + `index` when it exists, otherwise the first
    /// segment graph when there is one, otherwise "Session Volume" (0).
    int InitialSelection(int index) const;

private:
    std::vector<GraphListEntry> m_entries;
};
