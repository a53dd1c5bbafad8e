// The tracks pane driven by mouse events sent straight to it over a new seven-track session
// (1200 s, rows of 65 pixels, time area x 136 .. 1136); commands go to a recorder, and
// grab() shows what was painted.

#include "TracksTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Joins the test base with the shared fixture, which supplies the document, view state, editor,
// recorder and the pane under test.
class TracksPaneTest : public ::testing::Test, public TracksPaneFixture {};

} // namespace

// A taller row height of 125 and a track selection are set first so that Reset is seen to replace
// both. The pane is made 1000 pixels high because the fitted height depends on the pane height.
TEST_F(TracksPaneTest, ResetFitsRowsAndClearsTheSelection) {
    editor.SetSelection(2, -1);
    state.rowHeight = 125;
    pane->resize(pane->width(), 1000);
    pane->Reset();
    EXPECT_EQ(state.rowHeight, 70); // 1000 / 7 = 142, never above 70
    EXPECT_EQ(pane->SelectedTrackIndex(), -1);
    EXPECT_EQ(recorder.Count(ViewCommand::SegmentSelected), 1);
    EXPECT_DOUBLE_EQ(pane->FirstRow(), 0.0);
}

TEST_F(TracksPaneTest, PressAndDragCreatesASegmentAroundTheDrag) {
    const QPoint press = At(3, 0.5);
    Press(pane.get(), press);
    ASSERT_EQ(doc.m_tracks.Get(3)->m_segments.GetCount(), 1);
    EXPECT_EQ(pane->SelectedTrackIndex(), 3);
    EXPECT_EQ(pane->SelectedSegmentIndex(), 0);
    Move(pane.get(), press + QPoint(1, 0));
    Move(pane.get(), press + QPoint(15, 2));
    Move(pane.get(), press + QPoint(30, 0));
    Release(pane.get(), press + QPoint(30, 0));
    const CSegment* s = Segment(3, 0);
    const TimeMapping map = pane->Mapping();
    EXPECT_NEAR(map.XOf(s->m_start), press.x() - 6, 1.5);
    EXPECT_NEAR(map.XOf(s->m_end), press.x() + 30 + 6, 1.5);
    EXPECT_EQ(s->m_colour, doc.m_tracks.Get(3)->m_colour);
    EXPECT_EQ(recorder.Count(ViewCommand::DeleteSegment), 0);
    EXPECT_GE(recorder.Count(ViewCommand::SessionRefresh), 3);
}

// A drag of only 2 pixels counts as a click. The segment the press created is removed through a
// DeleteSegment command, leaving the track empty and nothing hovered.
TEST_F(TracksPaneTest, AClickOnAnEmptyPlaceLeavesNoSegment) {
    const QPoint press = At(3, 0.5);
    Press(pane.get(), press);
    Release(pane.get(), press + QPoint(2, 0));
    EXPECT_EQ(recorder.Count(ViewCommand::DeleteSegment), 1);
    EXPECT_EQ(doc.m_tracks.Get(3)->m_segments.GetCount(), 0);
    EXPECT_EQ(pane->HoverSegment(), -1);
}

// The press is on the last pixel of the time area, 999, and the release is 10 pixels past it,
// outside the area. The new segment still ends no later than the session end, 1.0.
TEST_F(TracksPaneTest, ANewSegmentAtTheSessionEndStaysInside) {
    Press(pane.get(), {TracksPaneFixture::kLeft + 999, At(1, 0).y()});
    Release(pane.get(), {TracksPaneFixture::kLeft + 999 + 10, At(1, 0).y()});
    ASSERT_EQ(doc.m_tracks.Get(1)->m_segments.GetCount(), 1);
    EXPECT_LE(Segment(1, 0)->m_end, 1.0);
}

// The neighbour's 30-second fade-out is 30 / 1200 = 0.025 of the session. A 600-pixel drag over
// the 1000-pixel area asks to move 0.6 forward, but the end stops where that fade-out begins, so
// the start lands at 0.475. The overlap with the neighbour, which begins at 0.5, is then turned
// into matching fades.
TEST_F(TracksPaneTest, MovingIsClampedByTheNeighbourAndOverlapsBecomeCrossFades) {
    AddSegment(doc, 3, 0.2, 0.3);
    AddSegment(doc, 3, 0.5, 0.6);
    Segment(3, 1)->m_fadeOutSeconds = 30.0; // fade-out from 0.575
    const QPoint press = At(3, 0.25);
    Press(pane.get(), press);
    EXPECT_EQ(pane->SelectedSegmentIndex(), 0);
    EXPECT_EQ(pane->GetDragMode(), kMove);
    EXPECT_EQ(pane->CursorId(), kCursorMove);
    EXPECT_TRUE(pane->IsMouseBusy());
    Move(pane.get(), press + QPoint(600, 0));
    Release(pane.get(), press + QPoint(600, 0));
    const CSegment* a = Segment(3, 0);
    const CSegment* b = Segment(3, 1);
    EXPECT_NEAR(a->m_start, 0.475, 1e-3);
    // The overlap is a cross-fade of the same length on both sides.
    EXPECT_GT(a->m_fadeOutSeconds, 0.0);
    EXPECT_DOUBLE_EQ(b->m_fadeInSeconds, a->m_fadeOutSeconds);
    EXPECT_NEAR((a->m_end - b->m_start) * 1200, a->m_fadeOutSeconds, 1e-6);
    EXPECT_FALSE(pane->IsMouseBusy());
}

