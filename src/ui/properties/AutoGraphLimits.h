#pragma once
// The two limits of the auto-graph dialog while they are edited: whole numbers inside the
// auto-graph's range, each dragging the other along when they would cross, stored back into
// the auto-graph only on OK. Any thread.

#include "model/AutoGraph.h"

class CAutoGraphLimits {
public:
    explicit CAutoGraphLimits(const CAutoGraph& graph);

    /// The rows' range: [int(rangeLow), int(rangeHigh)].
    int RangeLow() const { return m_rangeLow; }
    int RangeHigh() const { return m_rangeHigh; }
    double Lower() const { return m_lower; }
    double Upper() const { return m_upper; }

    /// "Lower limit" changed; a lower limit above the upper one raises the upper limit.
    void SetLower(double value);
    /// "Upper limit" changed; an upper limit below the lower one lowers the lower limit.
    void SetUpper(double value);
    /// OK: lowerLimit = max(lower, rangeLow), upperLimit = min(upper, rangeHigh).
    void Store(CAutoGraph& graph) const;

private:
    int m_rangeLow;
    int m_rangeHigh;
    double m_graphLow;
    double m_graphHigh;
    double m_lower;
    double m_upper;
};
