/*
 * Keeps the kit's display scale in one file-level variable and builds colours, fonts and painted
 * faces from it. InitDisplayScale or SetDisplayScale sets the scale at start-up, and Scaled and
 * Font then multiply every nominal size by it. Sizes computed before that point use 1.0. The
 * painting helpers take the caller's painter and switch antialiasing back off when they finish.
 */
#include "ui/kit/UiStyle.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {
// Read by Scaled and Font; stays 1.0 until a valid scale is stored.
double g_scale = 1.0;
} // namespace

double CUiStyle::DisplayScale() {
    return g_scale;
}

void CUiStyle::SetDisplayScale(double scale) {
    // Zero, negative, NaN and infinite values are dropped and the previous scale stays, so a
    // screen reporting 0 DPI leaves 1.0.
    if (scale > 0.0 && std::isfinite(scale))
        g_scale = scale;
}

void CUiStyle::InitDisplayScale() {
    // At 144 logical DPI this stores 1.5; without a primary screen the scale is left as it was.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        SetDisplayScale(screen->logicalDotsPerInchX() / 96.0);
}

int CUiStyle::Scaled(double nominal) {
    // Truncates toward zero: at scale 1.25, Scaled(3) is int(3.75) = 3.
    return int(nominal * g_scale);
}

QColor CUiStyle::Accent() {
    return QColor(255, 150, 0);
}

QColor CUiStyle::Grey(int level) {
    return QColor(level, level, level);
}

QColor CUiStyle::DialogBackground() {
    return Grey(40);
}

QColor CUiStyle::FieldBackground() {
    return Grey(25);
}

QColor CUiStyle::Text() {
    return Grey(230);
}

QColor CUiStyle::DimmedText() {
    return Grey(120);
}

void CUiStyle::FillPaneBackground(QPainter& painter, const QRect& rect) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, Grey(52));
    gradient.setColorAt(1.0, Grey(38));
    painter.fillRect(rect, gradient);
}

void CUiStyle::FillButtonFace(QPainter& painter, const QRect& rect, bool hover, bool pressed,
                              bool checked, bool enabled) {
    // Base grey 52. Disabled wins over pressed, and pressed wins over hover, so a pressed disabled
    // button is 44.
    int level = 52;
    if (!enabled)
        level = 44;
    else if (pressed)
        level = 30;
    else if (hover)
        level = 72;
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    // The gradient runs from level + 8 at the top to level - 6 at the bottom, e.g. 80 to 66 when
    // hovered.
    gradient.setColorAt(0.0, Grey(level + 8));
    gradient.setColorAt(1.0, Grey(level - 6));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the 1-pixel antialiased border on pixel centres inside the rect.
    const QRectF face = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // At least 2 pixels, so the corners stay rounded at small scales where Scaled(3) could
    // truncate to 1.
    const qreal radius = std::max(2, Scaled(3));
    painter.setPen(checked ? QPen(Accent(), 1.0) : QPen(Grey(hover && enabled ? 110 : 75), 1.0));
    painter.setBrush(gradient);
    painter.drawRoundedRect(face, radius, radius);
    if (checked) {
        // A checked button keeps an orange bar along its bottom edge.
        const int bar = std::max(2, Scaled(3));
        // The bar is inset by its own height on both sides and ends on the rect's bottom row; a
        // disabled checked button gets a darker accent.
        painter.fillRect(QRect(rect.left() + bar, rect.bottom() - bar, rect.width() - 2 * bar, bar),
                         enabled ? Accent() : Accent().darker(170));
    }
    // Switched off again so later drawing with the same painter is not antialiased.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

QFont CUiStyle::Font(double size, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel size, not points: 12 at scale 1.5 gives 18 pixels. The clamp to 1 keeps tiny sizes a
    // valid font.
    font.setPixelSize(std::max(1, int(size * g_scale)));
    font.setBold(bold);
    return font;
}

QFont CUiStyle::TitleFont() {
    return Font(kBaseFontSize * 1.4);
}

QFont CUiStyle::MessageHeadlineFont() {
    return Font(kBaseFontSize * 2.0, true);
}

QFont CUiStyle::MessageTextFont() {
    return Font(kBaseFontSize + 2.0);
}

void CUiStyle::DrawField(QPainter& painter, const QRect& area, bool hot) {
    // The area is cleared first so the rounded field's corners show the dialog colour rather than
    // whatever was painted there.
    painter.fillRect(area, DialogBackground());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hot ? Accent() : Grey(90));
    painter.setBrush(FieldBackground());
    const qreal radius = std::max(2, Scaled(3));
    painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setRenderHint(QPainter::Antialiasing, false);
}
