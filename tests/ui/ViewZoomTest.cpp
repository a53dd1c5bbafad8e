// The zoom and time-scroll arithmetic on a ViewState, without a view.

#include "ui/frame/ViewZoom.h"
#include "ui/frame/ViewState.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from a default state reset by ZoomFull, which the tests below expect to be
// zoom 1 with the whole session, 0..1, in view.
ViewState Full() {
    ViewState state;
    ViewZoom::ZoomFull(state);
    return state;
}

// Besides both ends, checks that the span equals 1/zoom, which each zoom and scroll operation is
// expected to keep; 1e-12 absorbs rounding in the fraction arithmetic.
void ExpectRange(const ViewState& s, double start, double end) {
    EXPECT_NEAR(s.visibleStart, start, 1e-12);
    EXPECT_NEAR(s.visibleEnd, end, 1e-12);
    EXPECT_NEAR(s.visibleEnd - s.visibleStart, 1.0 / s.zoom, 1e-12);
}

} // namespace

TEST(ViewZoom, ZoomInDoublesUntilTheSpanIsOneSecond) {
    ViewState state = Full();
    std::vector<double> zooms{state.zoom};
    // With a 60 s session, zoom 32 still shows 1.875 s, so one more doubling to 64 (0.9375 s) is
    // allowed; after that ZoomIn returns false and the loop ends.
    while (ViewZoom::ZoomIn(state, 60))
        zooms.push_back(state.zoom);
    EXPECT_EQ(zooms, (std::vector<double>{1, 2, 4, 8, 16, 32, 64}));
    EXPECT_DOUBLE_EQ(ViewZoom::SpanSeconds(state, 60), 0.9375);
    // Centred on the centre of the previous span.
    ExpectRange(state, 0.5 - 0.5 / 64, 0.5 + 0.5 / 64);
}

TEST(ViewZoom, ZoomOutStaysInsideTheSession) {
    ViewState state = Full();
    state.zoom = 8;
    state.visibleStart = 1.0 - 1.0 / 8;
    state.visibleEnd = 1.0;
    // Zoom 8, right-aligned at 0.875..1, halves to zoom 4. A span of 0.25 centred on 0.9375 would
    // run past 1.0, so the expected range is shifted back to 0.75..1.0.
    ViewZoom::ZoomOut(state);
    EXPECT_EQ(state.zoom, 4);
    ExpectRange(state, 0.75, 1.0);

    state.zoom = 4;
    state.visibleStart = 0.0;
    state.visibleEnd = 0.25;
    // At the left edge the centred range would start at -0.125, so it is expected to be clamped to
    // 0..0.5.
    ViewZoom::ZoomOut(state);
    ExpectRange(state, 0.0, 0.5);

    // These calls go 2 → 1, and then stay at 1: zoom is not expected to drop below the whole
    // session.
    ViewZoom::ZoomOut(state);
    ViewZoom::ZoomOut(state);
    EXPECT_EQ(state.zoom, 1);
    ExpectRange(state, 0.0, 1.0);
}

TEST(ViewZoom, ZoomToRangeAndFull) {
    ViewState state = Full();
    // The span 0.45 - 0.2 = 0.25 gives zoom 1 / 0.25 = 4.
    EXPECT_TRUE(ViewZoom::ZoomToRange(state, 0.2, 0.45));
    EXPECT_DOUBLE_EQ(state.zoom, 4.0);
    ExpectRange(state, 0.2, 0.45);
    // An empty range is refused and leaves the zoom as it was.
    EXPECT_FALSE(ViewZoom::ZoomToRange(state, 0.5, 0.5));
    EXPECT_DOUBLE_EQ(state.zoom, 4.0);
    ViewZoom::ZoomFull(state);
    ExpectRange(state, 0.0, 1.0);
}

TEST(ViewZoom, WheelZoomKeepsTheTimeUnderTheMouse) {
    ViewState state = Full();
    state.hoverPosition = 0.25;
    // In a 1200 s session, one notch forward is expected to multiply zoom 1 by 1.1111.
    ASSERT_TRUE(ViewZoom::WheelZoom(state, 1200, 1));
    EXPECT_DOUBLE_EQ(state.zoom, 1.1111);
    // The fraction under the mouse stays 0.25 of the session.
    EXPECT_NEAR(state.visibleStart + 0.25 * (state.visibleEnd - state.visibleStart), 0.25, 1e-12);

    ASSERT_TRUE(ViewZoom::WheelZoom(state, 1200, -3)); // only the sign counts
    EXPECT_DOUBLE_EQ(state.zoom, 1.0);                 // 0.9 x 1.1111 < 1 stops at 1
    ExpectRange(state, 0.0, 1.0);
}

TEST(ViewZoom, WheelZoomNeedsAHoverPositionAndRoom) {
    ViewState state = Full();
    // A negative hover position stands for no mouse over the view, so the wheel does nothing.
    state.hoverPosition = -1.0;
    EXPECT_FALSE(ViewZoom::WheelZoom(state, 1200, 1));
    EXPECT_EQ(state.zoom, 1.0);

    state.hoverPosition = 0.5;
    state.zoom = 10;
    state.visibleStart = 0.4;
    state.visibleEnd = 0.5;
    // A span of 0.1 of a 10 s session is one second, the limit for zooming in.
    EXPECT_FALSE(ViewZoom::WheelZoom(state, 10, 1)); // span of one second: no zoom in
    EXPECT_TRUE(ViewZoom::WheelZoom(state, 10, -1)); // zooming out still works
    // 10 × 0.9 = 9.
    EXPECT_DOUBLE_EQ(state.zoom, 9.0);
}

TEST(ViewZoom, ScrollMovesATenthOfTheSpanWithinTheSession) {
    ViewState state = Full();
    state.zoom = 4;
    state.visibleStart = 0.5;
    state.visibleEnd = 0.75;
    // A tenth of the 0.25 span is 0.025 per step. Three steps back from 0.525 is 0.075, giving
    // 0.45.
    ViewZoom::ScrollTime(state, 1);
    ExpectRange(state, 0.525, 0.775);
    ViewZoom::ScrollTime(state, -3);
    ExpectRange(state, 0.45, 0.70);
    // Large steps stop at either end of the session and keep the span.
    ViewZoom::ScrollTime(state, 100);
    ExpectRange(state, 0.75, 1.0);
    ViewZoom::ScrollTime(state, -100);
    ExpectRange(state, 0.0, 0.25);
}

TEST(ViewZoom, MarkerOutsideTheRangeMovesToItsStart) {
    ViewState state = Full();
    state.zoom = 4;
    state.visibleStart = 0.25;
    state.visibleEnd = 0.5;
    state.playMarker = 0.3;
    // 0.3 lies inside 0.25..0.5, so nothing moves; 0.9 lies outside and is placed at visibleStart.
    EXPECT_FALSE(ViewZoom::MarkerIntoView(state));
    EXPECT_EQ(state.playMarker, 0.3);
    state.playMarker = 0.9;
    EXPECT_TRUE(ViewZoom::MarkerIntoView(state));
    EXPECT_EQ(state.playMarker, 0.25);
}
