/*
 * Paints the time ruler from the shared ViewState and lets the user move the play marker. A left
 * press in the time area starts capture. Each press and move maps x to a session fraction, stores
 * it as playMarker and asks the view to seek the video. The release restarts playback if it is
 * running. Painting draws ticks for the visible range, the pause line, the pennant marker clipped
 * to the time area, the position line and the marker's time in the header.
 */
#include "ui/tracks/PaneTimeline.h"

#include "ui/frame/ViewState.h"
#include "ui/kit/UiStyle.h"
#include "ui/tracks/RulerText.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CPaneTimeline::CPaneTimeline(CVarnuView* view, int id) : CTimePane(view, id) {
    setObjectName(QStringLiteral("Time Ruler"));
}

void CPaneTimeline::SetPlayMarker(double fraction) {
    if (m_state)
        m_state->playMarker = std::clamp(fraction, 0.0, 1.0);
    update();
}

void CPaneTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CUiStyle::FillPaneBackground(painter, rect());
    // The header and margin are filled even when there is no state to draw.
    painter.fillRect(HeaderArea(), QColor(90, 90, 90));
    painter.fillRect(MarginBox(), QColor(90, 90, 90));
    if (!m_state)
        return;
    painter.setFont(CUiStyle::Font(9));
    DrawTicks(painter);
    if (m_state->isPaused) {
        const TimeMapping map = Mapping();
        const int x = map.XOf(m_state->pausePosition);
        // The pause line is drawn only when its x falls inside the mapped width, so a pause
        // position scrolled out of view is not drawn.
        if (x >= map.left && x <= map.left + map.width)
            painter.fillRect(QRect(x, 0, 2, height()), CUiStyle::Accent());
    }
    painter.save();
    // Clipping keeps the pennant, which is wider than its pole, out of the header and margin when
    // the marker is near an edge.
    painter.setClipRect(TimeArea());
    DrawMarker(painter);
    painter.restore();
    DrawPositionLine(painter, CUiStyle::Grey(200), height());
    painter.setPen(CUiStyle::Grey(200));
    // playMarker is a fraction: 0.25 of a 240-second session labels 60 seconds.
    const double seconds = m_state->playMarker * SessionSeconds();
    const QRect header = HeaderArea().adjusted(CUiStyle::Scaled(6), 0, 0, 0);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(RulerText::MarkerLabel(seconds)));
    if (m_state->isPlaying) {
        painter.setPen(CUiStyle::Accent());
        // A "P" in the margin box shows that playback is running.
        painter.drawText(MarginBox(), Qt::AlignCenter, QStringLiteral("P"));
    }
}

void CPaneTimeline::DrawTicks(QPainter& painter) const {
    const double s = Scale();
    const QRect area = TimeArea();
    const int left = area.left();
    const int right = area.left() + area.width();
    // 50 intervals give 51 ticks: a width of 500 puts one every 10 pixels, and every fifth is
    // major and labelled.
    const double step = area.width() / 50.0;
    const int length = SessionSeconds();
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(CUiStyle::Grey(200));
    // The labels of ticks 0 and 50 sit at the ends of the lower line; the others are centred
    // below their tick (never across it), and left out where they would run into an end label.
    const int majorBottom = static_cast<int>(4 * s) + 1;
    const int endTop = static_cast<int>(3 * s) + static_cast<int>(10 * s);
    // Each label is the time at tick i of 50 across the visible range, as RulerText computes it.
    auto labelAt = [&](int i) {
        return QString::fromStdString(RulerText::TickLabel(
            RulerText::TickSeconds(i, length, m_state->visibleStart, m_state->visibleEnd)));
    };
    const QString first = labelAt(0);
    const QString last = labelAt(50);
    const QRect firstBox(left + static_cast<int>(6 * s), endTop, metrics.horizontalAdvance(first),
                         metrics.height());
    const QRect lastBox(right - static_cast<int>(6 * s) - metrics.horizontalAdvance(last), endTop,
                        metrics.horizontalAdvance(last), metrics.height());
    painter.drawText(firstBox, Qt::AlignLeft, first);
    painter.drawText(lastBox, Qt::AlignLeft, last);
    const int gap = static_cast<int>(4 * s);
    for (int i = 0; i <= 50; ++i) {
        // Ticks start one pixel right of the area's left edge; truncating i * step can make
        // neighbouring spacings differ by a pixel.
        const int x = left + 1 + static_cast<int>(i * step);
        const bool major = i % 5 == 0;
        painter.drawLine(x, 1, x, major ? majorBottom : static_cast<int>(2 * s) + 1);
        if (!major || i == 0 || i == 50)
            continue;
        const QString label = labelAt(i);
        const int textWidth = metrics.horizontalAdvance(label);
        const QRect box(x - textWidth / 2, majorBottom + 1, textWidth, metrics.height());
        // Widening by gap on both sides keeps each middle label at least 4 scaled pixels away from
        // an end label.
        if (box.adjusted(-gap, 0, gap, 0).intersects(firstBox) ||
            box.adjusted(-gap, 0, gap, 0).intersects(lastBox))
            continue;
        painter.drawText(box, Qt::AlignLeft, label);
    }
}

void CPaneTimeline::DrawMarker(QPainter& painter) const {
    const double s = Scale();
    const int x = Mapping().XOf(m_state->playMarker);
    // flag is always odd (1 plus twice an integer), so the pennant is symmetric about x. At scale
    // 1, 12 / 2 = 6 gives 13 pixels.
    const int flag = 1 + 2 * (static_cast<int>(12 * s) / 2);
    const int inset = static_cast<int>(7 * s);
    const int top = inset / 2;
    // With inset 7 this is height - 7 + 3, so the pole ends 4 pixels above the bottom.
    const int bottom = (height() - inset) + inset / 2;
    const int half = flag / 2;
    // A pennant on a pole: the flag at the top, pointing down at the marker's instant.
    QPolygon pennant;
    // A rectangle from top to top + inset, closed by a point half a flag-width below at x.
    pennant << QPoint(x - half, top) << QPoint(x + half + 1, top)
            << QPoint(x + half + 1, top + inset) << QPoint(x, top + inset + half)
            << QPoint(x - half, top + inset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CUiStyle::Grey(235));
    painter.drawPolygon(pennant);
    painter.restore();
    // The pole is a 1-pixel fill drawn without antialiasing, from the flag's top to bottom.
    painter.fillRect(QRect(x, top, 1, std::max(0, bottom - top)), CUiStyle::Grey(235));
}

void CPaneTimeline::MarkerFromMouse(int x) {
    if (!m_state)
        return;
    const double fraction = Mapping().SessionAtX(x);
    // A negative fraction from SessionAtX is ignored, leaving the marker where it was.
    if (fraction < 0.0)
        return;
    SetPlayMarker(fraction);
    Notify(ViewCommand::VideoSeekToMarker);
}

void CPaneTimeline::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Capture starts only inside the time area; moves outside it still map while capturing.
    if (event->button() != Qt::LeftButton || !m_state || !TimeArea().contains(point))
        return;
    m_capturing = true;
    MarkerFromMouse(point.x());
}

void CPaneTimeline::mouseMoveEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    UpdateHover(x);
    if (m_capturing)
        MarkerFromMouse(x);
}

void CPaneTimeline::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing any other button leaves the capture going.
    if (!m_capturing || event->button() != Qt::LeftButton)
        return;
    m_capturing = false;
    // Restart only while playing, so a stopped session stays stopped.
    if (m_state && m_state->isPlaying)
        Notify(ViewCommand::Restart);
}
