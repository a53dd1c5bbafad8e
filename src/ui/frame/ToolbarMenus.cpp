/*
 * Holds the static item tables of the five toolbar drop-down menus and maps each menu command to
 * its table. Each item carries a display text, an icon path, the command it triggers and an
 * integer value. A text may hold a tab followed by its shortcut. MenuItems returns a span over one
 * table. Any command other than the five menu commands gets an empty span.
 */
#include "ui/frame/ToolbarMenus.h"

namespace {

using C = ViewCommand;

// Undo and Redo appear here with their shortcuts after the tab.
const MenuItemInfo kSession[] = {
    {"Session Length", "/icons/session_length.svg", C::SessionLength, 0},
    {"Select Background Video", "/icons/session_video_set.svg", C::SelectVideo, 0},
    {"Remove Background Video", "/icons/session_video_remove.svg", C::RemoveVideo, 0},
    {"Notes", "/icons/session_notes.svg", C::Notes, 0},
    {"Transcript", "/icons/session_transcript.svg", C::Transcript, 0},
    {"Import Schedule...", "/icons/session_import.svg", C::ImportSchedule, 0},
    {"Undo\tCtrl+Z", "/icons/gen_undo.svg", C::Undo, 0},
    {"Redo\tCtrl+Y", "/icons/gen_redo.svg", C::Redo, 0},
};

// Track items; most show a single-key shortcut after the tab.
const MenuItemInfo kTracks[] = {
    {"Add Track\tT", "/icons/tracks_add.svg", C::AddTrack, 0},
    {"Duplicate Track\tD", "/icons/tracks_dup.svg", C::DuplicateTrack, 0},
    {"Remove Track\tCtrl+X", "/icons/gen_del.svg", C::RemoveTrack, 0},
    {"Remove All Empty Tracks\tX", "/icons/tracks_clear.svg", C::RemoveEmptyTracks, 0},
    {"Set Track Name", "/icons/gen_name.svg", C::TrackName, 0},
    {"Set Track Color", "/icons/gen_color.svg", C::TrackColour, -1},
    {"Activate All Tracks\tA", "/icons/tracks_activate.svg", C::ActivateAllTracks, 0},
};

// Several segment items share icons with track items, such as gen_del, gen_name and gen_color.
const MenuItemInfo kSegments[] = {
    {"Delete Segment\tCtrl+D", "/icons/gen_del.svg", C::DeleteSegment, 0},
    {"Copy Segment\tCtrl+C", "/icons/gen_copy.svg", C::CopySegment, 0},
    {"Paste Segment\tCtrl+V", "/icons/gen_paste.svg", C::PasteSegment, 0},
    {"Set segment Name\tN", "/icons/gen_name.svg", C::SegmentName, 0},
    {"Set segment Color\tC", "/icons/gen_color.svg", C::SegmentColour, 0},
    {"Segment Fade In...\tI", "/icons/segments_fade_in.svg", C::FadeDialog, 0},
    {"Segment Fade Out...\tO", "/icons/segments_fade_out.svg", C::FadeDialog, 1},
    {"Align Left to Above Segment\tShift+L", "/icons/segments_left.svg", C::AlignLeft, 0},
    {"Align Right to Above Segment\tShift+R", "/icons/segments_right.svg", C::AlignRight, 0},
    {"Match to Above Segment\tShift+M", "/icons/segments_justify.svg", C::AlignMatch, 0},
};

// The zoom items and the pane toggles.
const MenuItemInfo kView[] = {
    {"Zoom In\t+", "/icons/gen_zoom_in.svg", C::ZoomIn, 0},
    {"Zoom Out\t-", "/icons/gen_zoom_out.svg", C::ZoomOut, 0},
    {"Zoom Full (100%)\tF", "/icons/gen_zoom_full.svg", C::ZoomFull, 0},
    {"Zoom to Segment", "/icons/gen_zoom_segment.svg", C::ZoomSegment, 0},
    {"Show/Hide Graph Pane\tG", "/icons/view_graph.svg", C::ToggleGraph, 0},
    {"Show/Hide Video Window\tV", "/icons/view_video.svg", C::ToggleVideo, 0},
};

// The Support menu; none of its items has a shortcut.
const MenuItemInfo kSupport[] = {
    {"Tutorials (online)", "/icons/support_tutorials.svg", C::Tutorials, 0},
    {"User Guide (PDF)", "/icons/support_guide.svg", C::UserGuide, 0},
    {"Shortcut Keys", "/icons/support_shortcuts.svg", C::ShortcutKeys, 0},
    {"Varnu Web Site", "/icons/support_web.svg", C::WebSite, 0},
    {"Contact Us", "/icons/support_contact.svg", C::ContactPage, 0},
    {"Check for Updates...", "/icons/support_update.svg", C::CheckUpdates, 0},
    {"About Varnu Studio", "/icons/support_about.svg", C::About, 0},
};

} // namespace

// Each table is a namespace-scope array with static lifetime, so the returned span stays valid for
// the whole program.
std::span<const MenuItemInfo> MenuItems(ViewCommand menu) {
    switch (menu) {
    case C::SessionMenu:
        return kSession;
    case C::TracksMenu:
        return kTracks;
    case C::SegmentsMenu:
        return kSegments;
    case C::ViewMenu:
        return kView;
    case C::SupportMenu:
        return kSupport;
    default:
        // Any non-menu command yields an empty span.
        return {};
    }
}
