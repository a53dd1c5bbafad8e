/*
 * Keeps a piecewise-linear level curve over 0..1 as points sorted by x, whose first and last
 * points stay in place on moves and removals. When curving is on and there are more than two
 * points, a smoothed copy is rebuilt after each edit, and Evaluate reads that copy instead. A
 * mutex guards the points and the curve: public methods lock it, and RebuildCurveLocked expects it
 * held. ThinOut and AddRandomMidpoints call the locking single-point methods one at a time.
 */
#include "model/Graph.h"

#include "model/Archive.h"
#include "model/Random.h"

#include <algorithm>
#include <cmath>

// A new graph is flat at 0.5, the same fallback Serialize uses; Reset makes it flat at 0 instead.
CGraph::CGraph() { m_points = {{0.0, 0.5}, {1.0, 0.5}}; }

CGraph::CGraph(const CGraph& other) { CopyFrom(other); }

CGraph& CGraph::operator=(const CGraph& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CGraph::Reset() {
    std::lock_guard lock(m_lock);
    m_points = {{0.0, 0.0}, {1.0, 0.0}};
    m_curved = 0;
    m_curve.clear();
}

void CGraph::SetFlat(double level) {
    Reset();
    std::lock_guard lock(m_lock);
    m_points = {{0.0, level}, {1.0, level}};
    RebuildCurveLocked();
}

int CGraph::GetPointCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_points.size());
}

void CGraph::GetPoint(int index, CDPoint& out) const {
    std::lock_guard lock(m_lock);
    if (index >= 0 && index < static_cast<int>(m_points.size()))
        out = m_points[index];
}

std::vector<CDPoint> CGraph::GetPoints() const {
    std::lock_guard lock(m_lock);
    return m_points;
}

std::vector<CDPoint> CGraph::GetCurve() const {
    std::lock_guard lock(m_lock);
    if (!m_curved || m_points.size() <= 2)
        return {};
    return m_curve;
}

void CGraph::SetPoint(int index, const CDPoint& point) {
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return;
    m_points[index] = point;
    RebuildCurveLocked();
}

void CGraph::MovePoint(int index, double x, double y) {
    std::lock_guard lock(m_lock);
    int count = static_cast<int>(m_points.size());
    if (index < 0 || index >= count)
        return;
    CDPoint& p = m_points[index];
    // End points keep their x; an inner point's x is clamped between its neighbours, so this move
    // keeps the points sorted.
    if (index != 0 && index != count - 1) {
        double lo = m_points[index - 1].x;
        double hi = m_points[index + 1].x;
        p.x = std::min(std::max(x, lo), hi);
    }
    p.y = y;
    RebuildCurveLocked();
}

void CGraph::InsertPoint(const CDPoint& point) {
    std::lock_guard lock(m_lock);
    size_t at = m_points.size();
    // Inserts before the first point, past index 0, whose x is larger, so a point with an equal x
    // goes after the existing one.
    for (size_t i = 1; i < m_points.size(); ++i) {
        if (m_points[i].x > point.x) {
            at = i;
            break;
        }
    }
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(at), point);
    RebuildCurveLocked();
}

void CGraph::RemovePoint(int index) {
    std::lock_guard lock(m_lock);
    int count = static_cast<int>(m_points.size());
    // The end points are never removed; dropping to two points also turns curving off.
    if (index <= 0 || index >= count - 1)
        return;
    m_points.erase(m_points.begin() + index);
    if (m_points.size() == 2) {
        m_curved = 0;
        m_curve.clear();
    }
    RebuildCurveLocked();
}

void CGraph::SetCurved(bool curved) {
    std::lock_guard lock(m_lock);
    m_curved = curved ? 1 : 0;
    RebuildCurveLocked();
}

bool CGraph::IsCurved() const {
    std::lock_guard lock(m_lock);
    return m_curved != 0;
}

void CGraph::CopyFrom(const CGraph& other) {
    if (this == &other)
        return;
    int32_t curved;
    std::vector<CDPoint> points;
    {
        std::lock_guard lock(other.m_lock);
        curved = other.m_curved;
        points = other.m_points;
    }
    std::lock_guard lock(m_lock);
    m_curved = curved;
    m_points = std::move(points);
    RebuildCurveLocked();
}

void CGraph::SetPoints(const std::vector<CDPoint>& points) {
    std::lock_guard lock(m_lock);
    m_points = points;
    RebuildCurveLocked();
}

double CGraph::Evaluate(double x) const noexcept {
    if (x < 0.0 || x > 1.0)
        return 0.0;
    std::lock_guard lock(m_lock);
    const std::vector<CDPoint>& pts = (m_curved && m_points.size() > 2) ? m_curve : m_points;
    size_t n = pts.size();
    if (n == 0)
        return 0.0;
    if (n == 1)
        return pts[0].y;
    // Finds the first point at or to the right of x and interpolates from the point before it:
    // with points (0,0), (0.5,1), (1,0), x = 0.25 gives 0.5.
    size_t j = 1;
    for (size_t i = 1; i < n; ++i) {
        if (x <= pts[i].x) {
            j = i;
            break;
        }
    }
    const CDPoint& a = pts[j - 1];
    const CDPoint& b = pts[j];
    // Two points at the same x make a vertical step; the left point's level is used.
    if (b.x - a.x == 0.0)
        return a.y;
    return a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
}

