#include "ui/frame/PanePlaceholder.h"

#include "ui/frame/VarnuView.h"
#include "ui/kit/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CPanePlaceholder::CPanePlaceholder(CVarnuView* view, int id, const QString& name, Role role)
    : CAppPane(view, id), m_name(name), m_role(role) {
    setObjectName(name);
    // The graph splitter moves vertically and the properties splitter moves horizontally, and each
    // cursor matches that.
    if (role == Role::GraphSplitter)
        setCursor(Qt::SizeVerCursor);
    else if (role == Role::PropertiesSplitter)
        setCursor(Qt::SizeHorCursor);
}

void CPanePlaceholder::ScrollRows(int rows, int rowCount) {
    // The result stays in 0..rowCount-1. For example, with 10 rows, first row 8 and rows +5, the
    // result is 9. With 0 rows it is always 0.
    m_firstRow = std::clamp(m_firstRow + rows, 0, std::max(0, rowCount - 1));
    update();
}

void CPanePlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Splitters skip the pane background and the name.
    if (m_role == Role::GraphSplitter || m_role == Role::PropertiesSplitter) {
        painter.fillRect(rect(), CUiStyle::Grey(60));
        return;
    }
    CUiStyle::FillPaneBackground(painter, rect());
    painter.setPen(CUiStyle::Grey(90));
    painter.setFont(CUiStyle::Font());
    painter.drawText(rect(), Qt::AlignCenter, m_name);
}

void CPanePlaceholder::mousePressEvent(QMouseEvent* event) {
    // Only a splitter starts a drag. The press still goes to the base class in every case.
    if ((m_role == Role::GraphSplitter || m_role == Role::PropertiesSplitter) &&
        event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Grabbing keeps move and release events coming when the pointer leaves the thin strip.
        grabMouse();
    }
    CAppPane::mousePressEvent(event);
}

void CPanePlaceholder::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && m_view) {
        // The position is mapped into the view's coordinates. The graph splitter sends y and the
        // properties splitter sends x.
        const QPoint inView = mapTo(m_view, event->position().toPoint());
        ViewArgs args;
        if (m_role == Role::GraphSplitter) {
            args.value = inView.y();
            Send(ViewCommand::GraphSplitterDrag, args);
        } else {
            args.value = inView.x();
            Send(ViewCommand::PropertiesSplitterDrag, args);
        }
        // While dragging, the move stops here and never reaches the base class.
        return;
    }
    CAppPane::mouseMoveEvent(event);
}

void CPanePlaceholder::mouseReleaseEvent(QMouseEvent* event) {
    // A release ends the drag and frees the mouse grab taken in mousePressEvent.
    if (m_dragging) {
        m_dragging = false;
        releaseMouse();
    }
    CAppPane::mouseReleaseEvent(event);
}
