/*
 * Keeps the edited limits apart from the auto-graph, so editing changes nothing until Store copies
 * them back clamped into the graph's range.
 */
#include "ui/properties/AutoGraphLimits.h"

#include <algorithm>

// The rows get the range truncated to whole numbers, while Store clamps against the unrounded
// range.
CAutoGraphLimits::CAutoGraphLimits(const CAutoGraph& graph)
    : m_rangeLow(static_cast<int>(graph.m_rangeLow)),
      m_rangeHigh(static_cast<int>(graph.m_rangeHigh)), m_graphLow(graph.m_rangeLow),
      m_graphHigh(graph.m_rangeHigh), m_lower(graph.m_lowerLimit), m_upper(graph.m_upperLimit) {}

void CAutoGraphLimits::SetLower(double value) {
    m_lower = value;
    if (m_lower > m_upper)
        m_upper = m_lower;
}

void CAutoGraphLimits::SetUpper(double value) {
    m_upper = value;
    if (m_upper < m_lower)
        m_lower = m_upper;
}

void CAutoGraphLimits::Store(CAutoGraph& graph) const {
    graph.m_lowerLimit = std::max(m_lower, m_graphLow);
    graph.m_upperLimit = std::min(m_upper, m_graphHigh);
}
