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
    double CycleFrequencyAtFrame(uint32_t p) const noexcept override;

private:
    CGraph* m_graph = nullptr;
};
