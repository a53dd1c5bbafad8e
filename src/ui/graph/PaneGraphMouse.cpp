// Mouse editing of the graph pane: adding, dragging and dragging out points.

#include "model/MessageBox.h"
#include "ui/graph/GraphEdit.h"
#include "ui/graph/PaneGraph.h"
#include "ui/kit/UiStyle.h"

#include <QMouseEvent>

// Editing starts only on a left press with a current graph and no drag already running; any other
// press goes to the base pane.
void CPaneGraph::mousePressEvent(QMouseEvent* event) {
    const GraphListEntry* entry = Current();
    if (event->button() != Qt::LeftButton || !entry || m_dragging) {
        CAppPane::mousePressEvent(event);
        return;
    }
    const CGraphMapping map = MappingFor(*entry);
    const QPointF pos = event->position();
    // A press outside the mapping's hit area, grown by the scaled kHitGrow, is dropped here and is
    // not passed on to the base pane.
    if (!map.HitArea(CUiStyle::Scaled(kHitGrow)).contains(pos.toPoint()))
        return;
    CGraph& graph = *entry->info.graph;
    // Adding a point and dragging it until the release are one step of the history.
    BeginGesture();
    // The hit test works in pixels with a scaled tolerance. A hit drags that existing point; a
    // miss adds a new point at the time and level under the mouse and drags that one instead.
    int index = GraphEdit::HitTest(graph.GetPoints(), map, pos.x(), pos.y(),
                                   CUiStyle::Scaled(kHitTolerance));
    if (index < 0) {
        index = GraphEdit::AddPoint(graph, map.TimeAt(pos.x()), map.LevelAt(pos.y()));
        // A negative index from AddPoint means the point was not added, so the gesture opened
        // above is closed before the message is shown.
        if (index < 0) {
            EndGesture();
            ShowMessage("Graph", "Cannot add more points to the graph.", {},
                        MessageIcon::Exclamation, MB_OK);
            return;
        }
        m_selectedPoint = index;
        Changed();
    }
    m_selectedPoint = index;
    m_dragging = true;
    // Grabbing the mouse keeps the move and release events coming to this pane while the pointer
    // is outside it, for as long as the drag lasts.
    grabMouse(Qt::PointingHandCursor);
    setCursor(Qt::PointingHandCursor);
    update();
}

void CPaneGraph::mouseMoveEvent(QMouseEvent* event) {
    CAppPane::mouseMoveEvent(event); // hover position
    const GraphListEntry* entry = Current();
    if (!entry)
        return;
    const CGraphMapping map = MappingFor(*entry);
    const QPointF pos = event->position();
    CGraph& graph = *entry->info.graph;
    // Without a drag, a move only tracks the hovered point. The cursor and a repaint change only
    // when the hovered index changes.
    if (!m_dragging) {
        const int hover = GraphEdit::HitTest(graph.GetPoints(), map, pos.x(), pos.y(),
                                             CUiStyle::Scaled(kHitTolerance));
        if (hover != m_hoverPoint) {
            m_hoverPoint = hover;
            if (hover >= 0)
                setCursor(Qt::PointingHandCursor);
            else
                unsetCursor();
            update();
        }
        return;
    }
    const GraphEdit::DragResult result =
        GraphEdit::DragPoint(graph, m_selectedPoint, map.TimeAt(pos.x()), map.LevelAt(pos.y()));
    m_selectedPoint = result.selected;
    if (result.deleted) {
        m_hoverPoint = -1;
        StopDrag();
    }
    Changed();
}

void CPaneGraph::mouseReleaseEvent(QMouseEvent* event) {
    // Only the release of the left button ends a drag. Every other release goes to the base pane.
    if (event->button() == Qt::LeftButton && m_dragging) {
        StopDrag();
        update();
        return;
    }
    CAppPane::mouseReleaseEvent(event);
}
