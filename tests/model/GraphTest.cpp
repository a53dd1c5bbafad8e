/*
 * Exercises CGraph, a list of points with x in 0..1 and y levels. It covers point editing (insert,
 * move, remove), whole-graph transforms (thin out, mirror, flatten, invert, random midpoints) and
 * Evaluate. Evaluate interpolates straight between points, or along the smoothed curve from
 * GetCurve when the graph is curved. MakeGraph sets the points before the curved flag. RandomSeed
 * makes the random midpoints repeatable.
 */
#include "model/Graph.h"
#include "model/Random.h"

#include <gtest/gtest.h>

namespace {

CGraph MakeGraph(std::vector<CDPoint> points, bool curved = false) {
    CGraph g;
    g.SetPoints(points);
    g.SetCurved(curved);
    return g;
}

std::vector<CDPoint> Points(const CGraph& g) { return g.GetPoints(); }

} // namespace

// A default graph has two points at level 0.5. Outside 0..1 it evaluates to exactly 0.
TEST(Graph, NewGraphIsFlatHalfAndZeroOutsideTheSpan) {
    CGraph g;
    EXPECT_EQ(g.GetPointCount(), 2);
    for (double x : {0.0, 0.3, 1.0})
        EXPECT_DOUBLE_EQ(g.Evaluate(x), 0.5);
    EXPECT_EQ(g.Evaluate(-0.01), 0.0);
    EXPECT_EQ(g.Evaluate(1.01), 0.0);
}

TEST(Graph, StraightAndSmoothedEvaluation) {
    CGraph g = MakeGraph({{0, 0}, {0.5, 1}, {1, 0}});
    EXPECT_DOUBLE_EQ(g.Evaluate(0.25), 0.5);
    EXPECT_DOUBLE_EQ(g.Evaluate(0.5), 1.0);
    g.SetCurved(true);
    // Four corner-cutting passes turn 3 points into 48; the peak is cut down to 0.75.
    EXPECT_EQ(g.GetCurve().size(), 48u);
    EXPECT_DOUBLE_EQ(g.Evaluate(0.5), 0.75);

    // With only two points, smoothing keeps the straight line, so the middle stays 0.5.
    CGraph two = MakeGraph({{0, 0.2}, {1, 0.8}}, true);
    EXPECT_DOUBLE_EQ(two.Evaluate(0.5), 0.5);
}

// Two points share x 0.5, and Evaluate takes the first one's y (0.2), not the second's and not an
// average.
TEST(Graph, SameXGivesTheEarlierPoint) {
    CGraph g = MakeGraph({{0, 0}, {0.5, 0.2}, {0.5, 0.9}, {1, 1}});
    EXPECT_DOUBLE_EQ(g.Evaluate(0.5), 0.2);
}

// Indices 0 and 2 are the end points, so removing them is ignored. Removing the only inner point
// leaves two points and clears the curved flag.
TEST(Graph, RemovePointKeepsEndsAndClearsCurvedAtTwo) {
    CGraph g = MakeGraph({{0, 0}, {0.5, 1}, {1, 0}}, true);
    g.RemovePoint(0);
    g.RemovePoint(2);
    EXPECT_EQ(g.GetPointCount(), 3);
    EXPECT_TRUE(g.IsCurved());
    g.RemovePoint(1);
    EXPECT_EQ(g.GetPointCount(), 2);
    EXPECT_FALSE(g.IsCurved());
}

// Point 1 moved to x 0.9 is clamped to its right neighbour's x of 0.6. The end points keep x 0 and
// 1 and take only the new y.
TEST(Graph, MovePointClampsInnerPointsAndKeepsEndX) {
    CGraph g = MakeGraph({{0, 0}, {0.3, 0.5}, {0.6, 0.5}, {1, 0}});
    g.MovePoint(1, 0.9, 0.7);
    g.MovePoint(0, 0.2, 0.1);
    g.MovePoint(3, 0.5, 0.4);
    g.MovePoint(7, 0.5, 0.4);
    std::vector<CDPoint> p = Points(g);
    EXPECT_EQ(p[1], (CDPoint{0.6, 0.7}));
    EXPECT_EQ(p[0], (CDPoint{0.0, 0.1}));
    EXPECT_EQ(p[3], (CDPoint{1.0, 0.4}));
}

