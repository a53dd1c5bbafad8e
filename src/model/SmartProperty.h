#pragma once
// One named, bounded setting with a unit, whose value is fixed, read from its own graph, or
// produced by its own auto-graph. ValueAt is called per sample by the rendering thread while the
// UI thread may edit; the graph guards itself, the other fields are read without locks.

#include "model/AutoGraph.h"
#include "model/Graph.h"

#include <bit>
#include <cstdint>
#include <string>

class CArchive;

enum class PropertyMode : int32_t { Value = 0, Graph = 1, AutoGraph = 2 };

class CSmartProperty {
public:
    CSmartProperty() = default;
    CSmartProperty(const CSmartProperty&) = delete;
    CSmartProperty& operator=(const CSmartProperty&) = delete;
    virtual ~CSmartProperty() = default;

    virtual void Serialize(CArchive& ar);

    void Init(PropertyMode mode, const std::string& name, const std::string& unit, bool precise,
              double minimum, double maximum);
    /// Fixed value `v`; switches to Value mode and flattens the graph just above v's level.
    void SetValue(double v);
    /// The value at normalised position x, clamped to the bounds. Advances an auto-graph.
    double ValueAt(double x) noexcept {
        if (m_mode == static_cast<int32_t>(PropertyMode::Value))
            return FixedValue();
        return ValueAtSlow(x);
    }
    /// ValueAt(position()), for the rendering thread: `position` is only called when the mode
    /// needs a position.
    template <class Position> double ValueFor(Position&& position) noexcept {
        if (m_mode == static_cast<int32_t>(PropertyMode::Value))
            return FixedValue();
        return ValueAtSlow(position());
    }
    /// ValueFor(position) / 100.0; the quotient is remembered for the last value, since most
    /// properties hold still for long stretches.
    template <class Position> double PercentAt(Position&& position) noexcept {
        const double v = ValueFor(position);
        const auto bits = std::bit_cast<uint64_t>(v);
        if (bits != m_percentOf) {
            m_percentOf = bits;
            m_percent = v / 100.0;
        }
        return m_percent;
    }
    void SetRange(double minimum, double maximum);
    /// Copies mode, bounds, value, graph and auto-graph; not name, unit or precise.
    void CopyFrom(const CSmartProperty& other);
    void StartAutoGraph(uint32_t stepLength) { m_autoGraph.StartAutoGraph(stepLength); }

    PropertyMode GetMode() const { return static_cast<PropertyMode>(m_mode); }
    void SetMode(PropertyMode mode) { m_mode = static_cast<int32_t>(mode); }
    /// Value with the display format of the property ("%4.4f" or "%.0f").
    std::string FormatValue(double v) const;

    int32_t m_mode = 0; // PropertyMode, kept as stored
    double m_value = 0.0;
    CGraph m_graph;
    CAutoGraph m_autoGraph;
    std::string m_name;
    std::string m_unit;
    bool m_precise = false;
    double m_minimum = 0.0;
    double m_maximum = 1.0;

private:
    double FixedValue() const noexcept {
        double v = m_value;
        if (v < m_minimum)
            v = m_minimum;
        if (v > m_maximum)
            v = m_maximum;
        return v;
    }
    double ValueAtSlow(double x) noexcept;

    uint64_t m_percentOf = 0; // the bits of the value m_percent was worked out for (0.0)
    double m_percent = 0.0;
};
