#pragma once
// Geometry of the top toolbar and the bottom control bar, and the time text of the status
// pane. Pure functions; any thread.

#include "ui/frame/ViewCommand.h"

#include <QRect>
#include <array>
#include <functional>
#include <string>
#include <vector>

/// One toolbar button: its text (spaces included), icon and command.
struct ToolbarButtonInfo {
    const char* text;
    const char* icon;
    ViewCommand command;
    int group;
};

/// The 16 toolbar buttons in their order.
const std::array<ToolbarButtonInfo, 16>& ToolbarButtons();

/// Button rectangles of the toolbar at scale `s`, in the order of ToolbarButtons(). With
/// `textWidth` (pixels a button text takes in the font it is drawn with) a button is widened
/// where its text would not fit the nominal width.
std::vector<QRect> ToolbarButtonRects(double s,
                                      const std::function<int(const char*)>& textWidth = {});

/// The control bar's ten buttons, in the order play, pause, stop, go to start, step back, step
/// forward, zoom in, zoom out, zoom full, zoom to segment.
struct ControlbarButtonInfo {
    int id;
    const char* icon;
    ViewCommand command;
};
const std::array<ControlbarButtonInfo, 10>& ControlbarButtons();

struct ControlbarLayout {
    QRect levelMeter;
    QRect soundMeter;
    std::array<QRect, 10> buttons; // order of ControlbarButtons()
    QRect status;
};

/// The control bar of `width` x `height` at scale `s` whose time area starts at
/// `timeAreaLeft`, with the track header column `trackHeaderWidth` and the properties column
/// `propertiesWidth` wide.
ControlbarLayout ComputeControlbarLayout(int width, int height, double s, int timeAreaLeft,
                                         int trackHeaderWidth, int propertiesWidth);

/// The status pane's time: `main` "hh:mm:ss" and `small` ".mmm", or `main` "––:––:--" and
/// an empty `small` when no time is known.
struct StatusTime {
    std::string main;
    std::string small;
    bool known = false;
};

/// While playing the play position (seconds); otherwise the session time under the mouse when
/// the hover position is set; otherwise unknown.
StatusTime StatusTimeText(bool playing, double playSeconds, double hoverPosition,
                          double visibleStart, double visibleEnd, int sessionSeconds);
