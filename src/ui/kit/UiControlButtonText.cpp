/*
 * Paints a text-only button: the base class draws the face, then the text is centred over the
 * whole widget in a colour chosen from the enabled, hover and checked states.
 */
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiDrawnText.h"

#include "ui/kit/UiStyle.h"

#include <QPainter>

CUiControlButtonText::CUiControlButtonText(QWidget* parent, int id)
    : CUiControlButton(parent, id) {}

CUiControlButtonText::CUiControlButtonText(const QString& text, QWidget* parent, int id)
    : CUiControlButton(parent, id) {
    SetText(text);
}

void CUiControlButtonText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFace(painter);
    painter.setFont(font());
    painter.setPen(isEnabled() ? (IsHover() || IsChecked() ? CUiStyle::Grey(255) : CUiStyle::Text())
                               : CUiStyle::DimmedText());
    // Pressing shifts the drawn text by one pixel; the recorded box stays unshifted.
    const int shift = IsPressed() ? 1 : 0;
    painter.drawText(rect().translated(shift, shift), Qt::AlignCenter, Text());
    UiDrawnTexts::Begin(this);
    UiDrawnTexts::Record(this, rect(), Text(), font(), Qt::AlignCenter);
}
