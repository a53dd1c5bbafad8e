// The view driven through its command table, keys and wheel: each case starts from a fresh
// 60-second session in a 1600 x 1000 view with a fake playback engine, scripted dialogs and a
// recording message box, runs one command and checks the state it leaves.

#include "FrameTestSupport.h"

#include "model/Segment.h"
#include "ui/frame/KeyboardShortcuts.h"
#include "ui/frame/PaneToolbar.h"
#include "ui/graph/PaneGraph.h"
#include "ui/properties/PaneProperties.h"
#include "ui/tracks/PaneTracks.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace {

// One row of the command table: a name for the failure trace, a preparation run on a fresh
// fixture, the command with its value, and the checks on the state it leaves.
struct CommandCase {
    const char* name;
    std::function<void(ViewFixture&)> prepare;
    ViewCommand command;
    std::int64_t value;
    std::function<void(ViewFixture&)> check;
};

void Nothing(ViewFixture&) {}

// Adds a tone segment from a quarter to half of the session on track 3, where the cases look for
// it; clearing the modified flag afterwards lets a check of IsModified see only what the command
// itself changed.
void WithSegment(ViewFixture& f) {
    AddToneSegment(f.doc, 0.25, 0.5);
    f.doc.SetModified(false);
}

// Selects the segment just added: track 3, index 0.
void SelectSegment(ViewFixture& f) {
    WithSegment(f);
    f.view->Editor().SetSelection(3, 0);
}

// Passes only when exactly one message was shown, with this caption and headline and the
// exclamation icon.
void ExpectMessage(ViewFixture& f, const std::string& caption, const std::string& headline) {
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].caption, caption);
    EXPECT_EQ(f.messages.shown[0].headline, headline);
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::Exclamation);
}

} // namespace

