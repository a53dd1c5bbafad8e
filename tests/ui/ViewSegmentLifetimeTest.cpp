// Segments that the panes show while they are freed or moved: every segment kind of the demo
// session deleted while shown (with a composition pending and a field being edited), a new or
// opened session while a segment is shown, a click on an empty place of every row, and a drag
// followed by a range edit. Meant to run under AddressSanitizer too, where a pane that still
// reads a freed segment fails at once.

#include "FrameTestSupport.h"

#include "model/Segment.h"
#include "ui/graph/PaneGraph.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlTime.h"
#include "ui/properties/DlgPropertiesTop.h"
#include "ui/properties/DlgSegmentMusic.h"
#include "ui/properties/DlgSegmentMusicComposition.h"
#include "ui/properties/MusicRecomposer.h"
#include "ui/properties/PaneProperties.h"
#include "ui/properties/UiProperty.h"
#include "ui/tracks/PaneTracks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// What a user leaves behind in the shown segment: a music composition waiting for its timer
/// and text typed into the volume field, not yet committed.
void LeaveWorkPending(ViewFixture& f) {
    CPaneProperties* pane = f.view->Properties();
    if (auto* music = dynamic_cast<CDlgSegmentMusic*>(pane->VisiblePage())) {
        music->CompositionTab()->ChoosePhraseMode(1);
        EXPECT_TRUE(music->Recomposer()->IsPending());
    }
    auto* edit = pane->Top()->VolumeRow()->findChild<CUiControlEdit*>();
    ASSERT_NE(edit, nullptr);
    QApplication::setActiveWindow(f.view.get());
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("7"));
}

CDlgSegmentMusic* MusicPage(ViewFixture& f) {
    return static_cast<CDlgSegmentMusic*>(f.view->Properties()->TypePage(1));
}

const SegmentKind kAllKinds[] = {
    SegmentKind::Voice, SegmentKind::Music,      SegmentKind::Nature,       SegmentKind::Tone,
    SegmentKind::Noise, SegmentKind::Breathwork, SegmentKind::ExternalAudio};

} // namespace

TEST(ViewSegmentLifetime, DeletingEachShownKindLeavesThePanesEmpty) {
    ViewFixture f;
    ScratchFolder folder("lifetime-delete");
    OpenDemo(f, folder, "Demo.vsx");
    for (SegmentKind kind : kAllKinds) {
        SCOPED_TRACE(KindName(static_cast<int32_t>(kind)));
        ASSERT_TRUE(SelectKind(f, kind));
        ASSERT_NE(f.view->Properties()->VisiblePage(), nullptr);
        LeaveWorkPending(f);
        const int before = f.view->Editor().SelectedTrack()->m_segments.GetCount();
        const CTrack* track = f.view->Editor().SelectedTrack();
        f.view->Execute(ViewCommand::DeleteSegment);
        EXPECT_EQ(track->m_segments.GetCount(), before - 1);
        EXPECT_EQ(f.view->Properties()->Segment(), nullptr);
        EXPECT_EQ(f.view->Properties()->VisiblePage(), nullptr);
        // The deleted music is never composed: its request went with it.
        EXPECT_FALSE(MusicPage(f)->Recomposer()->IsPending());
        QApplication::processEvents();
    }
}

TEST(ViewSegmentLifetime, RemovingTheTrackOfEachShownKind) {
    ViewFixture f;
    ScratchFolder folder("lifetime-track");
    OpenDemo(f, folder, "Demo.vsx");
    for (SegmentKind kind : kAllKinds) {
        SCOPED_TRACE(KindName(static_cast<int32_t>(kind)));
        ASSERT_TRUE(SelectKind(f, kind));
        LeaveWorkPending(f);
        const int before = f.doc.m_tracks.GetCount();
        f.messages.answers.push_back(MB_Yes); // remove the track with its segments
        f.view->Execute(ViewCommand::RemoveTrack);
        EXPECT_EQ(f.doc.m_tracks.GetCount(), before - 1);
        EXPECT_EQ(f.view->Properties()->Segment(), f.view->Editor().SelectedSegment());
        EXPECT_FALSE(MusicPage(f)->Recomposer()->IsPending());
        QApplication::processEvents();
    }
}

