/*
 * Converts mouse, slider and typed inputs into point positions and levels in [0, 1] and applies
 * them through CGraph's calls. HitTest compares in pixels through the mapping; ScaleTarget,
 * ScaleToPosition and PositionForLargest are views of one slider number.
 */
#include "ui/graph/GraphEdit.h"

#include "ui/graph/GraphMapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace GraphEdit {

int HitTest(const std::vector<CDPoint>& points, const CGraphMapping& map, double x, double y,
            int tolerance) {
    for (size_t i = 0; i < points.size(); ++i) {
        const double px = map.XOf(points[i].x);
        const double py = map.YOf(points[i].y);
        if (std::abs(px - x) <= tolerance && std::abs(py - y) <= tolerance)
            return static_cast<int>(i);
    }
    return -1;
}

int InsertIndex(const std::vector<CDPoint>& points, double x) {
    // The search starts at the second point, so a new point never goes before the first; an empty
    // graph gives 0.
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].x > x)
            return static_cast<int>(i);
    return static_cast<int>(points.size());
}

int AddPoint(CGraph& graph, double t, double v) {
    const std::vector<CDPoint> points = graph.GetPoints();
    if (static_cast<int>(points.size()) > kMaxPointsBeforeAdd)
        return -1;
    const CDPoint p{std::clamp(t, 0.0, 1.0), std::clamp(v, 0.0, 1.0)};
    // The index comes from the copy taken before the insert.
    const int index = InsertIndex(points, p.x);
    graph.InsertPoint(p);
    return index;
}

DragResult DragPoint(CGraph& graph, int index, double t, double v) {
    const int count = graph.GetPointCount();
    DragResult result;
    // The selection is clamped to a valid index, 0 for an empty graph; an inner point 3 dragged to
    // level 1.15 is removed and point 2 selected.
    result.selected = std::clamp(index, 0, std::max(0, count - 1));
    const bool inner = index > 0 && index < count - 1;
    if (inner && (v < -kDragOutMargin || v > 1.0 + kDragOutMargin)) {
        graph.RemovePoint(index);
        result.deleted = true;
        result.selected = std::max(0, index - 1);
        return result;
    }
    graph.MovePoint(index, std::clamp(t, 0.0, 1.0), std::clamp(v, 0.0, 1.0));
    return result;
}

double ScaleTarget(int position, double largest, double smallest) {
    double target = 1.0 - std::clamp(position, 0, 100) / 100.0;
    if (target == 0.0 && largest != smallest)
        target = 0.01;
    return target;
}

void ScaleToPosition(CGraph& graph, int position) {
    std::vector<CDPoint> points = graph.GetPoints();
    if (points.empty())
        return;
    double largest = points.front().y;
    double smallest = points.front().y;
    for (const CDPoint& p : points) {
        largest = std::max(largest, p.y);
        smallest = std::min(smallest, p.y);
    }
    const double target = ScaleTarget(position, largest, smallest);
    for (CDPoint& p : points)
        p.y = largest == 0.0 ? target : p.y / largest * target;
    graph.SetPoints(points);
}

int PositionForLargest(const CGraph& graph) {
    // Starting from 0, an empty graph gives position 100; largest 0.8 gives 20.
    double largest = 0.0;
    for (const CDPoint& p : graph.GetPoints())
        largest = std::max(largest, p.y);
    return std::clamp(static_cast<int>(std::lround((1.0 - largest) * 100.0)), 0, 100);
}

std::string FormatValue(double value, bool precise) {
    // Locale-independent, as "%4.4f" / "%.0f" in the C locale.
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precise ? 4 : 0);
    return std::string(text, result.ptr);
}

double LevelFromText(const std::string& text, double minimum, double maximum) {
    // The point dialog's edit holds digits and at most one ".", whatever the locale.
    const char* first = text.data();
    // from_chars skips no whitespace, so leading spaces are stepped over; text after the number is
    // ignored, so "12x" reads 12.
    while (first < text.data() + text.size() && *first == ' ')
        ++first;
    double value = 0.0;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        value = 0.0;
    // The bounds may come reversed: minimum 200, maximum 20 and "110" give (110 - 200) / (20 -
    // 200) = 0.5.
    value = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
    if (maximum == minimum)
        return 0.0;
    return (value - minimum) / (maximum - minimum);
}

void ApplyPointLevel(CGraph& graph, int index, double level, bool flat) {
    if (flat) {
        graph.SetFlat(level);
        return;
    }
    // x starts at -1, outside the [0, 1] positions AddPoint and DragPoint give, so an x still
    // below 0 stops the move.
    CDPoint p{-1.0, 0.0};
    graph.GetPoint(index, p);
    if (p.x < 0.0)
        return; // no such point
    graph.MovePoint(index, p.x, level);
}

} // namespace GraphEdit
