/*
 * Gives the time-axis panes the mapping of their time area, the hover and play position line, and
 * the routing of commands to a sink or to the view. A hover change is written into the shared view
 * state first and then announced, so listeners read the new value.
 */
#include "ui/tracks/TimePane.h"

#include "model/VarnuDoc.h"
#include "ui/frame/ViewState.h"
#include "ui/kit/UiStyle.h"

#include <QPainter>

CTimePane::CTimePane(CVarnuView* view, int id) : CAppPane(view, id) {
    // Every pixel is painted by the pane itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TimeMapping CTimePane::Mapping() const {
    const QRect area = TimeArea();
    // Without a view state, the mapping keeps its defaults: the whole session visible at zoom 1.
    if (!m_state)
        return TimeMapping{area.left(), area.width()};
    return TimeMapping::From(area.left(), area.width(), *m_state);
}

double CTimePane::Scale() {
    return CUiStyle::DisplayScale();
}

int CTimePane::SessionSeconds() const {
    return m_doc ? m_doc->m_sessionSeconds : 0;
}

intptr_t CTimePane::Notify(ViewCommand command, const ViewArgs& args) {
    // A command sink, when set, takes every command in place of the view.
    if (m_sink)
        return m_sink(command, args);
    return Send(command, args);
}

intptr_t CTimePane::Notify(ViewCommand command, std::int64_t value) {
    ViewArgs args;
    args.value = value;
    return Notify(command, args);
}

double CTimePane::PlayFraction() const {
    return m_playSource ? m_playSource() : -1.0;
}

void CTimePane::DrawPositionLine(QPainter& painter, const QColor& colour, int bottom) const {
    if (!m_state || !m_state->isReady)
        return;
    // A play position outside the visible range, or a negative hover, yields -1 and no line is
    // drawn.
    const int x =
        Mapping().PositionLineX(m_state->isPlaying, PlayFraction(), m_state->hoverPosition);
    if (x < 0)
        return;
    painter.fillRect(QRect(x, 0, 1, bottom), colour);
}

void CTimePane::UpdateHover(int x) {
    if (!m_state)
        return;
    m_state->hoverPosition = Mapping().HoverAt(x);
    Notify(ViewCommand::HoverChanged);
}

void CTimePane::leaveEvent(QEvent* event) {
    if (m_state) {
        // Leaving the pane sets the hover to -1, which PositionLineX turns into no hover line.
        m_state->hoverPosition = -1.0;
        Notify(ViewCommand::HoverChanged);
    }
    CAppPane::leaveEvent(event);
}
