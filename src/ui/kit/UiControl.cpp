#include "ui/kit/UiControl.h"

#include "ui/kit/UiStyle.h"

#include <QEnterEvent>
#include <QMouseEvent>

CUiControl::CUiControl(QWidget* parent, int id) : QWidget(parent), m_id(id) {
    // Every control paints its whole rectangle itself: no separate background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFont(CUiStyle::Font());
}

void CUiControl::SetHover(bool hover) {
    if (m_hover == hover)
        return;
    m_hover = hover;
    HoverChanged();
}

void CUiControl::enterEvent(QEnterEvent* event) {
    SetHover(true);
    QWidget::enterEvent(event);
}

void CUiControl::leaveEvent(QEvent* event) {
    SetHover(false);
    QWidget::leaveEvent(event);
}

void CUiControl::mouseMoveEvent(QMouseEvent* event) {
    SetHover(rect().contains(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void CUiControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    // A dialog or another window taking over gets no leave event to the control: it must not
    // stay highlighted beside the control that has the focus.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        SetHover(false);
    QWidget::changeEvent(event);
}
