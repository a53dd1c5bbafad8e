#pragma once
// Where the main view puts its panes, and how the two splitters resize them. Pure geometry in
// view pixels; any thread.

#include <QRect>

struct ViewLayout {
    QRect toolbar;
    QRect controlbar;
    QRect properties;
    QRect propertiesSplitter;
    QRect hscroll;
    QRect timeline;
    QRect graph;
    QRect graphSplitter;
    QRect tracks;
};

/// The panes of a W x H client area at display scale `s`. The graph pane and its splitter have
/// no height while the graph is hidden.
ViewLayout ComputeViewLayout(int width, int height, double s, int propertiesWidth, int graphHeight,
                             bool graphVisible);

/// The graph height while its splitter is dragged: from the cursor (`cursorY`) to the graph
/// pane's bottom (`graphBottom`), at most half the client height and at least 120 x s.
int GraphHeightForDrag(int cursorY, int graphBottom, int clientHeight, double s);

/// The properties width while its splitter is dragged: the distance from the cursor to the
/// pane's right edge, at most 0.33 x client width and at least 360 x s.
int PropertiesWidthForDrag(int cursorX, int propertiesRight, int clientWidth, double s);
