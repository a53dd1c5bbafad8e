/*
 * Holds the toolbar and control bar button tables and turns them into rectangles.
 * ToolbarButtonRects lays the toolbar buttons out left to right; ComputeControlbarLayout places
 * the control bar's two meters, its three button groups and the status box; StatusTimeText formats
 * the time shown in that status box. The results depend only on the arguments and the static
 * tables.
 */
#include "ui/frame/BarLayout.h"

#include "services/Utilities.h"
#include "ui/frame/ViewState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const std::array<ToolbarButtonInfo, 16>& ToolbarButtons() {
    // Buttons with the same group must stay next to each other: each change of group number adds a
    // gap in ToolbarButtonRects.
    static const std::array<ToolbarButtonInfo, 16> buttons = {{
        {" New ", "/icons/gen_new.svg", ViewCommand::NewSession, 0},
        {" Open ", "/icons/gen_open.svg", ViewCommand::OpenSession, 0},
        {" Save ", "/icons/gen_save.svg", ViewCommand::SaveSession, 0},
        {"Save As", "/icons/gen_save_as.svg", ViewCommand::SaveSessionAs, 0},
        {" Undo ", "/icons/gen_undo.svg", ViewCommand::Undo, 5},
        {" Redo ", "/icons/gen_redo.svg", ViewCommand::Redo, 5},
        {"Session", "/icons/top_session.svg", ViewCommand::SessionMenu, 1},
        {"Tracks", "/icons/top_tracks.svg", ViewCommand::TracksMenu, 1},
        {"Segments", "/icons/top_segments.svg", ViewCommand::SegmentsMenu, 1},
        {"Record", "/icons/gen_record.svg", ViewCommand::SoundRecorder, 2},
        {" Edit ", "/icons/top_edit.svg", ViewCommand::SoundEditor, 2},
        {"Export", "/icons/top_export.svg", ViewCommand::Export, 2},
        {" View ", "/icons/top_view.svg", ViewCommand::ViewMenu, 3},
        {"Options", "/icons/top_options.svg", ViewCommand::Options, 3},
        {" Help ", "/icons/gen_help.svg", ViewCommand::HelpIndex, 4},
        {"Support", "/icons/top_support.svg", ViewCommand::SupportMenu, 4},
    }};
    return buttons;
}

std::vector<QRect> ToolbarButtonRects(double s, const std::function<int(const char*)>& textWidth) {
    std::vector<QRect> rects;
    const int height = Scaled(60 * s - 1, 1);
    const int gap = Scaled(32, s);
    // x starts 7 pixels in, unscaled. group starts at 0, so the first button, which is in group 0,
    // gets no leading gap.
    int x = 7;
    int group = 0;
    for (const ToolbarButtonInfo& b : ToolbarButtons()) {
        if (b.group != group) {
            x += gap;
            group = b.group;
        }
        const double characters = static_cast<double>(std::strlen(b.text));
        // The nominal width grows with the number of characters, spaces included. If Scaled(12, s)
        // is 12, "Session" (7 characters) gives 12 × 8.05 × 0.48 ≈ 46 pixels.
        int width = static_cast<int>(Scaled(12, s) * (characters + 1.05) * 0.48);
        if (textWidth)
            width = std::max(width, textWidth(b.text) + Scaled(6, s));
        // Buttons touch edge to edge; the only space between them is the gap at each group change.
        rects.emplace_back(x, 0, width, height);
        x += width;
    }
    return rects;
}

const std::array<ControlbarButtonInfo, 10>& ControlbarButtons() {
    static const std::array<ControlbarButtonInfo, 10> buttons = {{
        {20034, "/icons/gen_play.svg", ViewCommand::Play},
        {20035, "/icons/gen_pause.svg", ViewCommand::Pause},
        {20033, "/icons/gen_stop.svg", ViewCommand::Stop},
        {20037, "/icons/gen_rewind.svg", ViewCommand::GoToStart},
        {20038, "/icons/controlbar_prev.svg", ViewCommand::MarkerBack},
        {20039, "/icons/controlbar_next.svg", ViewCommand::MarkerForward},
        {20040, "/icons/gen_zoom_in.svg", ViewCommand::ZoomIn},
        {20041, "/icons/gen_zoom_out.svg", ViewCommand::ZoomOut},
        {20042, "/icons/gen_zoom_full.svg", ViewCommand::ZoomFull},
        {20043, "/icons/gen_zoom_segment.svg", ViewCommand::ZoomSegment},
    }};
    return buttons;
}

