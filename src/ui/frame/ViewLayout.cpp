/*
 * Lays out the main view's panes from the client size, stacking the left column upwards from the
 * control bar and giving the tracks pane whatever height remains.
 */
#include "ui/frame/ViewLayout.h"

#include "ui/frame/ViewState.h"

#include <algorithm>
#include <cstdlib>

// Example: 1000 x 700 at s 1, properties 360 wide, graph 150 and visible: bars 60 high, properties
// at x 640, splitter at 635, timeline at y 593, graph at 443, graph splitter at 438, tracks from
// 60 with height 378.
ViewLayout ComputeViewLayout(int width, int height, double s, int propertiesWidth, int graphHeight,
                             bool graphVisible) {
    const int bar = Scaled(60, s);
    const int splitter = Scaled(5, s);
    ViewLayout l;
    l.toolbar = QRect(0, 0, width, bar);
    l.controlbar = QRect(0, height - bar, width, bar);
    const int columnHeight = (height - bar) - bar;
    l.properties = QRect(width - propertiesWidth, bar, propertiesWidth, columnHeight);
    l.propertiesSplitter = QRect(l.properties.x() - splitter, bar, splitter, columnHeight);

    const int left = width - propertiesWidth - splitter;
    const int bottom = height - bar;
    const int scrollHeight = Scaled(20, s);
    l.hscroll = QRect(0, bottom - scrollHeight, left, scrollHeight);
    const int rulerHeight = Scaled(27, s);
    l.timeline = QRect(0, l.hscroll.y() - rulerHeight, left, rulerHeight);
    const int graph = graphVisible ? graphHeight : 0;
    l.graph = QRect(0, l.timeline.y() - graph, left, graph);
    const int graphSplitter = graphVisible ? splitter : 0;
    l.graphSplitter = QRect(0, l.graph.y() - graphSplitter, left, graphSplitter);
    l.tracks = QRect(0, bar, left, l.graphSplitter.y() - bar);
    return l;
}

int GraphHeightForDrag(int cursorY, int graphBottom, int clientHeight, double s) {
    const int height = std::min(graphBottom - cursorY, clientHeight / 2);
    return std::max(height, Scaled(120, s));
}

int PropertiesWidthForDrag(int cursorX, int propertiesRight, int clientWidth, double s) {
    // The cap is 0.33 of the client width, truncated and unscaled, and the 360 x s floor applies
    // last, so at 1000 wide and s 1 the width is always 360.
    const int width = std::min(std::abs(propertiesRight - cursorX), Scaled(0.33 * clientWidth, 1));
    return std::max(width, Scaled(360, s));
}
