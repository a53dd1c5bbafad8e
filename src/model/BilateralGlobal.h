#pragma once
// Session-wide bilateral sound: refers to the session's "Bilateral Sound" graph and turns its
// level into an alternation rate (1..1200 cycles per minute).

class CArchive;
class CGraph;

class CBilateralGlobal {
public:
    virtual ~CBilateralGlobal() = default;
    /// Stores nothing: the graph is stored by the session.
    virtual void Serialize(CArchive&) {}

    void SetGraph(CGraph* graph) { m_graph = graph; }
    CGraph* GetGraph() const { return m_graph; }
    /// Rate in cycles per minute at session position x (0..1).
    double RateAt(double x) const noexcept;

private:
    CGraph* m_graph = nullptr;
};
