// The shared time mapping, the ruler's texts, and the time ruler and scroll panes driven by
// mouse events sent straight to them, with their commands recorded instead of a view.

#include "TracksTestSupport.h"

#include "ui/tracks/PaneHScroll.h"
#include "ui/tracks/PaneTimeline.h"
#include "ui/tracks/RulerText.h"
#include "ui/tracks/TimeMapping.h"

#include <gtest/gtest.h>

// The five fields are the time area's left edge and width in pixels, the visible start and end as
// session fractions, and the zoom. XOf puts 0.375 in the middle of the zoomed range 0.25 .. 0.5.
// Twelve pixels cover 12 / 1000 / zoom of the session: 0.012 at zoom 1 and 0.003 at zoom 4.
TEST(TimeMappingTest, MarkerOfAnHourGlassSessionAtTheMiddle) {
    const TimeMapping map{136, 1000, 0.0, 1.0, 1.0};
    EXPECT_EQ(map.XOf(600.0 / 1200.0), 136 + 500);
    EXPECT_DOUBLE_EQ(map.FractionOfPixels(12), 0.012);
    const TimeMapping zoomed{136, 1000, 0.25, 0.5, 4.0};
    EXPECT_EQ(zoomed.XOf(0.25), 136);
    EXPECT_EQ(zoomed.XOf(0.375), 136 + 500);
    EXPECT_DOUBLE_EQ(zoomed.FractionOfPixels(12), 0.003);
}

// The results fit a division by width - 1: pixel 999 of the area is exactly 1.0, and pixel 1000
// gives 1000 / 999, which is still accepted. A one-pixel area gives -1. HoverAt is a fraction of
// the visible range, while SessionAtX gives the session fraction, 0.25 at the left edge here.
TEST(TimeMappingTest, HoverFractionCoversBothEndsOfTheTimeArea) {
    const TimeMapping map{136, 1000, 0.25, 0.5, 4.0};
    EXPECT_DOUBLE_EQ(map.HoverAt(135), -1.0);
    EXPECT_DOUBLE_EQ(map.HoverAt(136), 0.0);
    EXPECT_DOUBLE_EQ(map.HoverAt(136 + 999), 1.0);
    EXPECT_GT(map.HoverAt(136 + 1000), 1.0); // the right end still counts
    EXPECT_DOUBLE_EQ(map.HoverAt(136 + 1001), -1.0);
    EXPECT_DOUBLE_EQ(map.SessionAtX(136), 0.25);
    EXPECT_DOUBLE_EQ(map.SessionAtX(100), -1.0);
    EXPECT_DOUBLE_EQ((TimeMapping{0, 1, 0, 1, 1}.HoverAt(0)), -1.0); // too narrow to measure
}

// Every seventh pixel must map to a session fraction and back to within one pixel. This holds up
// to zoom 128, where the visible range is only 0.0078125 of the session.
TEST(TimeMappingTest, PixelToTimeRoundTrips) {
    const TimeMapping maps[] = {{136, 1000, 0.0, 1.0, 1.0},
                                {136, 1000, 0.25, 0.5, 4.0},
                                {200, 777, 0.6, 0.6 + 1.0 / 2.5, 2.5},
                                {136, 1330, 0.93359375, 0.94140625, 128.0}};
    for (const TimeMapping& map : maps)
        for (int x = map.left; x < map.left + map.width; x += 7)
            EXPECT_NEAR(map.XOf(map.SessionAtX(x)), x, 1.0) << "zoom " << map.zoom << " x " << x;
}

// While playing, the line follows the play position and vanishes when that lies outside 0.25 ..
// 0.5. Otherwise it follows the hover fraction of the visible area, so 0.25 gives x 386, and a
// hover of -1 draws no line.
TEST(TimeMappingTest, PositionLineFollowsPlaybackOrHover) {
    const TimeMapping map{136, 1000, 0.25, 0.5, 4.0};
    EXPECT_EQ(map.PositionLineX(true, 0.375, 0.9), 136 + 500);
    EXPECT_EQ(map.PositionLineX(true, 0.6, 0.9), -1); // playing outside the visible range
    EXPECT_EQ(map.PositionLineX(false, 0.375, 0.25), 136 + 250);
    EXPECT_EQ(map.PositionLineX(false, 0.375, -1.0), -1);
}

// Tick labels cut the hundredths while marker labels round them, so 59.9996 carries into a whole
// minute. TickSeconds maps 0, 25 and 50 onto the start, middle and end of the visible range of a
// 1200-second session: 0.25 × 1200 = 300 up to 0.5 × 1200 = 600.
TEST(RulerTextTest, TickAndMarkerLabels) {
    EXPECT_EQ(RulerText::TickLabel(0.0), "00:00:00.00");
    EXPECT_EQ(RulerText::TickLabel(3725.678), "01:02:05.67"); // truncated
    EXPECT_EQ(RulerText::TickLabel(0.29), "00:00:00.29");
    EXPECT_EQ(RulerText::MarkerLabel(3725.678), "Marker 01:02:05.68"); // rounded
    EXPECT_EQ(RulerText::MarkerLabel(59.9996), "Marker 00:01:00.00");
    EXPECT_DOUBLE_EQ(RulerText::TickSeconds(0, 1200, 0.25, 0.5), 300.0);
    EXPECT_DOUBLE_EQ(RulerText::TickSeconds(25, 1200, 0.25, 0.5), 450.0);
    EXPECT_DOUBLE_EQ(RulerText::TickSeconds(50, 1200, 0.25, 0.5), 600.0);
}