ControlbarLayout ComputeControlbarLayout(int width, int height, double s, int timeAreaLeft,
                                         int trackHeaderWidth, int propertiesWidth) {
    ControlbarLayout l;
    // d is the side inset and g the side of each square button.
    const int d = Scaled(6, s);
    const int g = Scaled(36.48, s);
    const int p = propertiesWidth;
    // The buttons are square and sit in the middle of the bar.
    const int y = (height - g) / 2;

    // The level meter runs from the left inset to the end of the track header column.
    l.levelMeter = QRect(d, 0, trackHeaderWidth - d + 1, height);
    // The sound meter is 4 pixels narrower than the properties column and sits against the right
    // inset.
    const int soundWidth = p - 4;
    l.soundMeter = QRect(width - d - soundWidth, 0, soundWidth, height);

    // Play, pause and stop begin half a button into the time area.
    const int x0 = timeAreaLeft + g / 2;
    for (int i = 0; i < 3; ++i)
        l.buttons[i] = QRect(x0 + i * g, y, g, g);
    // The step group starts half a button after stop and is pulled left by (g - 32) / 2. With g =
    // 36 that gives x1 = stop.x + 36 + 18 - 2.
    const int x1 = l.buttons[2].x() + g + g / 2 - (g - 32) / 2;
    for (int i = 0; i < 3; ++i)
        l.buttons[3 + i] = QRect(x1 + i * g, y, g, g);
    // The zoom group ends half a button plus Scaled(4, s) left of the properties column, and its
    // four buttons are counted back from that end.
    const int zoomEnd = width - Scaled(4, s) - p - g / 2;
    const int zoomStart = zoomEnd - 4 * g;
    for (int i = 0; i < 4; ++i)
        l.buttons[6 + i] = QRect(zoomStart + i * g, y, g, g);

    const int statusWidth = Scaled(190, s);
    const int b = l.buttons[5].x() + g + d;
    const int z = zoomStart;
    // The status box is centred in the free span from just past step forward (plus d) to d before
    // the zoom group. Example: b = 300, z = 800, width 190, d = 6 give x = 300 + (800 - 190 - 300
    // - 6) / 2 = 452.
    l.status = QRect(b + (z - statusWidth - b - d) / 2, 0, statusWidth, height);
    return l;
}

StatusTime StatusTimeText(bool playing, double playSeconds, double hoverPosition,
                          double visibleStart, double visibleEnd, int sessionSeconds) {
    StatusTime result;
    double t = 0.0;
    if (playing) {
        t = playSeconds;
    } else if (hoverPosition != -1.0) {
        // The hover is a fraction of the visible range, not of the whole session. Example: visible
        // 0.2 to 0.6, hover 0.5 and a 3600 s session give 0.4 × 3600 = 1440 s.
        t = sessionSeconds * (visibleStart + hoverPosition * (visibleEnd - visibleStart));
    } else {
        // The unknown time uses en dashes for hours and minutes and plain hyphens for seconds;
        // small stays empty and known stays false.
        result.main = "\u2013\u2013:\u2013\u2013:--";
        return result;
    }
    const SplitTimeResult split = SplitTime(t);
    char main[48];
    // The .2 precision pads each field to at least two digits, so 5 is printed as 05.
    std::snprintf(main, sizeof main, "%2.2d:%2.2d:%2.2d", split.hours, split.minutes,
                  split.seconds);
    char small[24];
    // Milliseconds are padded to three digits, so 7 is printed as .007.
    std::snprintf(small, sizeof small, ".%3.3d", split.milliseconds);
    result.main = main;
    result.small = small;
    result.known = true;
    return result;
}
