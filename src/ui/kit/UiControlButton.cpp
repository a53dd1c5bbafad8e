/*
 * Implements the push-button state machine. A left press marks the button pressed and records that
 * the press began on it. Moves drop or restore the pressed look as the pointer leaves or
 * re-enters. A release counts as a click only when it ends inside while pressed. Click, shared
 * with Space, Return and Enter, first flips a checkable button, then emits Clicked and
 * Command(Id()). PaintFace draws the face for the hover, pressed, checked and enabled states, plus
 * a dotted frame when focused.
 */
#include "ui/kit/UiControlButton.h"

#include "ui/kit/UiStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CUiControlButton::CUiControlButton(QWidget* parent, int id) : CUiControl(parent, id) {
    setFocusPolicy(Qt::TabFocus);
}

void CUiControlButton::SetText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void CUiControlButton::SetChecked(bool checked) {
    if (checked == m_checked)
        return;
    m_checked = checked;
    update();
}

void CUiControlButton::Click() {
    // A disabled button ignores key and programmatic clicks too, not only the mouse.
    if (!isEnabled())
        return;
    if (m_checkable)
        SetChecked(!m_checked);
    emit Clicked();
    emit Command(Id());
}

void CUiControlButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        CUiControl::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressInside = true;
    update();
}

void CUiControlButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A quick second click is a click like any other.
    mousePressEvent(event);
}

void CUiControlButton::mouseMoveEvent(QMouseEvent* event) {
    CUiControl::mouseMoveEvent(event);
    // Only a press that began on this button tracks the pointer.
    if (m_pressInside) {
        const bool inside = rect().contains(event->position().toPoint());
        if (inside != m_pressed) {
            m_pressed = inside;
            update();
        }
    }
}

void CUiControlButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release that does not end a press begun on this button goes to the base class.
    if (event->button() != Qt::LeftButton || !m_pressInside) {
        CUiControl::mouseReleaseEvent(event);
        return;
    }
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    // The pressed state is cleared before Click, so handlers of the signals see the button
    // released.
    m_pressed = false;
    m_pressInside = false;
    update();
    if (click)
        Click();
}

void CUiControlButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Click();
        return;
    default:
        CUiControl::keyPressEvent(event);
    }
}

void CUiControlButton::PaintFace(QPainter& painter) {
    painter.fillRect(rect(), CUiStyle::DialogBackground());
    CUiStyle::FillButtonFace(painter, rect(), IsHover(), m_pressed, m_checked, isEnabled());
    if (hasFocus()) {
        painter.setPen(QPen(CUiStyle::Grey(150), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}
