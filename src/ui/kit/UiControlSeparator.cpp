/*
 * Paints a two-tone horizontal line at the control's vertical middle over the dialog background: a
 * dark grey line with a lighter one just below it.
 */
#include "ui/kit/UiControlSeparator.h"

#include "ui/kit/UiStyle.h"

#include <QPainter>

CUiControlSeparator::CUiControlSeparator(QWidget* parent, int id) : CUiControl(parent, id) {
    setMouseTracking(false);
}

void CUiControlSeparator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
    const int y = height() / 2;
    painter.setPen(CUiStyle::Grey(25));
    painter.drawLine(0, y, width() - 1, y);
    painter.setPen(CUiStyle::Grey(80));
    painter.drawLine(0, y + 1, width() - 1, y + 1);
}
