#pragma once
// The graph pane's editing arithmetic, free of widgets so that it can be checked directly:
// hit testing, adding and dragging points under the point limit, the scaling slider and the
// point value dialog's conversions. Every change goes through CGraph's own operations, which
// take the graph's lock. UI thread only (the mixer thread only evaluates graphs).

#include "model/Graph.h"

#include <string>
#include <vector>

class CGraphMapping;

namespace GraphEdit {

/// A graph with more points than this takes no more (so it holds at most 251).
constexpr int kMaxPointsBeforeAdd = 250;
/// "More" doubles the points only up to this count.
constexpr int kMaxPointsBeforeMore = 125;
/// A dragged point whose level leaves [-0.1, 1.1] is deleted.
constexpr double kDragOutMargin = 0.1;

/// The first point (in point order) lying within `tolerance` pixels of (x, y) both
/// horizontally and vertically, or -1.
int HitTest(const std::vector<CDPoint>& points, const CGraphMapping& map, double x, double y,
            int tolerance);

/// The index CGraph::InsertPoint gives a point at position x.
int InsertIndex(const std::vector<CDPoint>& points, double x);

/// Adds a point at position t and level v (both clamped to [0, 1]) and returns its index;
/// returns -1 and changes nothing when the graph already has more than 250 points.
int AddPoint(CGraph& graph, double t, double v);

/// The outcome of one drag step.
struct DragResult {
    bool deleted = false; // the point was dragged out and removed
    int selected = 0;     // the point selected afterwards
};

/// Moves point `index` towards the unclamped mouse position (t, v): both are clamped to
/// [0, 1] (the graph keeps the first and last x and the order of x). When v leaves
/// [-0.1, 1.1] an inner point is deleted and the previous point becomes the selection; the
/// first and last points cannot be removed and stay clamped instead.
DragResult DragPoint(CGraph& graph, int index, double t, double v);

/// The level the graph's largest value is scaled to at slider position p (0..100):
/// 1 - p / 100, but 0.01 instead of 0 when the graph is not flat (its shape is kept).
double ScaleTarget(int position, double largest, double smallest);
/// Scales the graph for slider position p: every level v becomes v / largest x target, or
/// the target itself when the largest level is 0.
void ScaleToPosition(CGraph& graph, int position);
/// The slider position whose target is the graph's largest level.
int PositionForLargest(const CGraph& graph);

/// A value in real units as the pane shows it: "%4.4f" when precise, "%.0f" otherwise.
std::string FormatValue(double value, bool precise);
/// The level (0..1) of a typed value: read as a number (0 when it is not one), clamped to
/// [minimum, maximum] and normalised. A range without width gives level 0.
double LevelFromText(const std::string& text, double minimum, double maximum);
/// The point dialog's result: with `flat` the graph becomes flat at the level, otherwise
/// point `index` takes it (its position unchanged).
void ApplyPointLevel(CGraph& graph, int index, double level, bool flat);

} // namespace GraphEdit
