#pragma once
// Settings and run-time state of a bounded random walk: a property in auto-graph mode drifts by
// itself between a lower and an upper limit, in straight lines between random levels. The
// settings are edited on the UI thread; Start and Next run on the rendering thread only.

#include <cstdint>

class CArchive;

class CAutoGraph {
public:
    static constexpr int kChangeRates = 7;

    virtual ~CAutoGraph() = default;
    virtual void Serialize(CArchive& ar);

    /// Starts the walk with `stepLength` evaluations per step (reseeds the shared generator).
    void StartAutoGraph(uint32_t stepLength);
    /// Advances the walk by one evaluation and returns the value in the property's units.
    double Next() noexcept;
    /// Copies the stored settings (not the run-time walk).
    void CopyFrom(const CAutoGraph& other);

    // Stored settings.
    double m_rangeLow = 0.0;
    double m_rangeHigh = 1.0;
    double m_lowerLimit = 0.0;
    double m_upperLimit = 1.0;
    int32_t m_changeRate = 3;

    // Run-time state.
    uint32_t m_stepCounter = 0;
    uint32_t m_stepLength = 0;
    double m_fromLevel = 0.0;
    double m_toLevel = 0.0;
};

/// The change-rate names in index order ("Fastest change rate" .. "Slowest change rate").
const char* ChangeRateName(int index);
