/*
 * Computes the pane geometry once, in the constructor. It makes a grid of ten equal pixel steps
 * below the command strip, and the horizontal span of the graph's range under the current zoom and
 * scroll. The other methods then map between pixels and normalised time or level using that fixed
 * geometry.
 */
#include "ui/graph/GraphMapping.h"

#include <algorithm>

CGraphMapping::CGraphMapping(const Frame& frame) : m_frame(frame) {
    const QRect& t = frame.timeArea;
    const int areaTop = t.top() + frame.stripHeight + frame.inset;
    const int areaHeight = std::max(0, t.top() + t.height() - frame.inset - areaTop);
    // Integer steps keep every grid line on a whole pixel. For example, an area 205 pixels high
    // gives step 20, grid height 200, and the grid starts 2 pixels lower.
    m_step = areaHeight / kGridSteps;
    m_height = m_step * kGridSteps;
    // The remainder of the height is split evenly above and below the grid.
    m_top = areaTop + (areaHeight - m_height) / 2;

    m_left = SessionX(frame.rangeStart);
    // m_left and m_width stay unclipped so XOf and TimeAt keep their scale when zoomed; only
    // m_area is clipped to the time area.
    m_width = SessionX(frame.rangeEnd) - m_left;
    const int left = std::max(m_left, t.left());
    const int right = std::min(m_left + m_width, t.left() + t.width());
    m_area = QRect(left, m_top, std::max(0, right - left), m_height);
}

int CGraphMapping::SessionX(double fraction) const {
    const int wt = m_frame.timeArea.width();
    // Each term is truncated separately. For example, width 1000, zoom 2, visibleStart 0.25 and
    // fraction 0.5 give left + 1000 - 500 = left + 500.
    return m_frame.timeArea.left() + static_cast<int>(wt * fraction * m_frame.zoom) -
           static_cast<int>(wt * m_frame.visibleStart * m_frame.zoom);
}

int CGraphMapping::XOf(double t) const {
    return m_left + static_cast<int>(m_width * t);
}

double CGraphMapping::YOf(double v) const {
    return m_top + (1.0 - v) * m_height;
}

double CGraphMapping::TimeAt(double x) const {
    // This is the inverse of XOf, guarded so a zero-width range returns 0 instead of dividing by
    // zero.
    return m_width > 0 ? (x - m_left) / m_width : 0.0;
}

double CGraphMapping::LevelAt(double y) const {
    return m_height > 0 ? 1.0 - (y - m_top) / m_height : 0.0;
}
