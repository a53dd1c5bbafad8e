#pragma once
// Session-wide bilateral sound: refers to the session's "Bilateral Sound" graph and turns its
// level into an alternation rate (1..1200 cycles per minute). The rendering thread keeps its
// cycle state here while a session plays.

#include "model/SessionCycle.h"

class CArchive;
class CGraph;

class CBilateralGlobal : public CSessionCycle {
public:
    /// Stores nothing: the graph is stored by the session.
    virtual void Serialize(CArchive&) {}

    void SetGraph(CGraph* graph) { m_graph = graph; }
    CGraph* GetGraph() const { return m_graph; }
    /// Rate in cycles per minute at session position x (0..1).
    double RateAt(double x) const noexcept;
    /// Cycles per second at frame p.
    double CycleFrequencyAtFrame(uint64_t p) const noexcept override;

    /// sin(2 pi (position - cycleStart) / period) for `cycle`, the session's cycle as a segment
    /// sees it at frame `position`. Every segment that follows the session asks for the same
    /// frames, so the value is remembered per frame (for the same cycle) and computed once.
    /// Rendering thread.
    double CycleSine(uint64_t position, const CycleState& cycle) noexcept;

private:
    struct SineMemo {
        double cycleStart = -1.0;
        double period = 0.0;
        double value = 0.0;
        uint64_t position = 0;
    };
    static constexpr uint64_t kMemoSize = 1024; // a power of two above an export block

    CGraph* m_graph = nullptr;
    SineMemo m_memo[kMemoSize];
};
