/*
 * A thin grey bar that lets the user resize the graph pane. A left press grabs the mouse. Until
 * release, each move sends GraphSplitterDrag with the pointer's y in the parent's coordinates.
 * Notify only forwards to Send.
 */
#include "ui/graph/PaneSplitterGraph.h"

#include "ui/kit/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>

CPaneSplitterGraph::CPaneSplitterGraph(CVarnuView* view) : CAppPane(view, kId) {
    setCursor(Qt::SizeVerCursor);
}

intptr_t CPaneSplitterGraph::Notify(ViewCommand command, const ViewArgs& args) {
    return Send(command, args);
}

void CPaneSplitterGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::Grey(60));
}

void CPaneSplitterGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        grabMouse();
    }
}

void CPaneSplitterGraph::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    // The view works in its own coordinates; the splitter is its child.
    const QPoint pos = event->position().toPoint();
    ViewArgs args;
    // Without a parent, the bar's own y is sent unchanged.
    args.value = parentWidget() ? mapTo(parentWidget(), pos).y() : pos.y();
    Notify(ViewCommand::GraphSplitterDrag, args);
}

void CPaneSplitterGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        releaseMouse();
    }
}
