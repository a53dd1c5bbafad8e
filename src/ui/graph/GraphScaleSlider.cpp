/*
 * Implements a vertical slider whose integer position 0..100 is drawn as a thumb, with 0 at the
 * top. Presses, drags and arrow keys all go through MoveByUser, which clamps the position via
 * SetPos and emits Moved only when the position really changes. Released follows the end of a drag
 * and every key step. SetPos alone repaints without signalling, so the owner can match the slider
 * to its data without feedback.
 */
#include "ui/graph/GraphScaleSlider.h"

#include "ui/kit/UiStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CGraphScaleSlider::CGraphScaleSlider(QWidget* parent, int id) : CUiControl(parent, id) {
    setFocusPolicy(Qt::ClickFocus);
}

void CGraphScaleSlider::SetPos(int position) {
    const int clamped = std::clamp(position, 0, kMaximum);
    if (clamped != m_pos) {
        m_pos = clamped;
        update();
    }
}

int CGraphScaleSlider::PosFromY(int y) const {
    // The divisor maps the top pixel to 0 and the bottom pixel to 100; max(1, ...) avoids division
    // by zero on a one-pixel control. For example, height 101 and y 50 give 0.5, so position 50.
    const double fraction = std::clamp(double(y) / std::max(1, height() - 1), 0.0, 1.0);
    return int(std::lround(fraction * kMaximum));
}

QRect CGraphScaleSlider::ThumbRect() const {
    const int h = std::max(6, CUiStyle::Scaled(8));
    // Uses the same height - 1 scale as PosFromY, so the thumb centre lands where the pointer
    // pressed.
    const int y = int(std::lround(double(m_pos) / kMaximum * (height() - 1)));
    return QRect(0, y - h / 2, width(), h);
}

void CGraphScaleSlider::MoveByUser(int position) {
    const int old = m_pos;
    SetPos(position);
    if (m_pos != old)
        emit Moved(m_pos);
}

void CGraphScaleSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // A press anywhere on the groove jumps the thumb there at once; later moves continue the drag.
    m_dragging = true;
    MoveByUser(PosFromY(int(event->position().y())));
    update();
}

void CGraphScaleSlider::mouseMoveEvent(QMouseEvent* event) {
    CUiControl::mouseMoveEvent(event);
    if (m_dragging)
        MoveByUser(PosFromY(int(event->position().y())));
}

void CGraphScaleSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        update();
        emit Released();
    }
}

void CGraphScaleSlider::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        MoveByUser(m_pos - 1);
        // Each key press counts as a complete gesture, so Released follows at once, even when
        // clamping left the position unchanged and no Moved was sent.
        emit Released();
        break;
    case Qt::Key_Down:
        MoveByUser(m_pos + 1);
        emit Released();
        break;
    default:
        CUiControl::keyPressEvent(event);
    }
}

void CGraphScaleSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The control paints opaquely: the thumb's old place is covered with the pane's background.
    painter.fillRect(rect(), m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    const int thickness = std::max(2, CUiStyle::Scaled(4));
    const QRect groove((width() - thickness) / 2, 0, thickness, height());
    const QRect thumb = ThumbRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(CUiStyle::Grey(30));
    painter.drawRoundedRect(groove, thickness / 2.0, thickness / 2.0);
    painter.setBrush(isEnabled() ? CUiStyle::Accent() : CUiStyle::Grey(90));
    // The accented part of the groove runs from the thumb centre down to the bottom.
    painter.drawRoundedRect(
        QRect(groove.left(), thumb.center().y(), thickness, groove.bottom() - thumb.center().y()),
        thickness / 2.0, thickness / 2.0);
    // The thumb face is dimmest when disabled and brightest while dragging, with hover in between.
    const int face = !isEnabled() ? 90 : (m_dragging ? 255 : (IsHover() ? 235 : 200));
    painter.setPen(QPen(CUiStyle::Grey(40), 1));
    painter.setBrush(CUiStyle::Grey(face));
    painter.drawRoundedRect(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
}
