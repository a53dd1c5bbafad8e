/*
 * Builds the list of graphs the selector offers. Three session entries come first, each made from
 * one of the document's volume, entrainment and bilateral graphs with a fixed range and unit.
 * After them comes one entry per graph the segment lists, each keeping its owning segment. IndexOf
 * finds an entry by graph pointer, and InitialSelection maps a segment-graph index to a list
 * position past the session entries.
 */
#include "ui/graph/GraphList.h"

#include "model/VarnuDoc.h"

namespace {

GraphListEntry SessionEntry(CGraph& graph, const char* title, const char* unit, double minimum,
                            double maximum, bool precise) {
    GraphListEntry e;
    e.session = true;
    e.info.name = title;
    e.info.graph = &graph;
    e.info.minimum = minimum;
    e.info.maximum = maximum;
    e.info.unit = unit;
    e.info.precise = precise;
    // Session graphs span the whole session (fractions 0 to 1); segment entries ignore these
    // fields because RangeStart and RangeEnd read the segment's live bounds.
    e.info.start = 0.0;
    e.info.end = 1.0;
    // For example "Session Volume" with unit "%" gives the selector text "Session Volume (%)".
    e.selectorText = std::string(title) + " (" + unit + ")";
    return e;
}

} // namespace

void CGraphList::Fill(CVarnuDoc& doc, CSegment* segment) {
    m_entries.clear();
    m_entries.push_back(SessionEntry(doc.m_volumeGraph, "Session Volume", "%", 0, 200, false));
    m_entries.push_back(
        SessionEntry(doc.m_entrainmentGraph, "Brainwave Entrainment", "Hz", 0.1, 100, true));
    m_entries.push_back(
        SessionEntry(doc.m_bilateralGraph, "Bilateral Sound", "CPM", 1, 1200, false));
    if (!segment)
        return;
    std::vector<CGraphInfo> graphs;
    segment->ListGraphs(graphs, nullptr);
    for (CGraphInfo& info : graphs) {
        GraphListEntry e;
        // The selector text is built from info.name before info is moved into the entry; reversing
        // these two lines would read a moved-from name.
        e.selectorText = "-- " + info.name;
        e.info = std::move(info);
        e.segment = segment;
        m_entries.push_back(std::move(e));
    }
}

int CGraphList::IndexOf(const CGraph* graph) const {
    for (int i = 0; i < Count(); ++i)
        if (m_entries[i].info.graph == graph)
            return i;
    return -1;
}

int CGraphList::InitialSelection(int index) const {
    // With 3 session graphs and 2 segment graphs (Count 5), index 1 gives 3 + 1 = 4. Index 5 fails
    // the bound and falls back to 3. With no segment graphs the result is 0.
    if (index >= 0 && kSessionCount + index < Count())
        return kSessionCount + index;
    return Count() > kSessionCount ? kSessionCount : 0;
}