namespace {

// Both panes share one document and view state and send their commands to the same recorder.
// Display scale 1 and the whole 1200-second session being visible make the expected x values hold,
// with the time area starting at x 136.
class RulerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CUiStyle::SetDisplayScale(1.0);
        doc.m_sessionSeconds = 1200;
        state.visibleStart = 0.0;
        state.visibleEnd = 1.0;
        state.isReady = true;
        ruler.SetDocument(&doc, &state);
        ruler.SetCommandSink(recorder.Sink());
        ruler.resize(1156, 27);
        ruler.show();
        scroll.SetDocument(&doc, &state);
        scroll.SetCommandSink(recorder.Sink());
        scroll.resize(1156, 20);
        scroll.show();
    }

    CVarnuDoc doc;
    ViewState state;
    CommandRecorder recorder;
    CPaneTimeline ruler{nullptr};
    CPaneHScroll scroll{nullptr};
};

} // namespace

// Pressing at x 636 sets the marker to 500 / 999, the same width - 1 scale that HoverAt uses. The
// first release, made while not playing, sends no Restart. The second, made while playing, sends
// one and leaves the marker at the session start, x 136.
TEST_F(RulerFixture, PressAndDragSetTheMarkerAndReleaseRestartsPlayback) {
    Press(&ruler, {636, 10});
    EXPECT_NEAR(state.playMarker, 500.0 / 999.0, 1e-12);
    Move(&ruler, {386, 10});
    EXPECT_NEAR(state.playMarker, 250.0 / 999.0, 1e-12);
    Move(&ruler, {50, 10}); // over the header: the marker stays
    EXPECT_NEAR(state.playMarker, 250.0 / 999.0, 1e-12);
    EXPECT_TRUE(ruler.IsSettingMarker());
    Release(&ruler, {50, 10});
    EXPECT_EQ(recorder.Count(ViewCommand::VideoSeekToMarker), 2);
    EXPECT_EQ(recorder.Count(ViewCommand::Restart), 0);

    state.isPlaying = true;
    Press(&ruler, {136, 10});
    Release(&ruler, {136, 10});
    EXPECT_DOUBLE_EQ(state.playMarker, 0.0);
    EXPECT_EQ(recorder.Count(ViewCommand::Restart), 1);

    Press(&ruler, {60, 10}); // the header is not the time area
    EXPECT_FALSE(ruler.IsSettingMarker());
}

// Once zoomed to a quarter, the thumb spans x 136 .. 386. Grabbed 64 pixels in and dragged to 450,
// its left edge reaches 386, which is 250 pixels or 0.25 of the bar, so the range becomes 0.25 ..
// 0.5. A press past the thumb then advances by the page of 0.25.
TEST_F(RulerFixture, ScrollBarPansTheVisibleRangeOnlyWhenZoomed) {
    Press(&scroll, {300, 10}); // zoom 1: nothing to pan
    EXPECT_TRUE(recorder.sent.empty());

    state.zoom = 4.0;
    state.visibleEnd = 0.25;
    scroll.UpdateFromView();
    EXPECT_DOUBLE_EQ(scroll.Bar().Page(), 0.25);
    Press(&scroll, {200, 10}); // on the thumb (136 .. 386), grabbed 64 pixels in
    ASSERT_FALSE(recorder.sent.empty());
    EXPECT_EQ(recorder.sent.front().command, ViewCommand::Stop);
    Move(&scroll, {450, 10});
    Release(&scroll, {450, 10});
    EXPECT_NEAR(state.visibleStart, 0.25, 1e-12);
    EXPECT_NEAR(state.visibleEnd, 0.5, 1e-12);
    EXPECT_EQ(recorder.Count(ViewCommand::SessionRefresh), 2);
    EXPECT_EQ(recorder.Count(ViewCommand::MarkerToSegment), 2);

    Press(&scroll, {1100, 10}); // right of the thumb: one page on
    Release(&scroll, {1100, 10});
    EXPECT_DOUBLE_EQ(state.visibleStart, 0.5);
    EXPECT_DOUBLE_EQ(state.visibleEnd, 0.75);
}

// At zoom 1 a session fraction maps straight to pixels. The pause line at 0.25 therefore covers x
// 386 and 387, and the hover line at 0.5 lies at x 636.
TEST_F(RulerFixture, RulerShowsPauseAndHoverLines) {
    state.isPaused = true;
    state.pausePosition = 0.25;
    state.hoverPosition = 0.5;
    state.playMarker = 0.9;
    const QImage image = ruler.grab().toImage();
    EXPECT_EQ(image.pixelColor(136 + 250, 20), QColor(255, 150, 0));   // pause line
    EXPECT_EQ(image.pixelColor(136 + 251, 20), QColor(255, 150, 0));   // two pixels wide
    EXPECT_EQ(image.pixelColor(136 + 500, 20), QColor(200, 200, 200)); // hover line
}
