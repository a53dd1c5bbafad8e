#pragma once
// Session-wide brainwave entrainment: refers to the session's "Brainwave Entrainment" graph and
// turns its level into a beat frequency (0.1..100 Hz). The rendering thread keeps its cycle
// state here while a session plays.

#include "model/SessionCycle.h"

class CArchive;
class CGraph;

class CBrainwavesGlobal : public CSessionCycle {
public:
    /// Stores nothing: the graph is stored by the session.
    virtual void Serialize(CArchive&) {}

    void SetGraph(CGraph* graph) { m_graph = graph; }
    CGraph* GetGraph() const { return m_graph; }
    /// Beat frequency in Hz at session position x (0..1), at least 0.1.
    double FrequencyAt(double x) const noexcept;
    double CycleFrequencyAtFrame(uint64_t p) const noexcept override;
    /// Entrainment frequency at the current position, at least 0.1 Hz.
    double CurrentValue() const noexcept;

private:
    CGraph* m_graph = nullptr;
};