TEST(ViewCommands, TableOfCommandsAndTheirEffects) {
    using C = ViewCommand;
    // Every case runs on its own fixture in the loop below, so no case sees state left by another.
    const CommandCase cases[] = {
        {"zoom in", Nothing, C::ZoomIn, 0,
         [](ViewFixture& f) {
             // From the full view one step doubles the zoom; a half-wide window starting at 0.25
             // ends at 0.75, centred on the session's middle.
             EXPECT_EQ(f.view->State().zoom, 2.0);
             EXPECT_DOUBLE_EQ(f.view->State().visibleStart, 0.25);
             // Zooming changes nothing in the session: the modified flag follows the history.
             EXPECT_FALSE(f.doc.IsModified());
         }},
        {"zoom out at full", Nothing, C::ZoomOut, 0,
         [](ViewFixture& f) { EXPECT_EQ(f.view->State().zoom, 1.0); }},
        {"zoom full", [](ViewFixture& f) { f.view->Execute(C::ZoomIn); }, C::ZoomFull, 0,
         [](ViewFixture& f) {
             EXPECT_EQ(f.view->State().zoom, 1.0);
             EXPECT_EQ(f.view->State().visibleEnd, 1.0);
         }},
        {"zoom to segment", SelectSegment, C::ZoomSegment, 0,
         [](ViewFixture& f) {
             // The selected segment spans 0.25 to 0.5: zoom 1 / 0.25 = 4, with the visible range
             // starting at the segment's start.
             EXPECT_DOUBLE_EQ(f.view->State().zoom, 4.0);
             EXPECT_DOUBLE_EQ(f.view->State().visibleStart, 0.25);
         }},
        {"zoom to segment without one", Nothing, C::ZoomSegment, 0,
         [](ViewFixture& f) { ExpectMessage(f, "Zoom", "Please select a segment to zoom."); }},
        {"toggle graph", Nothing, C::ToggleGraph, 0,
         [](ViewFixture& f) {
             EXPECT_FALSE(f.view->GraphVisible());
             // isVisibleTo checks the pane against the view itself, so the test does not depend on
             // the view being shown on screen.
             EXPECT_FALSE(f.view->Pane(CVarnuView::kGraphId)->isVisibleTo(f.view.get()));
             EXPECT_EQ(f.view->Pane(CVarnuView::kTracksId)->height(), 893 - 60);
         }},
        {"show graph", [](ViewFixture& f) { f.view->Execute(C::ToggleGraph); }, C::ShowGraph, 0,
         [](ViewFixture& f) { EXPECT_TRUE(f.view->GraphVisible()); }},
        {"graph splitter drag", Nothing, C::GraphSplitterDrag, 600,
         [](ViewFixture& f) { EXPECT_EQ(f.view->GraphHeight(), 893 - 600); }},
        {"properties splitter drag", Nothing, C::PropertiesSplitterDrag, 1100,
         [](ViewFixture& f) { EXPECT_EQ(f.view->PropertiesWidth(), 500); }},
        {"marker forward", Nothing, C::MarkerForward, 0,
         [](ViewFixture& f) { EXPECT_DOUBLE_EQ(f.view->State().playMarker, 1.0 / 60); }},
        {"marker back at the start", Nothing, C::MarkerBack, 0,
         [](ViewFixture& f) { EXPECT_EQ(f.view->State().playMarker, 0.0); }},
        {"go to start", [](ViewFixture& f) { f.view->State().playMarker = 0.5; }, C::GoToStart, 0,
         [](ViewFixture& f) { EXPECT_EQ(f.view->State().playMarker, 0.0); }},
        {"go to start of the visible range",
         [](ViewFixture& f) {
             f.view->Execute(C::ZoomIn);
             f.view->State().playMarker = 0.5;
         },
         C::GoToStart, 0,
         [](ViewFixture& f) { EXPECT_DOUBLE_EQ(f.view->State().playMarker, 0.25); }},
        {"marker to segment", SelectSegment, C::MarkerToSegment, 0,
         [](ViewFixture& f) { EXPECT_EQ(f.view->State().playMarker, 0.25); }},
        {"set modified", [](ViewFixture& f) { f.doc.m_notes = "changed"; }, C::SetModified, 0,
         [](ViewFixture& f) { EXPECT_TRUE(f.doc.IsModified()); }},
        {"set modified without a change", Nothing, C::SetModified, 0,
         [](ViewFixture& f) { EXPECT_FALSE(f.doc.IsModified()); }},
        {"select next segment",
         [](ViewFixture& f) {
             // A second segment from 0.6 to 0.7 on the same track follows the selected one, so
             // NextSegment selects index 1 and moves the marker to its start.
             SelectSegment(f);
             AddToneSegment(f.doc, 0.6, 0.7);
         },
         C::NextSegment, 0,
         [](ViewFixture& f) {
             EXPECT_EQ(f.view->Editor().GetSelection().segment, 1);
             EXPECT_DOUBLE_EQ(f.view->State().playMarker, 0.6);
         }},
        {"previous segment at the first", SelectSegment, C::PreviousSegment, 0,
         [](ViewFixture& f) { EXPECT_EQ(f.view->Editor().GetSelection().segment, 0); }},
        {"segment on the track above",
         [](ViewFixture& f) {
             // With the selection on track 3, a kind 0 segment from 0.1 to 0.2 on track 0 is the
             // one expected above it, although tracks 1 and 2 lie between and hold no segments.
             SelectSegment(f);
             auto voice = CreateSegment(0);
             voice->m_start = 0.1;
             voice->m_end = 0.2;
             f.doc.m_tracks.Get(0)->m_segments.AddSegment(std::move(voice));
         },
         C::SelectSegmentAbove, 0,
         [](ViewFixture& f) {
             EXPECT_EQ(f.view->Editor().GetSelection(), (EditSelection{0, 0}));
         }},
        {"segment below without a selection", Nothing, C::SelectSegmentBelow, 0,
         [](ViewFixture& f) { ExpectMessage(f, "Segments", "Please select a segment."); }},
        {"segment name without a selection", Nothing, C::SegmentName, 0,
         [](ViewFixture& f) {
             ExpectMessage(f, "Segments", "Please select a segment to set a segment name.");
             // The name prompt is never opened: no prompt is recorded.
             EXPECT_TRUE(f.dialogs.prompts.empty());
         }},
        {"segment name", SelectSegment, C::SegmentName, 0,
         [](ViewFixture& f) {
             // The scripted dialogs answer the prompt with "Named", which becomes the segment's
             // name.
             EXPECT_EQ(f.dialogs.prompts, std::vector<std::string>{"Enter segment name"});
             EXPECT_EQ(f.doc.m_tracks.Get(3)->m_segments.Get(0)->m_name, "Named");
         }},
        {"track name", [](ViewFixture& f) { f.view->Editor().SetSelection(2, -1); }, C::TrackName,
         0, [](ViewFixture& f) { EXPECT_EQ(f.doc.m_tracks.Get(2)->m_name, "Named"); }},
        {"fade out over a cross-fade",
         [](ViewFixture& f) {
             // The second segment, from 0.45 to 0.7, overlaps the selected 0.25 to 0.5, so value 1
             // (fade out) brings up the cross-fade prompt; the scripted answer sets shape 2 and 3
             // seconds.
             SelectSegment(f);
             AddToneSegment(f.doc, 0.45, 0.7);
         },
         C::FadeDialog, 1,
         [](ViewFixture& f) {
             EXPECT_EQ(f.dialogs.prompts, std::vector<std::string>{"out cross"});
             const CSegment* s = f.doc.m_tracks.Get(3)->m_segments.Get(0);
             EXPECT_EQ(s->m_fadeOutShape, 2);
             EXPECT_EQ(s->m_fadeOutSeconds, 3.0);
         }},
        {"fade in without a neighbour", SelectSegment, C::FadeDialog, 0,
         [](ViewFixture& f) { EXPECT_EQ(f.dialogs.prompts, std::vector<std::string>{"in"}); }},
        {"fade without a selection", Nothing, C::FadeDialog, 0,
         [](ViewFixture& f) {
             ExpectMessage(f, "Segments", "Please select a segment to set its fade setting.");
         }},
        {"add track appends without a selection", Nothing, C::AddTrack, 0,
         [](ViewFixture& f) {
             // Without a selection the new track goes after the seven tracks of the session, at
             // index 7, with kind 3.
             EXPECT_EQ(f.doc.m_tracks.GetCount(), 8);
             EXPECT_EQ(f.doc.m_tracks.Get(7)->m_kind, 3);
         }},
        {"duplicate track", [](ViewFixture& f) { f.view->Editor().SetSelection(1, -1); },
         C::DuplicateTrack, 0,
         [](ViewFixture& f) {
             // The copy of track 1 is inserted right after it, at index 2, with the same kind, and
             // the selection stays on the original.
             EXPECT_EQ(f.doc.m_tracks.GetCount(), 8);
             EXPECT_EQ(f.doc.m_tracks.Get(2)->m_kind, 1);
             EXPECT_EQ(f.view->Editor().GetSelection().track, 1);
         }},
        {"delete segment", SelectSegment, C::DeleteSegment, 0,
         [](ViewFixture& f) { EXPECT_EQ(f.doc.m_tracks.Get(3)->m_segments.GetCount(), 0); }},
        {"query selected track", [](ViewFixture& f) { f.view->Editor().SetSelection(4, -1); },
         C::QuerySelectedTrack, 0,
         [](ViewFixture& f) {
             // The query returns the selected track and also writes it through args.out; starting
             // from -7 shows that the write happened.
             int track = -7;
             ViewArgs args;
             args.out = &track;
             EXPECT_EQ(f.view->Execute(C::QuerySelectedTrack, args), 4);
             EXPECT_EQ(track, 4);
         }},
        {"transcript", Nothing, C::Transcript, 0,
         [](ViewFixture& f) {
             // rfind from position 0 only matches at the start, so this checks that the transcript
             // begins with its heading and a CR LF pair.
             EXPECT_EQ(f.dialogs.transcript.rfind("Scripts and Suggestions\r\n", 0), 0u);
         }},
        {"about", Nothing, C::About, 0, [](ViewFixture& f) { EXPECT_EQ(f.dialogs.aboutShown, 1); }},
        {"play an empty session", Nothing, C::Play, 0,
         [](ViewFixture& f) {
             // The empty-session message has a text line as well, and the engine is never started.
             ExpectMessage(f, "Session", "The session is empty.");
             EXPECT_EQ(f.messages.shown[0].text, "Please add segments to this session.");
             EXPECT_EQ(f.engine.starts, 0);
         }},
        {"export an empty session", Nothing, C::Export, 0,
         [](ViewFixture& f) {
             // Export of an empty session stops at the message, before any path is asked for.
             ExpectMessage(f, "Session", "The session is empty.");
             EXPECT_TRUE(f.dialogs.exportPaths.empty());
         }},
        {"export", WithSegment, C::Export, 0,
         [](ViewFixture& f) {
             ASSERT_EQ(f.dialogs.exportPaths.size(), 1u);
             // The proposed path names the untitled session, the word export, a dashed date and
             // time, and the mp3 extension.
             const std::regex name(
                 ".*/Untitled - export \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.mp3");
             EXPECT_TRUE(std::regex_match(f.dialogs.exportPaths[0], name))
                 << f.dialogs.exportPaths[0];
         }},
        {"session length with a background video",
         [](ViewFixture& f) { f.doc.m_backgroundVideo = "/videos/sea.mp4"; }, C::SessionLength, 0,
         [](ViewFixture& f) {
             // With a background video the length comes from the video, so only a message is shown
             // and no dialog opens.
             ASSERT_EQ(f.messages.shown.size(), 1u);
             EXPECT_EQ(f.messages.shown[0].headline,
                       "The session length is set by the length of the background video.");
             EXPECT_TRUE(f.dialogs.opened.empty());
         }},
        {"remove background video",
         [](ViewFixture& f) {
             f.doc.m_backgroundVideo = "/videos/sea.mp4";
             // Resetting the history makes the video part of the starting state, so its removal
             // counts as a change.
             f.view->ResetHistory(); // as opened with its video
         },
         C::RemoveVideo, 0,
         [](ViewFixture& f) {
             EXPECT_TRUE(f.doc.m_backgroundVideo.empty());
             EXPECT_TRUE(f.doc.IsModified()) << "the session has changed";
             ASSERT_EQ(f.messages.shown.size(), 1u);
             EXPECT_EQ(f.messages.shown[0].caption, "Video");
             EXPECT_EQ(f.messages.shown[0].headline,
                       "Background video was removed from the session.");
         }},
        {"remove background video when there is none", Nothing, C::RemoveVideo, 0,
         [](ViewFixture& f) {
             // With nothing to remove the document stays unmodified and the message says so.
             EXPECT_FALSE(f.doc.IsModified());
             ASSERT_EQ(f.messages.shown.size(), 1u);
             EXPECT_EQ(f.messages.shown[0].headline,
                       "This session doesn't have a background video.");
         }},
        {"options dialog", Nothing, C::Options, 0,
         [](ViewFixture& f) {
             // The options command opens its dialog once through the scripted dialogs.
             EXPECT_EQ(f.dialogs.opened, std::vector<ViewCommand>{ViewCommand::Options});
         }},
    };
    // SCOPED_TRACE names the failing case; messages shown during the preparation are cleared, so
    // the checks see only those of the command.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        c.prepare(f);
        f.messages.shown.clear();
        f.view->Execute(c.command, c.value);
        c.check(f);
    }
}

