// Checks the graph pane's arithmetic without widgets: pixel mapping, hit testing, adding and
// dragging points under the limit, the scaling slider and the point value conversions.

#include "ui/graph/GraphEdit.h"
#include "ui/graph/GraphMapping.h"

#include <gtest/gtest.h>

namespace {

// A 1000-pixel time area from x 136, 200 pixels high, with a 52-pixel strip and 5-pixel inset:
// the area below the strip is 138 pixels, the grid 130 (13 per step) starting at 57 + 4 = 61.
CGraphMapping::Frame TestFrame(double rangeStart = 0.0, double rangeEnd = 1.0) {
    CGraphMapping::Frame f;
    f.timeArea = QRect(136, 0, 1000, 200);
    f.stripHeight = 52;
    f.inset = 5;
    f.visibleStart = 0.0;
    f.zoom = 1.0;
    f.rangeStart = rangeStart;
    f.rangeEnd = rangeEnd;
    return f;
}

CGraph GraphOf(const std::vector<CDPoint>& points) {
    CGraph g;
    g.SetPoints(points);
    return g;
}

} // namespace

TEST(GraphMapping, GridSplitsTheRemainderAndLevelsRoundTrip) {
    const CGraphMapping map(TestFrame());
    EXPECT_EQ(map.GridStep(), 13);
    EXPECT_EQ(map.Height(), 130);
    EXPECT_EQ(map.Top(), 61);
    EXPECT_EQ(map.GridY(10), 191);
    EXPECT_DOUBLE_EQ(map.YOf(1.0), 61.0);
    EXPECT_DOUBLE_EQ(map.YOf(0.0), 191.0);
    for (double v : {0.0, 0.1, 0.37, 0.5, 1.0})
        EXPECT_NEAR(map.LevelAt(map.YOf(v)), v, 1e-12);
    // Positions go through whole pixels: back within one pixel of the range.
    for (double t : {0.0, 0.25, 0.333, 1.0})
        EXPECT_NEAR(map.TimeAt(map.XOf(t)), t, 1.0 / map.RangeWidth());
    EXPECT_EQ(map.XOf(0.5), 636);
}

TEST(GraphMapping, SegmentRangeIsNarrowedAndClippedToTheTimeArea) {
    // Zoom 2 from 0.25: the segment 0.2..0.5 starts left of the visible range.
    CGraphMapping::Frame f = TestFrame(0.2, 0.5);
    f.zoom = 2.0;
    f.visibleStart = 0.25;
    const CGraphMapping map(f);
    EXPECT_EQ(map.RangeLeft(), 136 + 400 - 500);
    EXPECT_EQ(map.RangeWidth(), 600);
    EXPECT_EQ(map.Area().left(), 136);
    EXPECT_EQ(map.Area().width(), 500);
    EXPECT_EQ(map.XOf(0.5), 36 + 300);
}

TEST(GraphEdit, HitTestTakesTheFirstPointWithinTheToleranceBothWays) {
    const CGraphMapping map(TestFrame());
    // Points 0.5 and 0.505 are 5 pixels apart: both within 10, the first wins.
    const std::vector<CDPoint> points{{0, 0.5}, {0.5, 0.5}, {0.505, 0.5}, {1, 0.5}};
    const double y = map.YOf(0.5);
    EXPECT_EQ(GraphEdit::HitTest(points, map, 646, y, 10), 1);
    EXPECT_EQ(GraphEdit::HitTest(points, map, 646, y + 10, 10), 1);
    EXPECT_EQ(GraphEdit::HitTest(points, map, 646, y + 11, 10), -1);
    EXPECT_EQ(GraphEdit::HitTest(points, map, 651, y, 10), 2);
    EXPECT_EQ(GraphEdit::HitTest(points, map, 300, y, 10), -1);
}

TEST(GraphEdit, AddingStopsAtTheLimitOf251Points) {
    struct Case {
        int count;
        bool added;
    };
    for (const Case c : {Case{2, true}, Case{250, true}, Case{251, false}}) {
        std::vector<CDPoint> points;
        for (int i = 0; i < c.count; ++i)
            points.push_back({double(i) / (c.count - 1), 0.5});
        CGraph g = GraphOf(points);
        const int index = GraphEdit::AddPoint(g, 0.0001, 0.9);
        EXPECT_EQ(index >= 0, c.added) << c.count;
        EXPECT_EQ(g.GetPointCount(), c.added ? c.count + 1 : c.count) << c.count;
    }
}

TEST(GraphEdit, AddedPointIsClampedAndItsIndexIsWhereItLands) {
    CGraph g = GraphOf({{0, 0.5}, {0.4, 0.5}, {1, 0.5}});
    EXPECT_EQ(GraphEdit::AddPoint(g, 0.7, 1.04), 2);
    CDPoint p;
    g.GetPoint(2, p);
    EXPECT_EQ(p, (CDPoint{0.7, 1.0}));
    EXPECT_EQ(GraphEdit::AddPoint(g, -0.02, 0.3), 1);
    g.GetPoint(1, p);
    EXPECT_EQ(p, (CDPoint{0.0, 0.3}));
}

