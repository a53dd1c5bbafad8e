/*
 * Draws a horizontal progress bar. SetPosition stores a fraction and repaints only when it
 * changes. paintEvent fills the background, draws a rounded grey groove, and then draws a rounded
 * accent bar whose width is that fraction of the groove's inner width.
 */
#include "ui/kit/UiControlProgress.h"

#include "ui/kit/UiStyle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

CUiControlProgress::CUiControlProgress(QWidget* parent, int id) : CUiControl(parent, id) {
    setMouseTracking(false);
}

void CUiControlProgress::SetPosition(double fraction) {
    // NaN is caught before std::clamp because every comparison with NaN is false, so clamp would
    // return it unchanged. The equality test then skips repaints for an unchanged value.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    if (clamped == m_position)
        return;
    m_position = clamped;
    update();
}

void CUiControlProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF groove = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The corner radius is at most half the groove height, so a short bar becomes a pill, and at
    // most a scaled 4 pixels.
    const qreal radius = std::min(groove.height() / 2.0, qreal(CUiStyle::Scaled(4)));
    painter.setPen(CUiStyle::Grey(70));
    painter.setBrush(CUiStyle::Grey(45));
    painter.drawRoundedRect(groove, radius, radius);
    const QRectF inner = groove.adjusted(1.5, 1.5, -1.5, -1.5);
    const double width = inner.width() * m_position;
    // A fill of half a pixel or less is not drawn, e.g. 0.004 of a 100-pixel inner width.
    if (width > 0.5) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? CUiStyle::Accent() : CUiStyle::Accent().darker(180));
        painter.drawRoundedRect(QRectF(inner.left(), inner.top(), width, inner.height()),
                                std::max(0.0, radius - 1.5), std::max(0.0, radius - 1.5));
    }
}
