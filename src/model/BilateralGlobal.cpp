/*
 * Maps the session bilateral graph to a rate and caches the cycle sine per frame for the segments
 * that follow the session.
 */
#include "model/BilateralGlobal.h"

#include "model/Graph.h"

#include <cmath>

double CBilateralGlobal::RateAt(double x) const noexcept {
    double level = m_graph ? m_graph->Evaluate(x) : 0.0;
    // Level 0 gives 1 CPM and level 1 gives 1200; a missing graph gives 1.
    return level * 1199.0 + 1.0;
}

double CBilateralGlobal::CycleFrequencyAtFrame(uint64_t p) const noexcept {
    return RateAt(static_cast<double>(p) / m_sessionFrames) / 60.0;
}

double CBilateralGlobal::CycleSine(uint64_t position, const CycleState& cycle) noexcept {
    // Indexed by the low ten bits of the frame; an entry counts only if the frame and the cycle
    // both match.
    SineMemo& m = m_memo[position & (kMemoSize - 1)];
    if (m.position != position || m.cycleStart != cycle.cycleStart || m.period != cycle.period) {
        m.value = ::CycleSine(position, cycle);
        m.position = position;
        m.cycleStart = cycle.cycleStart;
        m.period = cycle.period;
    }
    return m.value;
}