TEST(ViewSegmentLifetime, NewAndOpenWhileEachKindIsShown) {
    ViewFixture f;
    ScratchFolder folder("lifetime-replace");
    OpenDemo(f, folder, "First.vsx");
    for (SegmentKind kind : kAllKinds) {
        SCOPED_TRACE(KindName(static_cast<int32_t>(kind)));
        ASSERT_TRUE(SelectKind(f, kind));
        LeaveWorkPending(f);
        f.messages.answers.push_back(MB_No); // do not save the changes
        f.view->Execute(ViewCommand::NewSession);
        EXPECT_EQ(f.view->Properties()->Segment(), nullptr);
        EXPECT_FALSE(MusicPage(f)->Recomposer()->IsPending());

        OpenDemo(f, folder, "First.vsx");
        ASSERT_TRUE(SelectKind(f, kind));
        LeaveWorkPending(f);
        f.messages.answers.push_back(MB_No);
        OpenDemo(f, folder, "Second.vsx");
        EXPECT_EQ(f.view->Properties()->Segment(), nullptr);
        EXPECT_FALSE(MusicPage(f)->Recomposer()->IsPending());
        EXPECT_GT(f.doc.m_tracks.GetCount(), 0);
        QApplication::processEvents();
    }
}

TEST(ViewSegmentLifetime, ClickOnAnEmptyPlaceOfEachRowMakesNoSegment) {
    ViewFixture f;
    f.view->Execute(ViewCommand::NewSession);
    CPaneTracks* tracks = f.view->Tracks();
    const TimeMapping map = tracks->Mapping();
    const int rowHeight = f.view->State().rowHeight;
    for (int row = 0; row < f.doc.m_tracks.GetCount(); ++row) {
        SCOPED_TRACE(row);
        const int y = static_cast<int>((row - tracks->FirstRow()) * rowHeight) + rowHeight / 2;
        if (y >= tracks->height())
            tracks->MakeRowVisible(row);
        const int shown = static_cast<int>((row - tracks->FirstRow()) * rowHeight) + rowHeight / 2;
        const QPoint at(static_cast<int>(map.XOf(0.3)), shown);
        Mouse(tracks, QEvent::MouseButtonPress, at);
        Mouse(tracks, QEvent::MouseButtonRelease, at);
        EXPECT_EQ(f.doc.m_tracks.Get(row)->m_segments.GetCount(), 0);
        EXPECT_EQ(f.view->Properties()->Segment(), nullptr);
        QApplication::processEvents();
    }
}

TEST(ViewSegmentLifetime, DragThenRangeEditStartsFromTheDraggedPlace) {
    ViewFixture f;
    AddToneSegment(f.doc, 0.2, 0.4);
    AddToneSegment(f.doc, 0.7, 0.9);
    f.view->Editor().SetSelection(3, 0);
    f.view->Execute(ViewCommand::SegmentSelected);
    CSegment* segment = f.view->Editor().SelectedSegment();
    segment->m_volume.SetMode(PropertyMode::Graph);
    f.view->Execute(ViewCommand::SegmentSelected);
    CDlgPropertiesTop* top = f.view->Properties()->Top();
    EXPECT_EQ(top->FromField()->TotalSeconds(), 12);
    EXPECT_EQ(top->ToField()->TotalSeconds(), 24);

    // Dragged by the middle of its box 15 % of the session to the right.
    CPaneTracks* tracks = f.view->Tracks();
    const TimeMapping map = tracks->Mapping();
    const int rowHeight = f.view->State().rowHeight;
    const int y = static_cast<int>((3 - tracks->FirstRow()) * rowHeight) + rowHeight / 2;
    const QPoint press(static_cast<int>(map.XOf(0.3)), y);
    const QPoint release(static_cast<int>(map.XOf(0.45)), y);
    Mouse(tracks, QEvent::MouseMove, press);
    Mouse(tracks, QEvent::MouseButtonPress, press);
    Mouse(tracks, QEvent::MouseMove, (press + release) / 2);
    Mouse(tracks, QEvent::MouseMove, release);
    Mouse(tracks, QEvent::MouseButtonRelease, release);
    ASSERT_EQ(f.view->Editor().SelectedSegment(), segment);
    ASSERT_GT(segment->m_start, 0.3);
    const int from = static_cast<int>(60 * segment->m_start);
    const int to = static_cast<int>(60 * segment->m_end);
    EXPECT_EQ(top->FromField()->TotalSeconds(), from);
    EXPECT_EQ(top->ToField()->TotalSeconds(), to);
    // The graph pane still shows the segment's volume graph, over its new span.
    const GraphListEntry* entry = f.view->Graph()->Current();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->segment, segment);
    EXPECT_DOUBLE_EQ(entry->RangeStart(), segment->m_start);

    // A later "To" edit keeps the dragged start, and the free span is the one after the drag:
    // the end may grow up to the next segment at 42 s.
    top->CommitTo(to + 20);
    EXPECT_EQ(static_cast<int>(60 * segment->m_start + 1e-9), from);
    EXPECT_EQ(static_cast<int>(60 * segment->m_end + 1e-9), 42);
}
