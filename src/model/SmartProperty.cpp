/*
 * Keeps one bounded setting. Init fixes its name, unit, format and bounds and starts it at the
 * midpoint, and SetValue pins a fixed value. ValueAtSlow serves the graph and auto-graph modes and
 * clamps every result to the bounds. Serialize stores mode, bounds, value and both graphs; name,
 * unit and precise come only from Init.
 */
#include "model/SmartProperty.h"

#include "model/Archive.h"

#include <cstdio>

void CSmartProperty::Init(PropertyMode mode, const std::string& name, const std::string& unit,
                          bool precise, double minimum, double maximum) {
    m_mode = static_cast<int32_t>(mode);
    m_name = name;
    m_unit = unit;
    m_precise = precise;
    m_minimum = minimum;
    m_maximum = maximum;
    m_autoGraph.m_rangeLow = minimum;
    m_autoGraph.m_rangeHigh = maximum;
    m_autoGraph.m_lowerLimit = minimum;
    m_autoGraph.m_upperLimit = maximum;
    // Bounds 0 and 10 give a starting value of 5.
    m_value = (minimum + maximum) / 2.0;
}

void CSmartProperty::SetValue(double v) {
    m_value = v;
    m_mode = static_cast<int32_t>(PropertyMode::Value);
    // The graph takes the value's normalised level: 5 within 0..10 becomes 0.5 + 0.0001 = 0.5001.
    m_graph.SetFlat((v - m_minimum) / (m_maximum - m_minimum) + 0.0001);
}

double CSmartProperty::ValueAtSlow(double x) noexcept {
    double result;
    switch (static_cast<PropertyMode>(m_mode)) {
    case PropertyMode::Value:
        result = m_value;
        break;
    case PropertyMode::Graph:
        result = m_graph.Evaluate(x) * (m_maximum - m_minimum) + m_minimum;
        break;
    case PropertyMode::AutoGraph:
        result = m_autoGraph.Next();
        break;
    // An unknown stored mode yields 0, which the clamp below then moves into the bounds, so a
    // minimum of 20 gives 20.
    default:
        result = 0.0;
        break;
    }
    if (result < m_minimum)
        result = m_minimum;
    if (result > m_maximum)
        result = m_maximum;
    return result;
}

// Only the bounds change; the value and the auto-graph limits stay as they are, and reads clamp to
// the new bounds.
void CSmartProperty::SetRange(double minimum, double maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

void CSmartProperty::CopyFrom(const CSmartProperty& other) {
    if (this == &other)
        return;
    m_mode = other.m_mode;
    m_minimum = other.m_minimum;
    m_maximum = other.m_maximum;
    m_value = other.m_value;
    m_graph.CopyFrom(other.m_graph);
    m_autoGraph.CopyFrom(other.m_autoGraph);
}

std::string CSmartProperty::FormatValue(double v) const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, m_precise ? "%4.4f" : "%.0f", v);
    return buffer;
}

void CSmartProperty::Serialize(CArchive& ar) {
    ar.Int32(m_mode);
    ar.Double(m_minimum);
    ar.Double(m_maximum);
    ar.Double(m_value);
    m_graph.Serialize(ar);
    m_autoGraph.Serialize(ar);
}