TEST(GraphEdit, DraggingClampsAndDraggingOutDeletesInnerPoints) {
    CGraph g = GraphOf({{0, 0.5}, {0.3, 0.5}, {0.6, 0.5}, {1, 0.5}});
    // Clamped to the level range and to the neighbours' positions.
    GraphEdit::DragResult r = GraphEdit::DragPoint(g, 2, 0.9, 1.08);
    EXPECT_FALSE(r.deleted);
    CDPoint p;
    g.GetPoint(2, p);
    EXPECT_EQ(p, (CDPoint{0.9, 1.0}));
    r = GraphEdit::DragPoint(g, 2, 0.1, -0.05);
    g.GetPoint(2, p);
    EXPECT_EQ(p, (CDPoint{0.3, 0.0}));
    // 15 % of the height above the area: deleted, the previous point is selected.
    r = GraphEdit::DragPoint(g, 2, 0.5, 1.15);
    EXPECT_TRUE(r.deleted);
    EXPECT_EQ(r.selected, 1);
    EXPECT_EQ(g.GetPointCount(), 3);
    r = GraphEdit::DragPoint(g, 1, 0.5, -0.11);
    EXPECT_TRUE(r.deleted);
    EXPECT_EQ(r.selected, 0);
    EXPECT_EQ(g.GetPointCount(), 2);
}

TEST(GraphEdit, FirstAndLastPointsStayWhenDraggedOut) {
    CGraph g = GraphOf({{0, 0.5}, {0.5, 0.5}, {1, 0.5}});
    for (int index : {0, 2}) {
        const GraphEdit::DragResult r = GraphEdit::DragPoint(g, index, 0.5, 1.5);
        EXPECT_FALSE(r.deleted);
        EXPECT_EQ(r.selected, index);
    }
    EXPECT_EQ(g.GetPoints(), (std::vector<CDPoint>{{0, 1.0}, {0.5, 0.5}, {1, 1.0}}));
}

TEST(GraphEdit, SliderScalesTheLargestValueToTheTarget) {
    struct Case {
        std::vector<CDPoint> in;
        int position;
        std::vector<double> levels;
    };
    const Case cases[] = {
        {{{0, 0.2}, {0.5, 0.8}, {1, 0.4}}, 50, {0.125, 0.5, 0.25}},
        {{{0, 0.2}, {1, 0.8}}, 0, {0.25, 1.0}},
        // Not flat at position 100: the target is 0.01, so the shape survives.
        {{{0, 0.2}, {1, 0.8}}, 100, {0.0025, 0.01}},
        // Flat graph at 100: the target 0 stands.
        {{{0, 0.6}, {1, 0.6}}, 100, {0.0, 0.0}},
        // All zero: every level becomes the target.
        {{{0, 0.0}, {1, 0.0}}, 30, {0.7, 0.7}},
    };
    for (const Case& c : cases) {
        CGraph g = GraphOf(c.in);
        GraphEdit::ScaleToPosition(g, c.position);
        const std::vector<CDPoint> out = g.GetPoints();
        ASSERT_EQ(out.size(), c.levels.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].y, c.levels[i], 1e-12) << c.position << " point " << i;
            EXPECT_EQ(out[i].x, c.in[i].x);
        }
    }
    EXPECT_EQ(GraphEdit::PositionForLargest(GraphOf({{0, 0.2}, {1, 0.75}})), 25);
}

TEST(GraphEdit, PointValuesAreFormattedParsedAndClamped) {
    EXPECT_EQ(GraphEdit::FormatValue(100.0, false), "100");
    EXPECT_EQ(GraphEdit::FormatValue(7.83333333, true), "7.8333");
    EXPECT_EQ(GraphEdit::FormatValue(0.1, true), "0.1000");
    struct Case {
        const char* text;
        double minimum, maximum, level;
    };
    const Case cases[] = {
        {"250", 0, 200, 1.0}, // a session volume point stores the maximum
        {"50", 0, 200, 0.25}, //
        {"0", 0.1, 100, 0.0}, // below the minimum
        {"600.5", 1, 1200, 599.5 / 1199},
        {"", 0, 200, 0.0}, // not a number reads as 0
        {"12", 5, 5, 0.0}, // a range without width
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GraphEdit::LevelFromText(c.text, c.minimum, c.maximum), c.level, 1e-12)
            << c.text;
}

TEST(GraphEdit, PointLevelGoesToTheSelectedPointOrFlattensTheGraph) {
    CGraph g = GraphOf({{0, 0.2}, {0.4, 0.9}, {1, 0.4}});
    g.SetCurved(true);
    GraphEdit::ApplyPointLevel(g, 1, 0.75, false);
    EXPECT_EQ(g.GetPoints(), (std::vector<CDPoint>{{0, 0.2}, {0.4, 0.75}, {1, 0.4}}));
    GraphEdit::ApplyPointLevel(g, 7, 0.1, false); // no such point: unchanged
    EXPECT_EQ(g.GetPointCount(), 3);
    GraphEdit::ApplyPointLevel(g, 1, 0.75, true);
    EXPECT_EQ(g.GetPoints(), (std::vector<CDPoint>{{0, 0.75}, {1, 0.75}}));
    EXPECT_FALSE(g.IsCurved());
}
