// The arithmetic of the tracks pane without a widget: row geometry, hit testing, drag bounds,
// cross-fades. Expected values are worked out by hand from the row, box and bound formulas for
// a 1000-pixel time area at display scale 1 (and 1.5 where the scale matters).

#include "TracksTestSupport.h"

#include "ui/tracks/CrossFades.h"
#include "ui/tracks/SegmentDrag.h"
#include "ui/tracks/TrackHitTest.h"
#include "ui/tracks/TrackRows.h"

#include <gtest/gtest.h>

namespace {

TimeMapping FullMap() {
    return TimeMapping{136, 1000, 0.0, 1.0, 1.0};
}

std::unique_ptr<CSegment> MakeSegment(double start, double end, double fadeIn = 0.0,
                                      double fadeOut = 0.0) {
    auto s = CreateSegment(static_cast<int32_t>(SegmentKind::Tone));
    s->m_start = start;
    s->m_end = end;
    s->m_fadeInSeconds = fadeIn;
    s->m_fadeOutSeconds = fadeOut;
    return s;
}

} // namespace

TEST(TrackRowsTest, RowHeightLimitsForFitAndDrags) {
    EXPECT_EQ(TrackRows::FittedRowHeight(700, 7, 1.0), 70);   // 100 fits, capped at 70
    EXPECT_EQ(TrackRows::FittedRowHeight(300, 7, 1.0), 45);   // 42 raised to 45
    EXPECT_EQ(TrackRows::FittedRowHeight(400, 0, 1.0), 45);   // no tracks
    EXPECT_EQ(TrackRows::FittedRowHeight(1000, 7, 1.5), 105); // int(70 x 1.5)
    EXPECT_EQ(TrackRows::DraggedRowHeight(65, 21, 1.0), 75);  // half the mouse distance
    EXPECT_EQ(TrackRows::DraggedRowHeight(65, 400, 1.0), 125);
    EXPECT_EQ(TrackRows::DraggedRowHeight(65, -400, 1.0), 45);
    EXPECT_EQ(TrackRows::DraggedHeaderWidth(50, 0, 1.0), 136);
    EXPECT_EQ(TrackRows::DraggedHeaderWidth(200, 0, 1.0), 200);
    EXPECT_EQ(TrackRows::DraggedHeaderWidth(900, 0, 1.0), 330);
}

