/*
 * Drives a bounded random walk. StartAutoGraph sets the step length and picks a random first
 * target. Each Next call then moves one evaluation along a straight line toward the current
 * target, and at each step end it picks a new target up or down from the old one. The walk level
 * stays in 0..1 and is mapped onto the lower..upper limits; CopyFrom and Serialize touch only the
 * stored settings.
 */
#include "model/AutoGraph.h"

#include "model/Archive.h"
#include "model/Random.h"

#include <algorithm>

void CAutoGraph::StartAutoGraph(uint32_t stepLength) {
    m_stepLength = stepLength;
    RandomReseedFromTime();
    m_toLevel = RandomUnit();
    // Setting the counter to the step length makes the first Next begin a step at once, starting
    // from this random level.
    m_stepCounter = stepLength;
}

double CAutoGraph::Next() noexcept {
    m_stepCounter = m_stepCounter + 1;
    if (m_stepCounter >= m_stepLength) {
        m_fromLevel = m_toLevel;
        // Change rate 0 gives the widest move, 0.25; the default rate 3 gives 0.145.
        double amplitude = (1.0 - m_changeRate / 7.0) * 0.245 + 0.005;
        double c = RandomUnit() * amplitude;
        double d = RandomUnit();
        m_stepCounter = 0;
        m_toLevel = std::clamp(m_fromLevel + (d >= 0.5 ? c : -c), 0.0, 1.0);
    }
    double level = m_fromLevel;
    // The counter runs 0..stepLength-1 within a step; with length 4 the level is from, then 1/3
    // and 2/3 of the way, then to.
    if (m_stepLength > 1)
        level = m_fromLevel + (m_toLevel - m_fromLevel) * m_stepCounter / (m_stepLength - 1);
    return m_lowerLimit + (m_upperLimit - m_lowerLimit) * level;
}

void CAutoGraph::CopyFrom(const CAutoGraph& other) {
    m_rangeLow = other.m_rangeLow;
    m_rangeHigh = other.m_rangeHigh;
    m_lowerLimit = other.m_lowerLimit;
    m_upperLimit = other.m_upperLimit;
    m_changeRate = other.m_changeRate;
}

void CAutoGraph::Serialize(CArchive& ar) {
    ar.Double(m_rangeLow);
    ar.Double(m_rangeHigh);
    ar.Double(m_lowerLimit);
    ar.Double(m_upperLimit);
    ar.Int32(m_changeRate);
}

const char* ChangeRateName(int index) {
    static const char* const kNames[CAutoGraph::kChangeRates] = {
        "Fastest change rate", "Faster change rate", "Fast change rate", "Moderate change rate",
        "Slow change rate",    "Slower change rate", "Slowest change rate"};
    if (index < 0 || index >= CAutoGraph::kChangeRates)
        return "";
    return kNames[index];
}