TEST(ViewCommands, ShortcutTable) {
    // A key and modifiers, whether a shortcut is expected for them, and the command and value it
    // must carry.
    struct KeyCase {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool found;
        ViewCommand command;
        int value;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                                shift = Qt::ShiftModifier, keypad = Qt::KeypadModifier;
    // The last three rows expect no shortcut: Plus without the keypad modifier, Ctrl+P, and Z.
    const KeyCase cases[] = {
        {Qt::Key_P, none, true, ViewCommand::Play, 0},
        {Qt::Key_Space, none, true, ViewCommand::Pause, 0},
        {Qt::Key_S, none, true, ViewCommand::Stop, 0},
        {Qt::Key_S, ctrl, true, ViewCommand::SaveSession, 0},
        {Qt::Key_N, ctrl, true, ViewCommand::NewSession, 0},
        {Qt::Key_N, none, true, ViewCommand::SegmentName, 0},
        {Qt::Key_O, none, true, ViewCommand::FadeDialog, 1},
        {Qt::Key_X, ctrl, true, ViewCommand::RemoveTrack, 0},
        {Qt::Key_M, shift, true, ViewCommand::AlignMatch, 0},
        {Qt::Key_Left, shift, true, ViewCommand::ScrollTime, -1},
        {Qt::Key_Down, shift, true, ViewCommand::ScrollRows, 1},
        {Qt::Key_Up, ctrl | keypad, true, ViewCommand::SelectSegmentAbove, 0},
        {Qt::Key_Home, ctrl, true, ViewCommand::GoToStart, 0},
        {Qt::Key_Plus, keypad, true, ViewCommand::ZoomIn, 0},
        {Qt::Key_Minus, keypad, true, ViewCommand::ZoomOut, 0},
        {Qt::Key_Plus, none, false, ViewCommand::ZoomIn, 0},
        {Qt::Key_P, ctrl, false, ViewCommand::Play, 0},
        {Qt::Key_Z, none, false, ViewCommand::Play, 0},
    };
    for (const KeyCase& c : cases) {
        const Shortcut* s = FindShortcut(c.key, c.modifiers);
        // ASSERT ends the loop at the first mismatch, as a missing shortcut leaves nothing further
        // to check.
        ASSERT_EQ(s != nullptr, c.found) << "key " << c.key;
        if (s) {
            EXPECT_EQ(s->command, c.command) << "key " << c.key;
            EXPECT_EQ(s->value, c.value) << "key " << c.key;
        }
    }
}

// During playback a key whose command is not allowed while playing is still consumed (HandleKey
// returns true) but changes nothing, Space still pauses, and Z, which has no shortcut, returns
// false.
TEST(ViewCommands, KeysNotWhilePlayingAreIgnoredWhilePlaying) {
    ViewFixture f;
    AddToneSegment(f.doc, 0.0, 0.5);
    f.doc.SetModified(true);
    f.view->Execute(ViewCommand::Play);
    ASSERT_TRUE(f.view->State().isPlaying);

    EXPECT_TRUE(f.view->HandleKey(Qt::Key_N, Qt::ControlModifier)); // new session: ignored
    EXPECT_TRUE(f.view->HandleKey(Qt::Key_T, Qt::NoModifier));      // add track: ignored
    EXPECT_TRUE(f.messages.shown.empty());
    // Seven tracks remain, so the add-track key did nothing.
    EXPECT_EQ(f.doc.m_tracks.GetCount(), 7);
    EXPECT_TRUE(f.view->State().isPlaying);

    EXPECT_TRUE(f.view->HandleKey(Qt::Key_Space, Qt::NoModifier)); // pause works
    EXPECT_TRUE(f.view->State().isPaused);
    EXPECT_FALSE(f.view->HandleKey(Qt::Key_Z, Qt::NoModifier));
}

// Deleting a segment and removing empty tracks are both dropped during playback: the segment stays
// and the seven tracks remain, six of them empty.
TEST(ViewCommands, EditsOfTheTrackListWaitWhilePlaying) {
    ViewFixture f;
    AddToneSegment(f.doc, 0.0, 0.5);
    f.view->Editor().SetSelection(3, 0);
    f.view->Execute(ViewCommand::Play);
    f.view->Execute(ViewCommand::DeleteSegment);
    f.view->Execute(ViewCommand::RemoveEmptyTracks);
    EXPECT_EQ(f.doc.m_tracks.Get(3)->m_segments.GetCount(), 1);
    EXPECT_EQ(f.doc.m_tracks.GetCount(), 7);
}

namespace {

// How many entries of the graph pane's selector belong to `segment`.
int GraphsOf(const CVarnuView& view, const CSegment* segment) {
    // Counts the graph selector's entries whose segment pointer equals `segment`; passing nullptr
    // counts the entries tied to no segment.
    int count = 0;
    for (const GraphListEntry& entry : view.Graph()->List().Entries())
        count += entry.segment == segment ? 1 : 0;
    return count;
}

} // namespace

TEST(ViewCommands, SelectionReachesThePropertiesAndGraphPanes) {
    ViewFixture f;
    AddToneSegment(f.doc, 0.0, 0.5);
    f.view->Editor().SetSelection(3, 0);
    CSegment* segment = f.view->Editor().SelectedSegment();
    ASSERT_NE(segment, nullptr);
    // Putting the volume in graph mode gives the segment entries in the graph pane's selector.
    segment->m_volume.SetMode(PropertyMode::Graph); // listed in the graph pane's selector
    f.view->Execute(ViewCommand::SegmentSelected);
    EXPECT_EQ(f.view->Properties()->Segment(), segment);
    EXPECT_GT(GraphsOf(*f.view, segment), 0);

    // A deleted segment is let go by both panes before it is freed.
    f.view->Execute(ViewCommand::DeleteSegment);
    EXPECT_EQ(f.view->Editor().SelectedSegment(), nullptr);
    EXPECT_EQ(f.view->Properties()->Segment(), nullptr);
    // Every entry of the selector now points at no segment.
    EXPECT_EQ(GraphsOf(*f.view, nullptr), f.view->Graph()->List().Count());

    // A new session shows nothing either.
    AddToneSegment(f.doc, 0.0, 0.5);
    f.view->Editor().SetSelection(3, 0);
    f.view->Execute(ViewCommand::SegmentSelected);
    // The modified flag is cleared before NewSession, so the new session starts from an unmodified
    // document.
    f.doc.SetModified(false);
    f.view->Execute(ViewCommand::NewSession);
    EXPECT_EQ(f.view->Properties()->Segment(), nullptr);
    EXPECT_EQ(GraphsOf(*f.view, nullptr), f.view->Graph()->List().Count());
}

TEST(ViewCommands, MouseWheel) {
    ViewFixture f;
    AddToneSegment(f.doc, 0.0, 0.5);
    // More rows than the tracks pane shows, so that there is something to scroll.
    while (f.doc.m_tracks.GetCount() < 30)
        f.view->Editor().AddTrack(3);
    CPaneTracks* tracks = f.view->Tracks();
    tracks->TrackCountChanged();

    f.view->HandleWheel(-2, Qt::NoModifier, Qt::NoButton); // towards the user: down two rows
    EXPECT_DOUBLE_EQ(tracks->FirstRow(), 2.0);
    f.view->HandleWheel(1, Qt::NoModifier, Qt::LeftButton); // a button held: nothing
    EXPECT_DOUBLE_EQ(tracks->FirstRow(), 2.0);

    // Ctrl+wheel over a pane without a time area stops playback but does not zoom.
    f.view->Execute(ViewCommand::Play);
    f.view->State().hoverPosition = -1.0;
    f.view->HandleWheel(1, Qt::ControlModifier, Qt::NoButton);
    EXPECT_FALSE(f.view->State().isPlaying);
    EXPECT_EQ(f.view->State().zoom, 1.0);

    f.view->State().hoverPosition = 0.5;
    f.view->HandleWheel(1, Qt::ControlModifier, Qt::NoButton);
    // One Ctrl+wheel step over a time position zooms from 1 to 1.1111.
    EXPECT_DOUBLE_EQ(f.view->State().zoom, 1.1111);

    const double start = f.view->State().visibleStart;
    // Shift+wheel scrolls the time range instead; a step of -1 moves the visible start later.
    f.view->HandleWheel(-1, Qt::ShiftModifier, Qt::NoButton);
    EXPECT_GT(f.view->State().visibleStart, start);
    // Shift with Ctrl scrolls rather than zooms, so the zoom stays at 1.1111.
    f.view->HandleWheel(1, Qt::ShiftModifier | Qt::ControlModifier, Qt::NoButton);
    EXPECT_DOUBLE_EQ(f.view->State().zoom, 1.1111);
}

// After both splitters are dragged, a resize puts the graph height and the properties width back
// to sizes for the new view, and the toolbar spans the full width at height 60.
TEST(ViewCommands, ResizeResetsGraphHeightAndPropertiesWidth) {
    ViewFixture f;
    f.view->Execute(ViewCommand::PropertiesSplitterDrag, 1100);
    f.view->Execute(ViewCommand::GraphSplitterDrag, 500);
    f.view->resize(1400, 900);
    EXPECT_EQ(f.view->GraphHeight(), 225);
    EXPECT_EQ(f.view->PropertiesWidth(), 360);
    EXPECT_EQ(f.view->Toolbar()->geometry(), QRect(0, 0, 1400, 60));
}

TEST(ViewCommands, WebPageEntriesAreGreyedOutWithoutAWebSite) {
    ViewFixture f;
    const ViewCommand pages[] = {ViewCommand::Tutorials, ViewCommand::WebSite,
                                 ViewCommand::ContactPage};
    // Without a WebSiteUrl setting the tutorials, web site and contact entries are disabled, while
    // the user guide and about entries do not depend on it.
    for (ViewCommand command : pages)
        EXPECT_FALSE(f.view->MenuItemEnabled(command)) << static_cast<int>(command);
    EXPECT_TRUE(f.view->MenuItemEnabled(ViewCommand::UserGuide));
    EXPECT_TRUE(f.view->MenuItemEnabled(ViewCommand::About));

    f.view->Settings().WriteString("WebSiteUrl", "https://example.org");
    for (ViewCommand command : pages)
        EXPECT_TRUE(f.view->MenuItemEnabled(command)) << static_cast<int>(command);
    // An empty value is written back after the check, so the site address does not carry over.
    f.view->Settings().WriteString("WebSiteUrl", "");
}
