/*
 * Implements an integer slider whose range maps linearly onto a groove inset by half the thumb
 * width at each end, so the thumb centre can reach both ends. PosFromX and ThumbRect are the two
 * directions of that mapping. Every user move (press and drag, keys, or the wheel while focused)
 * goes through MoveByUser, which clamps through SetPos and emits Moved only on a real change.
 */
#include "ui/kit/UiControlSlider.h"

#include "ui/kit/UiStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// The thumb is a scaled 10 pixels wide, but never narrower than 6.
int ThumbWidth() {
    return std::max(6, CUiStyle::Scaled(10));
}
} // namespace

CUiControlSlider::CUiControlSlider(QWidget* parent, int id) : CUiControl(parent, id) {
    setFocusPolicy(Qt::StrongFocus);
}

void CUiControlSlider::SetRange(int minimum, int maximum) {
    if (minimum > maximum)
        std::swap(minimum, maximum);
    m_min = minimum;
    m_max = maximum;
    m_pos = std::clamp(m_pos, m_min, m_max);
    update();
}

void CUiControlSlider::SetPos(int position) {
    const int clamped = std::clamp(position, m_min, m_max);
    if (clamped == m_pos)
        return;
    m_pos = clamped;
    update();
}

QRect CUiControlSlider::Groove() const {
    const int half = ThumbWidth() / 2;
    const int thickness = std::max(2, CUiStyle::Scaled(4));
    // The groove width never drops below 1, so ThumbRect and PosFromX stay defined even on a
    // zero-width control.
    return QRect(half, (height() - thickness) / 2, std::max(1, width() - 2 * half), thickness);
}

QRect CUiControlSlider::ThumbRect() const {
    const QRect groove = Groove();
    const double span = double(m_max) - m_min;
    // An empty range (minimum equals maximum) puts the thumb at the groove's left end instead of
    // dividing by zero. The span is computed in double so that a range as wide as all ints cannot
    // overflow.
    const double fraction = span > 0 ? (double(m_pos) - m_min) / span : 0.0;
    // The last usable pixel is width - 1. For example, a groove at x 5 with width 101, range
    // 0..100 and position 50 gives x = 5 + 50 = 55.
    const int x = groove.left() + int(std::lround(fraction * (groove.width() - 1)));
    const int h = std::max(8, std::min(height() - 2, CUiStyle::Scaled(18)));
    return QRect(x - ThumbWidth() / 2, (height() - h) / 2, ThumbWidth(), h);
}

int CUiControlSlider::PosFromX(int x) const {
    const QRect groove = Groove();
    // Points beyond either end of the groove clamp to the range ends. For example, with groove
    // left 5, width 101 and range 0..100, x 30 gives fraction 0.25 and position 25.
    const double fraction =
        std::clamp(double(x - groove.left()) / std::max(1, groove.width() - 1), 0.0, 1.0);
    return m_min + int(std::lround(fraction * (double(m_max) - m_min)));
}

void CUiControlSlider::MoveByUser(int position) {
    // The old value is kept so that a click on the current position, or a key pressed at an end,
    // emits no Moved.
    const int old = m_pos;
    SetPos(position);
    if (m_pos != old)
        emit Moved(m_pos);
}

void CUiControlSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    // A press anywhere jumps the thumb to the clicked position and starts a drag that
    // mouseMoveEvent then follows.
    MoveByUser(PosFromX(int(event->position().x())));
    update();
}

void CUiControlSlider::mouseMoveEvent(QMouseEvent* event) {
    CUiControl::mouseMoveEvent(event);
    if (m_dragging)
        MoveByUser(PosFromX(int(event->position().x())));
}

void CUiControlSlider::mouseReleaseEvent(QMouseEvent* event) {
    // Released is sent only for a drag that began here, so the release of a refused press (another
    // button, or the control disabled) sends nothing.
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    update();
    emit Released(m_pos);
}

void CUiControlSlider::keyPressEvent(QKeyEvent* event) {
    // A page is a tenth of the range, but at least 1: 0..100 gives 10, and 0..5 gives 1.
    const int page = std::max(1, (m_max - m_min) / 10);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        MoveByUser(m_pos - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        MoveByUser(m_pos + 1);
        break;
    case Qt::Key_PageDown:
        MoveByUser(m_pos - page);
        break;
    case Qt::Key_PageUp:
        MoveByUser(m_pos + page);
        break;
    case Qt::Key_Home:
        MoveByUser(m_min);
        break;
    case Qt::Key_End:
        MoveByUser(m_max);
        break;
    default:
        CUiControl::keyPressEvent(event);
        return;
    }
    // Every handled key counts as a finished move, so Released is sent even when the position did
    // not change, e.g. Home at the minimum.
    emit Released(m_pos);
}

void CUiControlSlider::wheelEvent(QWheelEvent* event) {
    // An ignored wheel event goes on to the parent widget, so a slider the pointer merely passes
    // over does not change.
    if (!isEnabled() || !hasFocus()) {
        event->ignore();
        return;
    }
    // One standard notch is 120 units and moves the position by 1. Smaller deltas truncate to 0
    // and do nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        MoveByUser(m_pos + steps);
        emit Released(m_pos);
    }
}

void CUiControlSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect groove = Groove();
    const QRect thumb = ThumbRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(CUiStyle::Grey(30));
    painter.drawRoundedRect(groove, groove.height() / 2.0, groove.height() / 2.0);
    painter.setBrush(isEnabled() ? CUiStyle::Accent() : CUiStyle::Grey(90));
    // The accent part of the groove runs from its left edge to the thumb centre.
    painter.drawRoundedRect(
        QRect(groove.left(), groove.top(), thumb.center().x() - groove.left(), groove.height()),
        groove.height() / 2.0, groove.height() / 2.0);
    // The thumb face is grey 200 at rest, 235 when hovered or focused, 255 while dragging, and 90
    // when disabled.
    const int face = !isEnabled() ? 90 : (m_dragging ? 255 : (IsHover() || hasFocus() ? 235 : 200));
    painter.setPen(QPen(CUiStyle::Grey(40), 1));
    painter.setBrush(CUiStyle::Grey(face));
    painter.drawRoundedRect(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
}
