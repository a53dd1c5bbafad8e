// Undo and redo through the main view: commands of each family, property, graph and tracks pane
// edits, the modified flag against the saved state, drags as one step and the schedule import.
// Each case compares the session's file bytes before an edit, after it, after undo and redo.

#include "FrameTestSupport.h"

#include "model/Segment.h"
#include "model/history/SessionRestore.h"
#include "ui/frame/PaneToolbar.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/properties/PaneProperties.h"
#include "ui/tracks/PaneTracks.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

// Returns the session's restore snapshot as bytes; each case compares these vectors with ==, so
// two states count as equal only when every byte matches.
std::vector<uint8_t> Bytes(CVarnuDoc& doc) {
    return session_restore::Snapshot(doc);
}

// Builds a left-button mouse event and delivers it synchronously, so the pane has handled it when
// this returns. Every type except a release reports the left button as held, including a move sent
// before the press; only presses and releases name a button.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Returns the first track of the given kind that holds at least one segment, skipping empty tracks
// of that kind, or -1 when there is none.
int TrackOfKind(CVarnuDoc& doc, SegmentKind kind) {
    for (int t = 0; t < doc.m_tracks.GetCount(); ++t) {
        const CTrack* track = doc.m_tracks.Get(t);
        if (track->m_kind == static_cast<int32_t>(kind) && track->m_segments.GetCount() > 0)
            return t;
    }
    return -1;
}

// One edit for the command test: the edit step and the step name the view must show after "Undo "
// and "Redo ".
struct EditCase {
    const char* action;
    std::function<void(ViewFixture&)> edit;
};

} // namespace