// x 434 lies in the end handle, two pixels from the box's right edge. Dragging the end far into
// the header cannot shrink the box below 12 pixels, which is 0.012 of the session on 1000 pixels,
// and the start stays put. After that, start + 1 falls in the start handle.
TEST_F(TracksPaneTest, ResizingFromTheHandlesStopsAtTheMinimumWidth) {
    AddSegment(doc, 2, 0.2, 0.3); // x 336 .. 436
    editor.SetSelection(2, 0);
    const int y = At(2, 0).y();
    Hover(pane.get(), {434, y});
    EXPECT_EQ(pane->CursorId(), kCursorResizeEnd);
    Press(pane.get(), {434, y});
    Move(pane.get(), {100, y});
    Release(pane.get(), {100, y});
    const TimeMapping map = pane->Mapping();
    EXPECT_NEAR((Segment(2, 0)->m_end - Segment(2, 0)->m_start) * 1000, 12.0, 1e-9);
    EXPECT_DOUBLE_EQ(Segment(2, 0)->m_start, 0.2);

    Hover(pane.get(), {map.XOf(0.2) + 1, y});
    EXPECT_EQ(pane->CursorId(), kCursorResizeStart);
}

// The media and trim settings make this segment fixed length, so even two pixels from its end the
// cursor offers a move. Dragging 100 pixels, which is 0.1 of the session, shifts both ends and
// keeps the length at 0.1.
TEST_F(TracksPaneTest, AFixedLengthSegmentOnlyMoves) {
    const int index = AddSegment(doc, 6, 0.2, 0.3);
    CSegment* s = Segment(6, index);
    s->m_mediaSeconds = 120.0;
    s->m_trimEndSeconds = 120.0; // 0.1 of the session
    editor.SetSelection(6, 0);
    const QPoint nearEnd(pane->Mapping().XOf(0.3) - 2, At(6, 0).y());
    Hover(pane.get(), nearEnd);
    EXPECT_EQ(pane->CursorId(), kCursorMove);
    Press(pane.get(), nearEnd);
    Move(pane.get(), nearEnd + QPoint(100, 0));
    Release(pane.get(), nearEnd + QPoint(100, 0));
    EXPECT_NEAR(s->m_start, 0.3, 1e-9);
    EXPECT_NEAR(s->m_end - s->m_start, 0.1, 1e-9);
}

// The control rectangles are built from row 3's top at scale 1. Mute and solo each send one
// LiveUpdate, and the swatch sends TrackColour with the track index. None of these presses leaves
// the mouse busy, so no release is needed.
TEST_F(TracksPaneTest, HeaderControlsToggleMuteSoloAndAskForTheColour) {
    const int top = pane->Rows().Top(3);
    const HeaderControls controls = HeaderControls::For(top, 1.0);
    Press(pane.get(), controls.mute.center());
    EXPECT_TRUE(doc.m_tracks.Get(3)->m_mute);
    Press(pane.get(), controls.solo.center());
    EXPECT_TRUE(doc.m_tracks.Get(3)->m_solo);
    EXPECT_EQ(recorder.Count(ViewCommand::LiveUpdate), 2);
    Press(pane.get(), controls.swatch.center());
    ASSERT_EQ(recorder.sent.back().command, ViewCommand::TrackColour);
    EXPECT_EQ(recorder.sent.back().value, 3);
    EXPECT_FALSE(pane->IsMouseBusy());
}

// During playback a press on a segment still selects it, but dragging does not move it, and a
// press on an empty place creates no segment.
TEST_F(TracksPaneTest, WhilePlayingAPressOnlySelects) {
    AddSegment(doc, 3, 0.2, 0.3);
    state.isPlaying = true;
    Press(pane.get(), At(3, 0.25));
    Move(pane.get(), At(3, 0.25) + QPoint(200, 0));
    Release(pane.get(), At(3, 0.25) + QPoint(200, 0));
    EXPECT_EQ(pane->SelectedSegmentIndex(), 0);
    EXPECT_DOUBLE_EQ(Segment(3, 0)->m_start, 0.2);
    Press(pane.get(), At(4, 0.5)); // empty place: no new segment
    EXPECT_EQ(doc.m_tracks.Get(4)->m_segments.GetCount(), 0);
}