TEST(TrackRowsTest, ScrollingStaysWithinTheRows) {
    TrackRows rows{65, 10, 0.0, 300}; // four whole rows visible
    EXPECT_EQ(rows.VisibleRows(), 4);
    EXPECT_DOUBLE_EQ(rows.ScrolledBy(2), 0.2);
    EXPECT_DOUBLE_EQ(rows.ScrolledBy(100), 0.6); // at most count - visible rows
    EXPECT_DOUBLE_EQ(rows.ScrolledBy(-3), 0.0);
    rows.position = 0.2; // first visible row 2, offset 130
    EXPECT_EQ(rows.Top(2), 0);
    EXPECT_EQ(rows.Bottom(2), 65);
    EXPECT_EQ(rows.RowAt(64), 2);
    EXPECT_EQ(rows.RowAt(65), 3);
    EXPECT_DOUBLE_EQ(rows.ShowingRow(7), 0.4); // row 7 becomes the last visible one
    EXPECT_DOUBLE_EQ(rows.ShowingRow(0), 0.0);
    EXPECT_DOUBLE_EQ(rows.ShowingRow(4), 0.2); // already visible
    // Reordering near the edges: a fifth of a row per tick at 100 pixels or more.
    EXPECT_DOUBLE_EQ(rows.AutoScrollAmount(-50, 1.0), -0.1);
    EXPECT_DOUBLE_EQ(rows.AutoScrollAmount(-500, 1.0), -0.2);
    EXPECT_DOUBLE_EQ(rows.AutoScrollAmount(150, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(rows.AutoScrollAmount(300 + 25, 1.0), 0.05);
}

TEST(TrackHitTestTest, HeaderControlsAtScaleOne) {
    const HeaderControls c = HeaderControls::For(65, 1.0); // c 12, d 17, e 4
    EXPECT_EQ(c.mute, QRect(QPoint(4, 89), QPoint(20, 105)));
    EXPECT_EQ(c.solo, QRect(QPoint(25, 89), QPoint(41, 105)));
    EXPECT_EQ(c.swatch, QRect(QPoint(54, 91), QPoint(63, 100)));
    const struct {
        QPoint point;
        HeaderControl expected;
    } cases[] = {
        {{4, 89}, HeaderControl::Mute},    {{20, 105}, HeaderControl::Mute},
        {{21, 95}, HeaderControl::None},   {{4, 106}, HeaderControl::None},
        {{25, 95}, HeaderControl::Solo},   {{41, 89}, HeaderControl::Solo},
        {{54, 91}, HeaderControl::Swatch}, {{63, 100}, HeaderControl::Swatch},
        {{64, 95}, HeaderControl::None},   {{58, 30}, HeaderControl::None},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c.At(k.point), k.expected) << k.point.x() << "," << k.point.y();
}

TEST(TrackHitTestTest, HeaderControlsFollowTheScale) {
    const HeaderControls c = HeaderControls::For(0, 1.5); // c 18, d 26, e 6
    EXPECT_EQ(c.mute, QRect(QPoint(6, 36), QPoint(31, 61)));
    EXPECT_EQ(c.solo.left(), 38);
    EXPECT_EQ(c.swatch, QRect(QPoint(82, 40), QPoint(97, 55)));
}

TEST(TrackHitTestTest, SegmentUnderTheMouse) {
    CSegments segments;
    segments.AddSegment(MakeSegment(0.1, 0.2));    // x 236 .. 336
    segments.AddSegment(MakeSegment(0.5, 0.5005)); // drawn 636 .. 648
    segments.AddSegment(MakeSegment(0.7, 0.9));    // x 836 .. 1036
    segments.AddSegment(MakeSegment(0.85, 0.95));  // overlaps the one before
    const TimeMapping map = FullMap();
    const struct {
        QPoint point;
        int selected;
        int expected;
    } cases[] = {
        {{236, 32}, -1, 0},  // left edge
        {{335, 32}, -1, 0},  // last pixel of the box
        {{337, 32}, -1, -1}, // past the end
        {{280, 13}, -1, 0},  // top of the box (row 0..65 less 13)
        {{280, 12}, -1, -1}, // the row's top margin over the segment's span
        {{280, 52}, -1, -1}, // the bottom margin
        {{640, 32}, -1, 1},  // a narrow segment, hit within its drawn width
        {{700, 32}, -1, -1}, // empty place
        {{1000, 32}, -1, 2}, // overlap: the first segment holding the time
        {{1000, 32}, 3, 3},  // ... unless the other one is selected
        {{100, 32}, -1, -1}, // header
    };
    for (const auto& k : cases)
        EXPECT_EQ(TrackHitTest::SegmentAt(segments, k.selected, k.point, map, 0, 65, 1.0),
                  k.expected)
            << k.point.x() << "," << k.point.y() << " selected " << k.selected;
    EXPECT_TRUE(TrackHitTest::OverSegmentSpan(segments, 280, map));
    EXPECT_FALSE(TrackHitTest::OverSegmentSpan(segments, 700, map));
}

TEST(TrackHitTestTest, BordersAndDragModes) {
    EXPECT_TRUE(TrackHitTest::IsRowBorder(69, 65, 130, 1.0));
    EXPECT_FALSE(TrackHitTest::IsRowBorder(70, 65, 130, 1.0));
    EXPECT_TRUE(TrackHitTest::IsRowBorder(126, 65, 130, 1.0));
    EXPECT_TRUE(TrackHitTest::IsHeaderBorder({140, 100}, 136, 455, 1.0));
    EXPECT_FALSE(TrackHitTest::IsHeaderBorder({141, 100}, 136, 455, 1.0));
    EXPECT_FALSE(TrackHitTest::IsHeaderBorder({136, 455}, 136, 455, 1.0)); // below the rows

    const QRect box(236, 13, 100, 39); // h = min(6, 33) = 6
    const struct {
        int x;
        bool fixed;
        int mode;
        int cursor;
    } cases[] = {
        {236, false, kResizeStart, kCursorResizeStart},
        {242, false, kResizeStart, kCursorResizeStart},
        {243, false, kMove, kCursorMove},
        {328, false, kMove, kCursorMove},
        {329, false, kResizeEnd, kCursorResizeEnd},
        {335, false, kResizeEnd, kCursorResizeEnd},
        {236, true, kMove, kCursorMove}, // fixed length: only moves
        {335, true, kMove, kCursorMove},
    };
    for (const auto& k : cases) {
        const auto got = TrackHitTest::DragModeAt(box, k.x, k.fixed, 1.0);
        EXPECT_EQ(got.mode, k.mode) << k.x;
        EXPECT_EQ(got.cursor, k.cursor) << k.x;
    }
}

TEST(SegmentDragTest, MovingStopsAtTheNextSegmentsFadeOutOrStart) {
    // L = 1000 s; a 0.1 span moving right towards a neighbour at [0.5, 0.6].
    const DragStart at{0.2, 0.3, 0.1};
    auto next = MakeSegment(0.5, 0.6, 0.0, 30.0); // fade-out starts at 0.57
    double start = 0.2, end = 0.3;
    DragBounds b = SegmentDrag::BoundsOf(nullptr, next.get(), at.span, 1000);
    SegmentDrag::Step(kMove, at, 0.6, 0.012, b, start, end);
    EXPECT_DOUBLE_EQ(end, 0.57);
    EXPECT_NEAR(start, 0.47, 1e-12);

    next->m_fadeOutSeconds = 0.0; // now the neighbour's start (0.5 + span) limits first
    next->m_end = 0.9;
    b = SegmentDrag::BoundsOf(nullptr, next.get(), at.span, 1000);
    start = 0.2, end = 0.3;
    SegmentDrag::Step(kMove, at, 0.6, 0.012, b, start, end);
    EXPECT_NEAR(start, 0.5, 1e-12);
    EXPECT_NEAR(end, 0.6, 1e-12);

    // Moving left with no neighbour stops at the session start.
    start = 0.2, end = 0.3;
    SegmentDrag::Step(kMove, at, -0.5, 0.012, DragBounds{}, start, end);
    EXPECT_DOUBLE_EQ(start, 0.0);
    EXPECT_NEAR(end, 0.1, 1e-12);
}

TEST(SegmentDragTest, ResizingKeepsTheMinimumWidthAndTheBounds) {
    const TimeMapping map = FullMap();
    const double m = map.FractionOfPixels(TrackHitTest::MinimumBoxWidth(1.0));
    const DragStart at{0.2, 0.3, 0.1};
    double start = 0.2, end = 0.3;
    SegmentDrag::Step(kResizeStart, at, 0.5, m, DragBounds{}, start, end);
    EXPECT_NEAR((end - start) * 1000, 12.0, 1e-9);
    start = 0.2, end = 0.3;
    SegmentDrag::Step(kResizeEnd, at, -0.5, m, DragBounds{}, start, end);
    EXPECT_NEAR((end - start) * 1000, 12.0, 1e-9);
    start = 0.2, end = 0.3;
    SegmentDrag::Step(kResizeEnd, at, 0.5, m, DragBounds{0.0, 0.45}, start, end);
    EXPECT_DOUBLE_EQ(end, 0.45);
    start = 0.2, end = 0.3;
    SegmentDrag::Step(kResizeStart, at, -0.5, m, DragBounds{0.15, 1.0}, start, end);
    EXPECT_DOUBLE_EQ(start, 0.15);
    EXPECT_DOUBLE_EQ(end, 0.3);
}

TEST(SegmentDragTest, FixedLengthSpanAndCreatingModes) {
    auto s = MakeSegment(0.2, 0.25);
    s->m_mediaSeconds = 90.0;
    s->m_trimStartSeconds = 10.0;
    s->m_trimEndSeconds = 130.0;
    EXPECT_TRUE(SegmentDrag::IsFixedLength(*s));
    EXPECT_DOUBLE_EQ(SegmentDrag::StartOf(*s, 1200).span, 0.1);
    EXPECT_EQ(SegmentDrag::CreatingMode(110, 100), kResizeEnd);
    EXPECT_EQ(SegmentDrag::CreatingMode(90, 100), kResizeStart);
    EXPECT_EQ(SegmentDrag::CreatingMode(100, 100), kMove);
}

TEST(CrossFadeTest, DraggedOverlapBecomesACrossFade) {
    CSegments segments;
    segments.AddSegment(MakeSegment(0.28, 0.38)); // dragged over its neighbour by 30 px
    segments.AddSegment(MakeSegment(0.35, 0.5));
    segments.Get(0)->m_fadeOutShape = 5;
    SegmentDrag::FollowOverlaps(segments, 0, FullMap(), 1000);
    const CSegment* a = segments.Get(0);
    const CSegment* b = segments.Get(1);
    const double overlap = (a->m_end - b->m_start) * 1000;
    EXPECT_NEAR(a->m_fadeOutSeconds, 30.0, 1.5);
    EXPECT_DOUBLE_EQ(b->m_fadeInSeconds, a->m_fadeOutSeconds);
    EXPECT_NEAR(overlap, a->m_fadeOutSeconds, 1e-9);
    EXPECT_EQ(b->m_fadeInShape, a->m_fadeOutShape);
}

TEST(CrossFadeTest, HandingFadesToOverlappedNeighbours) {
    CSegments segments;
    segments.AddSegment(MakeSegment(0.1, 0.32, 0.0, 5.0));
    segments.AddSegment(MakeSegment(0.3, 0.6, 40.0, 25.0));
    segments.AddSegment(MakeSegment(0.7, 0.9, 5.0, 0.0)); // not overlapped
    segments.Get(1)->m_fadeInShape = 4;
    ASSERT_TRUE(CrossFades::HandToNeighbours(segments, 1, FullMap(), 1000));
    EXPECT_DOUBLE_EQ(segments.Get(0)->m_fadeOutSeconds, 40.0);
    EXPECT_EQ(segments.Get(0)->m_fadeOutShape, 4);
    EXPECT_NEAR(segments.Get(0)->m_end, 0.34, 1e-12); // overlap = fade
    EXPECT_DOUBLE_EQ(segments.Get(2)->m_fadeInSeconds, 5.0);
    EXPECT_DOUBLE_EQ(segments.Get(2)->m_start, 0.7);
}

TEST(CrossFadeTest, NormalisingCentresEveryOverlap) {
    CTracks tracks;
    tracks.ResetTracks();
    CSegments& s = tracks.Get(3)->m_segments;
    s.AddSegment(MakeSegment(0.1, 0.5, 0.0, 20.0));
    s.AddSegment(MakeSegment(0.4, 0.8, 40.0, 0.0));
    s.AddSegment(MakeSegment(0.9, 0.95)); // no overlap: untouched
    CrossFades::Normalise(tracks, 1000);
    // c = 0.45, f = ((40 + 20) / 2 / 1000) / 2 = 0.015.
    EXPECT_NEAR(s.Get(0)->m_end, 0.465, 1e-12);
    EXPECT_NEAR(s.Get(1)->m_start, 0.435, 1e-12);
    EXPECT_NEAR(s.Get(0)->m_fadeOutSeconds, 30.0, 1e-9);
    EXPECT_NEAR(s.Get(1)->m_fadeInSeconds, 30.0, 1e-9);
    EXPECT_DOUBLE_EQ(s.Get(2)->m_start, 0.9);
}

TEST(CrossFadeTest, NormalisingNeverLeavesANegativeFade) {
    CTracks tracks;
    tracks.ResetTracks();
    CSegments& s = tracks.Get(3)->m_segments;
    // B's fade-out pulls A's end back to 0.46, A's fade-in pushes B's start to 0.48.
    s.AddSegment(MakeSegment(0.1, 0.5, 380.0, 100.0));
    s.AddSegment(MakeSegment(0.45, 0.6, 100.0, 140.0));
    CrossFades::Normalise(tracks, 1000);
    EXPECT_NEAR(s.Get(0)->m_end, 0.46, 1e-12);
    EXPECT_NEAR(s.Get(1)->m_start, 0.48, 1e-12);
    EXPECT_DOUBLE_EQ(s.Get(0)->m_fadeOutSeconds, 0.0);
    EXPECT_DOUBLE_EQ(s.Get(1)->m_fadeInSeconds, 0.0);
}
