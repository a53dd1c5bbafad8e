/*
 * Draws and drives a check box: an on or off icon at the left shows the state, and the text
 * follows to its right. Clicks and Space go through Toggle, which emits Toggled and Command.
 * SetChecked only changes the state and repaints, so changes made in code send no signal.
 */
#include "ui/kit/UiControlCheckbox.h"
#include "ui/kit/UiDrawnText.h"

#include "ui/kit/UiStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CUiControlCheckbox::CUiControlCheckbox(QWidget* parent, int id)
    : CUiControl(parent, id), m_on(QString::fromLatin1(kIconOn)),
      m_off(QString::fromLatin1(kIconOff)) {
    // With tab focus only, a click does not take the focus; Space toggles the box once it is
    // reached with Tab.
    setFocusPolicy(Qt::TabFocus);
}

CUiControlCheckbox::CUiControlCheckbox(const QString& text, QWidget* parent, int id)
    : CUiControlCheckbox(parent, id) {
    m_text = text;
}

void CUiControlCheckbox::SetText(const QString& text) {
    m_text = text;
    update();
}

void CUiControlCheckbox::SetChecked(bool checked) {
    // An unchanged state returns without a repaint.
    if (checked == m_checked)
        return;
    m_checked = checked;
    update();
}

void CUiControlCheckbox::Toggle() {
    // A disabled box ignores Space as well as clicks.
    if (!isEnabled())
        return;
    SetChecked(!m_checked);
    emit Toggled(m_checked);
    emit Command(Id());
}

void CUiControlCheckbox::mousePressEvent(QMouseEvent* event) {
    // The press only arms m_pressed; the toggle happens on release.
    if (event->button() == Qt::LeftButton && isEnabled())
        m_pressed = true;
    else
        CUiControl::mousePressEvent(event);
}

void CUiControlCheckbox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        // Releasing outside the widget cancels the click without toggling; m_pressed is cleared
        // either way.
        if (rect().contains(event->position().toPoint()))
            Toggle();
        return;
    }
    CUiControl::mouseReleaseEvent(event);
}

void CUiControlCheckbox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space)
        Toggle();
    else
        CUiControl::keyPressEvent(event);
}

void CUiControlCheckbox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
    // The box side is a scaled 18 pixels (at least 5), capped at the widget height, and the box is
    // centred vertically at the left edge.
    const int side = std::min(height(), std::max(5, CUiStyle::Scaled(18)));
    const QRect box(0, (height() - side) / 2, side, side);
    CUiIcon& icon = m_checked ? m_on : m_off;
    icon.Draw(painter, box, !isEnabled());
    // On hover the box gets an accent outline, drawn one pixel inside so its right and bottom
    // edges fall within the box.
    if (IsHover() && isEnabled()) {
        painter.setPen(CUiStyle::Accent());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    painter.setFont(font());
    painter.setPen(isEnabled() ? CUiStyle::Text() : CUiStyle::DimmedText());
    // The text starts a scaled 6 pixels right of the box.
    const QRect textBox = rect().adjusted(side + CUiStyle::Scaled(6), 0, 0, 0);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, m_text);
    UiDrawnTexts::Begin(this);
    UiDrawnTexts::Record(this, textBox, m_text, font(), Qt::AlignLeft | Qt::AlignVCenter);
    // The focus ring is a dotted rectangle around the text, not around the box.
    if (hasFocus()) {
        painter.setPen(QPen(CUiStyle::Grey(150), 1, Qt::DotLine));
        painter.drawRect(textBox.adjusted(-2, 1, -1, -2));
    }
}
