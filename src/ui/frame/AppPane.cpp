/*
 * Splits each pane into three zones using the shared ViewState: the header column, the time area
 * and the right margin; while no state is set, all these widths are zero. In panes whose
 * TracksHover returns true, mouse moves write the hover fraction into the state and send
 * HoverChanged through the view, and leaving the pane resets it to -1. SetDocument must be called
 * before the zones or the hover mean anything.
 */
#include "ui/frame/AppPane.h"

#include "ui/frame/VarnuView.h"
#include "ui/frame/ViewState.h"

#include <QMouseEvent>

CAppPane::CAppPane(CVarnuView* view, int id) : QWidget(view), m_view(view), m_id(id) {
    // Mouse tracking makes mouseMoveEvent fire with no button held, so the hover follows the bare
    // pointer.
    setMouseTracking(true);
}

void CAppPane::SetDocument(CVarnuDoc* doc, ViewState* state) {
    m_doc = doc;
    m_state = state;
}

QRect CAppPane::HeaderArea() const {
    const int header = m_state ? m_state->trackHeaderWidth : 0;
    return QRect(0, 0, header, height());
}

QRect CAppPane::TimeArea() const {
    const int header = m_state ? m_state->trackHeaderWidth : 0;
    const int margin = m_state ? m_state->rightMargin : 0;
    // max(0) keeps the width from going negative when the pane is narrower than header plus
    // margin.
    return QRect(header, 0, std::max(0, width() - margin - header), height());
}

QRect CAppPane::MarginBox() const {
    const int margin = m_state ? m_state->rightMargin : 0;
    return QRect(width() - margin, 0, margin, height());
}

double CAppPane::HoverFractionAt(int x) const {
    const QRect area = TimeArea();
    const int left = area.left();
    const int right = left + area.width();
    // A width of 0 or 1 would divide by zero below, so it counts as outside. Example: left = 100
    // and width = 501 give x = 350 → 250 / 500 = 0.5.
    if (x < left || x > right || area.width() <= 1)
        return -1.0;
    return static_cast<double>(x - left) / (area.width() - 1);
}

intptr_t CAppPane::Send(ViewCommand command, const ViewArgs& args) {
    // With no view the command is dropped and 0 is returned.
    return m_view ? m_view->Execute(command, args) : 0;
}

void CAppPane::mouseMoveEvent(QMouseEvent* event) {
    if (m_state && TracksHover()) {
        // The fraction is stored even when it is -1, so moving into the header or margin clears
        // the hover.
        m_state->hoverPosition = HoverFractionAt(static_cast<int>(event->position().x()));
        Send(ViewCommand::HoverChanged);
    }
    QWidget::mouseMoveEvent(event);
}

void CAppPane::leaveEvent(QEvent* event) {
    if (m_state && TracksHover()) {
        m_state->hoverPosition = -1.0;
        Send(ViewCommand::HoverChanged);
    }
    QWidget::leaveEvent(event);
}
