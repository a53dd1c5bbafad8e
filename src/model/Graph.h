#pragma once
// An automation curve over a normalised span (0..1), made of editable points and drawn either
// as straight lines or as a smoothed curve rebuilt from the points after every change.
// Evaluate may be called from the mixer thread while the UI thread edits: every access to the
// point and curve arrays holds the graph's own lock.

#include <cstdint>
#include <mutex>
#include <vector>

class CArchive;

/// One graph point: normalised position x and level y.
struct CDPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const CDPoint&) const = default;
};

class CGraph {
public:
    /// The most points the graph pane lets a graph grow to.
    static constexpr int kMaxPoints = 251;

    CGraph();
    CGraph(const CGraph& other);
    CGraph& operator=(const CGraph& other);
    virtual ~CGraph() = default;

    virtual void Serialize(CArchive& ar);

    void Reset();
    void SetFlat(double level);
    int GetPointCount() const;
    /// Leaves `out` untouched when `index` is out of range.
    void GetPoint(int index, CDPoint& out) const;
    std::vector<CDPoint> GetPoints() const;
    void SetPoint(int index, const CDPoint& point);
    void MovePoint(int index, double x, double y);
    void InsertPoint(const CDPoint& point);
    void RemovePoint(int index);
    void SetCurved(bool curved);
    bool IsCurved() const;
    void CopyFrom(const CGraph& other);
    /// Level at x: 0 outside 0..1; on the smoothed curve when curved with more than two points.
    double Evaluate(double x) const noexcept;
    void RebuildCurve();

    // Whole-graph operations of the graph pane.
    void FlattenToAverage();
    void Invert();
    void ThinOut();
    void Mirror();
    /// Refused (returns false) when twice the point count exceeds 250.
    bool AddRandomMidpoints();
    /// Replaces all points at once (used by loading and by tests); rebuilds the curve.
    void SetPoints(const std::vector<CDPoint>& points);
    /// Smoothed points (for drawing); empty unless curved with more than two points.
    std::vector<CDPoint> GetCurve() const;

private:
    void RebuildCurveLocked();

    int32_t m_curved = 0; // stored as read, so odd flag values survive a round trip
    std::vector<CDPoint> m_points;
    std::vector<CDPoint> m_curve;
    mutable std::mutex m_lock;
};