void CGraph::RebuildCurve() {
    std::lock_guard lock(m_lock);
    RebuildCurveLocked();
}

void CGraph::RebuildCurveLocked() {
    if (!m_curved || m_points.size() <= 2)
        return;
    m_curve = m_points;
    std::vector<CDPoint> next;
    // Four passes of corner cutting: each segment is replaced by points at its quarter and
    // three-quarter marks with the end points kept, so n points become 2n per pass and 3 points
    // grow to 48.
    for (int pass = 0; pass < 4; ++pass) {
        next.clear();
        next.reserve(m_curve.size() * 2);
        next.push_back(m_curve.front());
        for (size_t i = 0; i + 1 < m_curve.size(); ++i) {
            const CDPoint& a = m_curve[i];
            const CDPoint& b = m_curve[i + 1];
            next.push_back({0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y});
            next.push_back({0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y});
        }
        next.push_back(m_curve.back());
        m_curve.swap(next);
    }
}

void CGraph::FlattenToAverage() {
    double level;
    {
        std::lock_guard lock(m_lock);
        double sum = 0.0;
        for (const CDPoint& p : m_points)
            sum += p.y;
        // A plain mean of the point levels, not weighted by spacing: (0,0), (0.5,1), (1,0)
        // flattens to 1/3.
        level = m_points.empty() ? 0.0 : sum / static_cast<double>(m_points.size());
    }
    SetFlat(level);
}

void CGraph::Invert() {
    std::lock_guard lock(m_lock);
    for (CDPoint& p : m_points)
        p.y = 1.0 - p.y;
    RebuildCurveLocked();
}

void CGraph::ThinOut() {
    // Removing index i shifts the rest down before i grows, so every second inner point goes:
    // points 0..4 become 0, 2, 4.
    for (int i = 1; i < GetPointCount(); ++i)
        RemovePoint(i);
    RebuildCurve();
}

void CGraph::Mirror() {
    std::lock_guard lock(m_lock);
    size_t n = m_points.size();
    size_t half = (n + 1) / 2;
    // Swaps points from both ends and reflects x about 0.5, keeping the order sorted; with an odd
    // count the middle point reflects onto itself. (0,0), (0.2,1), (1,0.5) becomes (0,0.5),
    // (0.8,1), (1,0).
    for (size_t i = 0; i < half; ++i) {
        size_t k = n - 1 - i;
        CDPoint a = m_points[i];
        CDPoint b = m_points[k];
        m_points[i] = {1.0 - b.x, b.y};
        m_points[k] = {1.0 - a.x, a.y};
    }
    RebuildCurveLocked();
}

bool CGraph::AddRandomMidpoints() {
    // Doubling must stay within 250 points, so a graph of 126 or more points is refused.
    if (2 * GetPointCount() > 250)
        return false;
    int i = 0;
    while (i + 1 < GetPointCount()) {
        CDPoint a, b;
        GetPoint(i, a);
        GetPoint(i + 1, b);
        CDPoint m;
        m.x = (a.x + b.x) / 2.0;
        double r1 = RandomUnit();
        double s = RandomUnit() < 0.5 ? -1.0 : 1.0;
        // Offset of 0.125 to 0.5 either way, reflected back at 0 and 1: 0.9 plus 0.3 gives 1.2,
        // which reflects to 0.8.
        m.y = (a.y + b.y) / 2.0 + s * (0.375 * r1 + 0.125);
        if (m.y < 0.0)
            m.y = -m.y;
        if (m.y > 1.0)
            m.y = 2.0 - m.y;
        m.y = std::clamp(m.y, 0.0, 1.0);
        InsertPoint(m);
        // Skips the point just inserted, so n points end as 2n - 1.
        i += 2;
    }
    RebuildCurve();
    return true;
}

void CGraph::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        std::lock_guard lock(m_lock);
        ar.WriteInt32(m_curved);
        ar.WriteInt32(static_cast<int32_t>(m_points.size()));
        for (const CDPoint& p : m_points) {
            ar.WriteDouble(p.x);
            ar.WriteDouble(p.y);
        }
        return;
    }
    int32_t curved = ar.ReadInt32();
    uint32_t n = ar.ReadListCount(16);
    {
        std::lock_guard lock(m_lock);
        m_curved = curved;
        m_points.clear();
        m_curve.clear();
        m_points.reserve(n);
    }
    // Points are appended one by one so that an aborted read keeps those read so far.
    for (uint32_t i = 0; i < n; ++i) {
        CDPoint p;
        p.x = ar.ReadDouble();
        p.y = ar.ReadDouble();
        std::lock_guard lock(m_lock);
        m_points.push_back(p);
    }
    std::lock_guard lock(m_lock);
    if (m_points.size() < 2) {
        // A graph needs its first and last point; fall back to the flat default.
        m_points = {{0.0, 0.5}, {1.0, 0.5}};
        m_curved = 0;
    }
    RebuildCurveLocked();
}