// Each case opens the demo in its own fixture, so every edit starts from the same bytes with an
// empty history.
TEST(ViewHistory, EveryFamilyOfCommandsUndoesAndRedoesByName) {
    ScratchFolder folder("view-history-commands");
    const std::vector<EditCase> cases = {
        {"Delete segment", [](ViewFixture& f) { f.view->Execute(ViewCommand::DeleteSegment); }},
        {"Rename segment", [](ViewFixture& f) { f.view->Execute(ViewCommand::SegmentName); }},
        {"Recolour segment", [](ViewFixture& f) { f.view->Execute(ViewCommand::SegmentColour); }},
        {"Fade in", [](ViewFixture& f) { f.view->Execute(ViewCommand::FadeDialog, 0); }},
        {"Add track", [](ViewFixture& f) { f.view->Execute(ViewCommand::AddTrack); }},
        {"Duplicate track", [](ViewFixture& f) { f.view->Execute(ViewCommand::DuplicateTrack); }},
        {"Rename track", [](ViewFixture& f) { f.view->Execute(ViewCommand::TrackName); }},
        {"Recolour track", [](ViewFixture& f) { f.view->Execute(ViewCommand::TrackColour, -1); }},
        {"Remove track", [](ViewFixture& f) { f.view->Execute(ViewCommand::RemoveTrack); }},
        {"Set Volume",
         [](ViewFixture& f) {
             // Changes the segment directly, then reports it through SetModified; the text in the
             // arguments becomes the step name the test expects in the Undo text.
             CSegment* segment = f.view->Editor().SelectedSegment();
             // Halving must change the bytes for the ASSERT_NE below to pass; a volume of zero
             // would stay zero and stop the case there.
             segment->m_volume.SetValue(segment->m_volume.m_value / 2);
             ViewArgs args;
             args.text = "Set Volume";
             f.view->Execute(ViewCommand::SetModified, args);
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.action);
        ViewFixture f;
        OpenDemo(f, folder, "demo.vsx");
        ASSERT_TRUE(SelectKind(f, SegmentKind::Tone));
        EXPECT_FALSE(f.view->History().CanUndo());
        const auto before = Bytes(f.doc);
        // Recorded because the add, duplicate and remove cases change the track count, which undo
        // must restore.
        const int tracks = f.doc.m_tracks.GetCount();
        c.edit(f);
        const auto after = Bytes(f.doc);
        // An edit that changed nothing would let the undo checks pass trivially, so the case stops
        // here instead.
        ASSERT_NE(before, after);
        EXPECT_EQ(f.view->UndoText(), std::string("Undo ") + c.action);
        EXPECT_TRUE(f.doc.IsModified());

        f.view->Execute(ViewCommand::Undo);
        EXPECT_EQ(Bytes(f.doc), before);
        EXPECT_EQ(f.doc.m_tracks.GetCount(), tracks);
        // The demo was just opened, so the state before the edit is the saved one and undoing back
        // to it clears the flag.
        EXPECT_FALSE(f.doc.IsModified());
        EXPECT_EQ(f.view->RedoText(), std::string("Redo ") + c.action);
        // The panes show the segment selected again, never a freed one.
        EXPECT_EQ(f.view->Properties()->Segment(), f.view->Editor().SelectedSegment());

        f.view->Execute(ViewCommand::Redo);
        EXPECT_EQ(Bytes(f.doc), after);
        EXPECT_TRUE(f.doc.IsModified());
        EXPECT_EQ(f.view->Properties()->Segment(), f.view->Editor().SelectedSegment());
    }
}

TEST(ViewHistory, KeysMenuAndToolbarFollowTheHistory) {
    ScratchFolder folder("view-history-keys");
    ViewFixture f;
    OpenDemo(f, folder, "demo.vsx");
    ASSERT_TRUE(SelectKind(f, SegmentKind::Tone));
    CUiControlButtonIcon* undo = nullptr;
    CUiControlButtonIcon* redo = nullptr;
    // The toolbar buttons are found by tooltip prefix, because their tooltips carry the step name,
    // as "Undo Rename segment" shows below.
    for (CUiControlButtonIcon* button : f.view->Toolbar()->Buttons()) {
        if (button->toolTip().startsWith("Undo"))
            undo = button;
        else if (button->toolTip().startsWith("Redo"))
            redo = button;
    }
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_FALSE(f.view->MenuItemEnabled(ViewCommand::Undo));
    // With nothing to undo, the text is the bare word with no step name.
    EXPECT_EQ(f.view->UndoText(), "Undo");

    // Kept so the test can check that undoing the rename restores the old name.
    const std::string name = f.view->Editor().SelectedSegment()->m_name;
    f.view->Execute(ViewCommand::SegmentName);
    EXPECT_TRUE(undo->IsEnabled());
    EXPECT_FALSE(redo->IsEnabled());
    EXPECT_EQ(undo->toolTip(), "Undo Rename segment");
    EXPECT_TRUE(f.view->MenuItemEnabled(ViewCommand::Undo));

    // Ctrl+Z undoes; HandleKey returns true when the view took the key.
    EXPECT_TRUE(f.view->HandleKey(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(f.view->Editor().SelectedSegment()->m_name, name);
    EXPECT_TRUE(redo->IsEnabled());
    // Ctrl+Y redoes, giving back the name the rename command set.
    EXPECT_TRUE(f.view->HandleKey(Qt::Key_Y, Qt::ControlModifier));
    EXPECT_EQ(f.view->Editor().SelectedSegment()->m_name, "Named");
    EXPECT_TRUE(f.view->HandleKey(Qt::Key_Z, Qt::ControlModifier));
    // Ctrl+Shift+Z is a second redo key: after the undo above, it gives the renamed state back.
    EXPECT_TRUE(f.view->HandleKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(f.view->Editor().SelectedSegment()->m_name, "Named");

    // A new session starts with an empty history.
    f.messages.answers = {MB_No};
    // The session is modified after the redo, so the save prompt comes up and takes the queued No.
    f.view->Execute(ViewCommand::NewSession);
    EXPECT_FALSE(f.view->History().CanUndo());
    EXPECT_FALSE(f.view->History().CanRedo());
    EXPECT_FALSE(undo->IsEnabled());
}

TEST(ViewHistory, ModifiedFlagFollowsTheSavedState) {
    ScratchFolder folder("view-history-saved");
    ViewFixture f;
    OpenDemo(f, folder, "demo.vsx");
    ASSERT_TRUE(SelectKind(f, SegmentKind::Tone));
    EXPECT_FALSE(f.doc.IsModified());
    f.view->Execute(ViewCommand::SegmentName);
    EXPECT_TRUE(f.doc.IsModified());
    f.view->Execute(ViewCommand::Undo);
    EXPECT_FALSE(f.doc.IsModified());
    f.view->Execute(ViewCommand::Redo);
    EXPECT_TRUE(f.doc.IsModified());

    // Saved after the rename: undoing it leaves the saved state, redoing comes back to it.
    ASSERT_EQ(f.view->Execute(ViewCommand::SaveSession), 1);
    EXPECT_FALSE(f.doc.IsModified());
    // Undo now leaves the saved state, so the flag turns on even though this is the same state
    // that counted as unmodified before the save.
    f.view->Execute(ViewCommand::Undo);
    EXPECT_TRUE(f.doc.IsModified());
    f.view->Execute(ViewCommand::Redo);
    EXPECT_FALSE(f.doc.IsModified());

    // Zooming changes nothing in the session: no step, and the flag stays.
    f.view->Execute(ViewCommand::ZoomIn);
    EXPECT_FALSE(f.doc.IsModified());
    // The Undo text still names the rename, so the zoom was not recorded as a step.
    EXPECT_EQ(f.view->UndoText(), "Undo Rename segment");
}

TEST(ViewHistory, ASegmentDragIsOneStep) {
    ScratchFolder folder("view-history-drag");
    ViewFixture f;
    OpenDemo(f, folder, "demo.vsx");
    // Adding the track is the first history step; the drag must add exactly one more.
    f.view->Execute(ViewCommand::AddTrack); // an empty tone track
    const int track = f.doc.m_tracks.GetCount() - 1;
    ASSERT_EQ(f.doc.m_tracks.Get(track)->m_segments.GetCount(), 0);
    CPaneTracks* pane = f.view->Tracks();
    // Scrolled into view first, because the mapping and row geometry read next decide where the
    // press lands.
    pane->MakeRowVisible(track);
    const TimeMapping map = pane->Mapping();
    const TrackRows rows = pane->Rows();
    // The press lands at time 0.4 of the session, halfway down the new track's row.
    const QPoint press(static_cast<int>(map.XOf(0.4)), (rows.Top(track) + rows.Bottom(track)) / 2);
    // Taken after the track was added, so undoing the drag must give back exactly the state with
    // the empty track.
    const auto before = Bytes(f.doc);

    Mouse(pane, QEvent::MouseMove, press);
    Mouse(pane, QEvent::MouseButtonPress, press);
    // Twelve moves of 5 px, 60 px in all; each move may change the segment, but together they must
    // form a single step.
    for (int dx = 5; dx <= 60; dx += 5)
        Mouse(pane, QEvent::MouseMove, press + QPoint(dx, 0));
    Mouse(pane, QEvent::MouseButtonRelease, press + QPoint(60, 0));
    ASSERT_EQ(f.doc.m_tracks.Get(track)->m_segments.GetCount(), 1);
    EXPECT_EQ(f.view->UndoText(), "Undo Create segment");
    // Two steps: one for adding the track and one for the whole drag, with nothing for the moves
    // in between.
    EXPECT_EQ(f.view->History().StepCount(), 2u); // the track, then the whole drag

    f.view->Execute(ViewCommand::Undo);
    EXPECT_EQ(Bytes(f.doc), before);
    // One undo removes the whole drag and leaves the added track as the next step.
    EXPECT_EQ(f.view->UndoText(), "Undo Add track");
}

TEST(ViewHistory, AGestureOfSeveralChangesIsOneStepAndMuteUndoesWhilePlaying) {
    ScratchFolder folder("view-history-gesture");
    ViewFixture f;
    OpenDemo(f, folder, "demo.vsx");
    ASSERT_TRUE(SelectKind(f, SegmentKind::Tone));
    CSegment* segment = f.view->Editor().SelectedSegment();
    const double volume = segment->m_volume.m_value;
    // The returned gesture id is passed in the extra argument of each SetModified call, so that
    // all five changes join one step.
    const auto gesture = f.view->Execute(ViewCommand::NewGesture);
    for (int i = 1; i <= 5; ++i) {
        // Sets the volume to volume-1 through volume-5; a single undo must bring back the starting
        // value, not volume-4.
        segment->m_volume.SetValue(volume - i);
        ViewArgs args;
        args.text = "Set Volume";
        args.extra = gesture;
        f.view->Execute(ViewCommand::SetModified, args);
    }
    f.view->Execute(ViewCommand::EndGesture);
    // The history was empty after opening, so a count of 1 means the five changes were joined into
    // one step.
    EXPECT_EQ(f.view->History().StepCount(), 1u);
    f.view->Execute(ViewCommand::Undo);
    EXPECT_DOUBLE_EQ(f.view->Editor().SelectedSegment()->m_volume.m_value, volume);

    // While playing, a mute is taken back in place and the mixer hears of it; a step that
    // changes the segments waits for a stop.
    f.view->Execute(ViewCommand::DeleteSegment);
    // Kept to check that undoing the mute leaves this same track object in place instead of
    // rebuilding the list.
    CTrack* track = f.doc.m_tracks.Get(0);
    const bool muted = track->m_mute;
    f.view->Execute(ViewCommand::Play);
    ASSERT_TRUE(f.view->State().isPlaying);
    f.view->Editor().ToggleMute(0);
    ViewArgs mute;
    mute.text = "Mute track";
    f.view->Execute(ViewCommand::SetModified, mute);
    // Taken before the undo, so the check below proves that undoing the mute itself told the
    // engine.
    const int updates = f.engine.liveUpdates;
    f.view->Execute(ViewCommand::Undo);
    EXPECT_EQ(f.doc.m_tracks.Get(0), track); // kept, not rebuilt
    EXPECT_EQ(track->m_mute, muted);
    EXPECT_GT(f.engine.liveUpdates, updates);
    EXPECT_TRUE(f.view->State().isPlaying);
    EXPECT_EQ(f.view->UndoText(), "Undo Delete segment");
    const int segments = f.doc.m_tracks.GetCount();
    // Undoing the delete would change the segments, so while playing it is refused; the Undo text
    // and the track count stay as they were.
    f.view->Execute(ViewCommand::Undo); // refused while playing
    EXPECT_EQ(f.view->UndoText(), "Undo Delete segment");
    EXPECT_EQ(f.doc.m_tracks.GetCount(), segments);
    f.view->Execute(ViewCommand::Stop);
    // After the stop, the delete is undone. The gesture step was undone before the delete was
    // recorded, so no step remains below it.
    f.view->Execute(ViewCommand::Undo);
    EXPECT_FALSE(f.view->History().CanUndo());
}

TEST(ViewHistory, ImportScheduleReplacesTheSessionOrLeavesItAlone) {
    ScratchFolder folder("view-history-import");
    ViewFixture f;
    OpenDemo(f, folder, "demo.vsx");
    ASSERT_TRUE(SelectKind(f, SegmentKind::Tone));
    // Gives the session a history step, so the test can see that a failed import keeps it.
    f.view->Execute(ViewCommand::SegmentName);
    const auto before = Bytes(f.doc);

    // A file without a time line: nothing imported, the session and its history stay.
    const std::string bad = folder.File("bad.sbg");
    // The file holds only a comment line, so it has no time line to import.
    std::ofstream(bad) << "# nothing here\n";
    f.messages.answers = {MB_No};
    // Queues the path the fake file dialog will return for the import request.
    f.files.answers.push_back(bad);
    f.view->Execute(ViewCommand::ImportSchedule);
    ASSERT_FALSE(f.messages.shown.empty());
    EXPECT_EQ(f.messages.shown.back().headline, "The schedule could not be imported.");
    EXPECT_EQ(Bytes(f.doc), before);
    // The file dialog was asked for with "sbg" as its default extension.
    EXPECT_EQ(f.files.requests.back().defaultExtension, "sbg");

    const std::string good = folder.File("calm.sbg");
    // Two tone sets (alpha with pink noise, theta with a bell), then a time line that starts alpha
    // now, switches to theta after ten minutes and turns all off after twenty.
    std::ofstream(good) << "alpha: 200+10/40 pink/20\n"
                           "theta: 150+6/30 bell+300/10\n"
                           "NOW alpha\n+00:10 theta\n+00:20 alloff\n";
    f.messages.answers = {MB_No};
    f.files.answers.push_back(good);
    f.view->Execute(ViewCommand::ImportSchedule);
    EXPECT_EQ(f.doc.m_sessionSeconds, 30 * 60);
    // The import must produce a tone track and a noise track that each hold segments.
    EXPECT_NE(TrackOfKind(f.doc, SegmentKind::Tone), -1);
    EXPECT_NE(TrackOfKind(f.doc, SegmentKind::Noise), -1);
    EXPECT_EQ(f.messages.shown.back().headline,
              "Some parts of the schedule were left out or changed.");
    // The warning text names the bell, which is one of the parts that was left out or changed.
    EXPECT_NE(f.messages.shown.back().text.find("bell"), std::string::npos);
    // A good import replaces the session, so its history is empty and no segment is shown.
    EXPECT_FALSE(f.view->History().CanUndo());
    EXPECT_EQ(f.view->Properties()->Segment(), nullptr);
}