// At 600 pixels high, the seven 65-pixel rows end at 455, so y 500 is below them. The press clears
// the track selection and reports the change once.
TEST_F(TracksPaneTest, APressBelowTheRowsClearsTheSelection) {
    pane->resize(pane->width(), 600);
    editor.SetSelection(1, -1);
    Press(pane.get(), {600, 500});
    EXPECT_EQ(pane->SelectedTrackIndex(), -1);
    EXPECT_EQ(recorder.Count(ViewCommand::SegmentSelected), 1);
}

// Each fresh track's kind equals its index, so the list of kinds shows the track order. A press in
// the header at x 100 starts a reorder. Dropping within the same row changes nothing. Dropping on
// row 4 moves track 1 to just before it, shifting tracks 2 and 3 up, and the selection follows the
// moved track to index 3.
TEST_F(TracksPaneTest, DraggingARowReordersTheTracks) {
    const auto kinds = [this] {
        std::vector<int> list;
        for (int i = 0; i < doc.m_tracks.GetCount(); ++i)
            list.push_back(doc.m_tracks.Get(i)->m_kind);
        return list;
    };
    const QPoint header(100, pane->Rows().Top(1) + 8);
    Press(pane.get(), header);
    EXPECT_TRUE(pane->IsReordering());
    EXPECT_EQ(pane->CursorId(), kCursorGrab);
    Move(pane.get(), header + QPoint(0, 3)); // dropped on its own row: nothing changes
    Release(pane.get(), header + QPoint(0, 3));
    EXPECT_EQ(kinds(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    Press(pane.get(), header);
    Move(pane.get(), {100, pane->Rows().Top(4) + 30});
    EXPECT_EQ(pane->DropRow(), 4);
    Release(pane.get(), {100, pane->Rows().Top(4) + 30});
    EXPECT_EQ(kinds(), (std::vector<int>{0, 2, 3, 1, 4, 5, 6}));
    EXPECT_EQ(pane->SelectedTrackIndex(), 3); // the drop row less one: it moved down
    EXPECT_FALSE(pane->IsReordering());
}

// Top(1) + 2 is in the border zone between rows 0 and 1, where the row height changes by half the
// mouse movement and is held between 45 and 125. x 137 is on the header's right edge, and the
// header width is capped at 330 however far it is dragged. isReady stays false during that drag
// and the release restores it.
TEST_F(TracksPaneTest, RowAndHeaderBorderDragsStopAtTheirLimits) {
    const QPoint border(600, pane->Rows().Top(1) + 2);
    Hover(pane.get(), border);
    EXPECT_EQ(pane->CursorId(), kCursorSizeVertical);
    Press(pane.get(), border);
    Move(pane.get(), border + QPoint(0, 400));
    EXPECT_EQ(state.rowHeight, 125);
    Move(pane.get(), border - QPoint(0, 400));
    EXPECT_EQ(state.rowHeight, 45);
    Release(pane.get(), border);

    const QPoint edge(137, 30);
    Press(pane.get(), edge);
    EXPECT_FALSE(state.isReady); // no hover line while the header is resized
    Move(pane.get(), {500, 30});
    EXPECT_EQ(state.trackHeaderWidth, 330);
    EXPECT_GE(recorder.Count(ViewCommand::RepaintPanes), 1);
    Release(pane.get(), {500, 30});
    EXPECT_TRUE(state.isReady);
}

// At 200 pixels high, three whole rows of 65 fit. Scrolling past the end stops with FirstRow at
// about 3.92, where the last row ends at the bottom edge. Making row 5 visible from the top
// scrolls just far enough to show rows 3, 4 and 5. The press near the right edge at y 190 lands on
// the vertical bar below its thumb.
TEST_F(TracksPaneTest, ScrollingRowsKeepsTheLastRowsInView) {
    pane->resize(pane->width(), 200); // three whole rows of seven
    pane->ScrollRows(10);
    EXPECT_NEAR(pane->FirstRow() + 200.0 / 65, 7.0, 1e-9); // the last row ends at the bottom
    pane->ScrollRows(-10);
    EXPECT_DOUBLE_EQ(pane->FirstRow(), 0.0);
    pane->MakeRowVisible(5);
    EXPECT_NEAR(pane->FirstRow(), 3.0, 1e-9);

    pane->ScrollRows(-10);
    Press(pane.get(), {pane->width() - 10, 190}); // the bar below its thumb: one page down
    Release(pane.get(), {pane->width() - 10, 190});
    EXPECT_NEAR(pane->VerticalBar().Position(), pane->VerticalBar().Page(), 1e-12);
    EXPECT_FALSE(pane->IsMouseBusy());
}

// Colours are read at x 900, five pixels into each empty row. Muting track 2 or soloing track 5
// changes which rows take the silent colour. The selected row 4 has its own shade both when it is
// audible and when it is silent.
TEST_F(TracksPaneTest, RowColoursShowAudibleSilentAndSelectedTracks) {
    doc.m_tracks.Get(2)->m_mute = true;
    editor.SetSelection(4, -1);
    const QImage image = pane->grab().toImage();
    auto colourAt = [&](int row) { return image.pixelColor(900, pane->Rows().Top(row) + 5); };
    EXPECT_EQ(colourAt(0), QColor(60, 60, 60));
    EXPECT_EQ(colourAt(2), QColor(100, 78, 50));
    EXPECT_EQ(colourAt(4), QColor(80, 80, 80));
    doc.m_tracks.Get(5)->m_solo = true; // now only the soloed track is audible
    const QImage soloed = pane->grab().toImage();
    EXPECT_EQ(soloed.pixelColor(900, pane->Rows().Top(0) + 5), QColor(100, 78, 50));
    EXPECT_EQ(soloed.pixelColor(900, pane->Rows().Top(4) + 5), QColor(131, 103, 67));
    EXPECT_EQ(soloed.pixelColor(900, pane->Rows().Top(5) + 5), QColor(60, 60, 60));
}

// The play line's position is read through the supplied callback, so 0.25 gives x 386 while
// playing. When not playing the hover line shows instead, and once isReady is false the hover line
// is not drawn either.
TEST_F(TracksPaneTest, PlayLineDuringPlaybackAndHoverLineOtherwise) {
    double play = 0.25;
    pane->SetPlayPositionSource([&play] { return play; });
    state.hoverPosition = 0.5;
    state.isPlaying = true;
    QImage image = pane->grab().toImage();
    EXPECT_EQ(image.pixelColor(136 + 250, 10), QColor(180, 180, 180));
    EXPECT_NE(image.pixelColor(136 + 500, 10), QColor(180, 180, 180));
    state.isPlaying = false;
    image = pane->grab().toImage();
    EXPECT_EQ(image.pixelColor(136 + 500, 10), QColor(180, 180, 180));
    EXPECT_NE(image.pixelColor(136 + 250, 10), QColor(180, 180, 180));
    state.isReady = false;
    image = pane->grab().toImage();
    EXPECT_NE(image.pixelColor(136 + 500, 10), QColor(180, 180, 180));
}

// x 636 is pixel 500 of the area, and the hover fraction divides by width - 1, giving 500 / 999.
// The Leave event resets the hover to -1 and reports the change a second time.
TEST_F(TracksPaneTest, HoverTracksTheMouseAndLeavingClearsIt) {
    Hover(pane.get(), {636, 30});
    EXPECT_NEAR(state.hoverPosition, 500.0 / 999.0, 1e-12);
    EXPECT_EQ(recorder.Count(ViewCommand::HoverChanged), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pane.get(), &leave);
    EXPECT_DOUBLE_EQ(state.hoverPosition, -1.0);
    EXPECT_EQ(recorder.Count(ViewCommand::HoverChanged), 2);
}

// The red box spans 0.2 .. 0.4 and the blue one 0.3 .. 0.5. Outside the overlap each box shows its
// own colour. In the middle of the overlap the blue right neighbour is drawn about half over the
// red one, with no green.
TEST_F(TracksPaneTest, OverlapsBlendTheRightNeighbourOverTheLeftOne) {
    AddSegment(doc, 0, 0.2, 0.4);
    AddSegment(doc, 0, 0.3, 0.5);
    Segment(0, 0)->m_colour = CRgbColor::FromRgb(255, 0, 0);
    Segment(0, 1)->m_colour = CRgbColor::FromRgb(0, 0, 255);
    const TimeMapping map = pane->Mapping();
    const int y = 20; // inside both boxes, clear of the volume line
    const QImage image = pane->grab().toImage();
    EXPECT_EQ(image.pixelColor(map.XOf(0.25), y), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(map.XOf(0.45), y), QColor(0, 0, 255));
    const QColor blend = image.pixelColor(map.XOf(0.35), y);
    EXPECT_NEAR(blend.red(), 128, 2);
    EXPECT_NEAR(blend.blue(), 128, 2);
    EXPECT_EQ(blend.green(), 0);
}
