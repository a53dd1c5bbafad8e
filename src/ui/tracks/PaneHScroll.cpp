/*
 * Drives a ScrollModel from the shared ViewState. SetUpBar rebuilds the bar from the time area,
 * session length and zoom before each use, and the bar takes its position from visibleStart unless
 * it is being dragged. A press on the track, or a drag, writes the bar's position and page back
 * into visibleStart and visibleEnd, then asks the view to refresh the session and the marker.
 */
#include "ui/tracks/PaneHScroll.h"

#include "ui/frame/ViewState.h"
#include "ui/kit/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>

CPaneHScroll::CPaneHScroll(CVarnuView* view, int id) : CTimePane(view, id) {
    setObjectName(QStringLiteral("Scroll"));
}

void CPaneHScroll::SetUpBar() {
    const QRect area = TimeArea();
    const int length = SessionSeconds();
    const double zoom = m_state ? m_state->zoom : 1.0;
    // Pixels per second of session, scaled by zoom: width 500, 100 seconds and zoom 2 give 10. A
    // zero length gives 0 instead of dividing by zero.
    const double perUnit = length > 0 ? static_cast<double>(area.width()) / length * zoom : 0.0;
    m_bar.SetUp(false, area, length, perUnit);
}

void CPaneHScroll::Reset() {
    SetUpBar();
    m_bar.SetPosition(0.0);
    update();
}

void CPaneHScroll::UpdateFromView() {
    SetUpBar();
    if (m_state)
        m_bar.SetPosition(m_state->visibleStart);
    update();
}

void CPaneHScroll::resizeEvent(QResizeEvent* event) {
    UpdateFromView();
    CTimePane::resizeEvent(event);
}

void CPaneHScroll::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CUiStyle::FillPaneBackground(painter, rect());
    if (!m_state)
        return;
    SetUpBar();
    // While dragging, the bar keeps its own position so the thumb follows the mouse rather than
    // the view state.
    m_bar.SetPosition(m_bar.IsDragging() ? m_bar.Position() : m_state->visibleStart);
    m_bar.Draw(painter);
    const double s = Scale();
    painter.setFont(CUiStyle::Font(9));
    painter.setPen(CUiStyle::Grey(200));
    painter.drawText(HeaderArea().adjusted(static_cast<int>(6 * s), 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QString::asprintf("Zoom %2.2f", m_state->zoom));
    // A "Z" in the margin box shows the view is zoomed in.
    if (m_state->zoom > 1.0) {
        painter.setPen(CUiStyle::Accent());
        painter.drawText(MarginBox(), Qt::AlignCenter, QStringLiteral("Z"));
    }
}

void CPaneHScroll::ApplyPosition() {
    if (!m_state)
        return;
    m_state->visibleStart = m_bar.Position();
    m_state->visibleEnd = m_bar.Position() + m_bar.Page();
    Notify(ViewCommand::SessionRefresh);
    Notify(ViewCommand::MarkerToSegment);
    update();
}

void CPaneHScroll::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Presses are ignored at a zoom of exactly 1 or without a view state.
    if (event->button() != Qt::LeftButton || !m_state || m_state->zoom == 1.0)
        return;
    SetUpBar();
    // The bar is synced to the view before hit-testing, so the press is measured against the
    // current thumb.
    m_bar.SetPosition(m_state->visibleStart);
    if (!m_bar.Track().contains(point))
        return;
    // Playback is stopped before the visible range moves.
    Notify(ViewCommand::Stop);
    m_bar.Press(point);
    ApplyPosition();
}

void CPaneHScroll::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is handled as another press.
    mousePressEvent(event);
}

void CPaneHScroll::mouseMoveEvent(QMouseEvent* event) {
    UpdateHover(static_cast<int>(event->position().x()));
    // Drag applies only after a press on the track started one.
    if (m_bar.IsDragging()) {
        m_bar.Drag(event->position().toPoint());
        ApplyPosition();
    }
}

void CPaneHScroll::mouseReleaseEvent(QMouseEvent*) {
    // A release with no drag going on is ignored.
    if (!m_bar.IsDragging())
        return;
    m_bar.Release();
    update();
}