// The default graph supplies the ends at 0 and 1. A second point at x 0.2 goes after the existing
// one, so equal x values keep insertion order.
TEST(Graph, InsertPointKeepsOrder) {
    CGraph g;
    g.InsertPoint({0.7, 0.1});
    g.InsertPoint({0.2, 0.9});
    g.InsertPoint({0.2, 0.3}); // before the first point with a greater x
    std::vector<double> xs;
    for (const CDPoint& p : Points(g))
        xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<double>{0, 0.2, 0.2, 0.7, 1}));
    EXPECT_DOUBLE_EQ(Points(g)[1].y, 0.9);
    EXPECT_DOUBLE_EQ(Points(g)[2].y, 0.3);
}

// ThinOut on 7 points keeps the first and every second point after it (indices 0, 2, 4, 6). Mirror
// maps x to 1 - x and reverses the order, so (0.3, 0.9) becomes (0.7, 0.9) and the end y values
// swap.
TEST(Graph, WholeGraphOperations) {
    CGraph seven;
    std::vector<CDPoint> pts;
    for (int i = 0; i < 7; ++i)
        pts.push_back({i / 6.0, i / 10.0});
    seven.SetPoints(pts);
    seven.ThinOut();
    std::vector<CDPoint> left = Points(seven);
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[1], pts[2]);
    EXPECT_EQ(left[2], pts[4]);
    EXPECT_EQ(left[3], pts[6]);

    CGraph m = MakeGraph({{0, 0.2}, {0.3, 0.9}, {1, 0.4}});
    m.Mirror();
    std::vector<CDPoint> mp = Points(m);
    EXPECT_DOUBLE_EQ(mp[0].x, 0.0);
    EXPECT_DOUBLE_EQ(mp[0].y, 0.4);
    EXPECT_DOUBLE_EQ(mp[1].x, 0.7);
    EXPECT_DOUBLE_EQ(mp[1].y, 0.9);
    EXPECT_DOUBLE_EQ(mp[2].x, 1.0);
    EXPECT_DOUBLE_EQ(mp[2].y, 0.2);

    // The average of 0.2, 0.5 and 0.8 is 0.5, and the result is a flat two-point graph that is no
    // longer curved.
    CGraph avg = MakeGraph({{0, 0.2}, {0.5, 0.5}, {1, 0.8}}, true);
    avg.FlattenToAverage();
    EXPECT_EQ(avg.GetPointCount(), 2);
    EXPECT_FALSE(avg.IsCurved());
    EXPECT_DOUBLE_EQ(avg.Evaluate(0.1), 0.5);

    // Invert maps y to 1 - y, so 0.2 becomes 0.8.
    CGraph inv = MakeGraph({{0, 0.2}, {1, 0.7}});
    inv.Invert();
    EXPECT_DOUBLE_EQ(Points(inv)[0].y, 0.8);
    EXPECT_DOUBLE_EQ(Points(inv)[1].y, 1.0 - 0.7);
}

// Seed 7 fixes the offsets. One midpoint goes at the middle x of each neighbouring pair, so 3
// points become 5, with new x values 0.25 and 0.75. Every y stays within 0..1.
TEST(Graph, RandomMidpointsStayInRangeAndRespectTheLimit) {
    RandomSeed(7);
    CGraph g = MakeGraph({{0, 0}, {0.5, 1}, {1, 0}});
    ASSERT_TRUE(g.AddRandomMidpoints());
    std::vector<CDPoint> p = Points(g);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_DOUBLE_EQ(p[1].x, 0.25);
    EXPECT_DOUBLE_EQ(p[3].x, 0.75);
    for (const CDPoint& q : p) {
        EXPECT_GE(q.y, 0.0);
        EXPECT_LE(q.y, 1.0);
    }
    // |offset| is at least 0.125 from the mean of the neighbours (before folding).
    EXPECT_GE(std::abs(p[1].y - 0.5), 0.125 - 1e-12);

    // Doubling 126 points would pass the 250 limit, so the call is refused and the count stays
    // 126. With 125 points it adds 124 midpoints, giving 249. The last point is moved to x 1.0 so
    // the end stays at 1.
    std::vector<CDPoint> many;
    for (int i = 0; i < 126; ++i)
        many.push_back({i / 125.0, 0.5});
    g.SetPoints(many);
    EXPECT_FALSE(g.AddRandomMidpoints()); // 2 * 126 > 250
    EXPECT_EQ(g.GetPointCount(), 126);
    many.pop_back();
    many.back().x = 1.0;
    g.SetPoints(many);
    EXPECT_TRUE(g.AddRandomMidpoints());
    EXPECT_EQ(g.GetPointCount(), 249);
}
