/*
 * Shows a fixed grid of colour swatches and returns the one clicked. Swatch positions are never
 * stored: SwatchRect derives each one from the current width, the display scale and the
 * separator's position, so painting, hit-testing and hover all follow the latest resize. Mouse
 * moves feed SetHovered, which repaints only when the highlighted index changes. A left press on a
 * swatch stores its colour in m_colour before accepting.
 */
#include "ui/dialogs/DlgPalette.h"

#include "ui/dialogs/DialogUnits.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlSeparator.h"
#include "ui/kit/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Indexed by column / 3 and column % 3, so each value pairs with all three of the other table;
// column 5 gives saturation 0.7 and lightness 0.3.
constexpr double kSaturation[] = {1.0, 0.7, 0.4};
constexpr double kLightness[] = {0.7, 0.5, 0.3};
} // namespace

CDlgPalette::CDlgPalette(QWidget* parent)
    : CUiDialog(parent), m_separator(new CUiControlSeparator(this, kSeparatorId)),
      m_cancel(new CUiControlButtonText(QStringLiteral("Cancel"), this)) {
    SetCaption(QStringLiteral("Select a Color"));
    resize(DialogUnits::X(250), DialogUnits::Y(225));
    // Without tracking, move events arrive only while a button is held, and the hover outline
    // would not follow the pointer.
    setMouseTracking(true);
    connect(m_cancel, &CUiControlButton::Clicked, this, &QDialog::reject);
}

// The dialog lives on the stack for the modal run; on Cancel `colour` is left as the caller passed
// it.
bool CDlgPalette::Ask(CRgbColor& colour, QWidget* parent) {
    CDlgPalette dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    colour = dialog.Colour();
    return true;
}

CRgbColor CDlgPalette::SwatchColour(int row, int column) {
    return HslToRgb(row * kHueStep, kSaturation[column / 3], kLightness[column % 3]);
}

QRect CDlgPalette::SwatchRect(int row, int column) const {
    const double s = CUiStyle::DisplayScale();
    const int size = int(25 * s);
    const int gap = int(12 * s);
    const int gridWidth = kColumns * size + (kColumns - 1) * gap;
    const int gridHeight = kRows * size + (kRows - 1) * gap;
    const int left = (width() - gridWidth) / 2;
    // Centres the grid vertically between the top edge and the separator's midline, so it relies
    // on resizeEvent having placed the separator. At scale 1.0 the grid is 9*25+8*12 = 321 by
    // 7*25+6*12 = 247 pixels.
    const int top = (m_separator->geometry().center().y() - gridHeight) / 2;
    return QRect(left + column * (size + gap), top + row * (size + gap), size, size);
}

// Scans all 63 rectangles; a point in a gap between swatches returns -1.
int CDlgPalette::SwatchAt(const QPoint& point) const {
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (SwatchRect(row, column).contains(point))
                return row * kColumns + column;
    return -1;
}

void CDlgPalette::paintEvent(QPaintEvent* event) {
    CUiDialog::paintEvent(event);
    QPainter painter(this);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const CRgbColor c = SwatchColour(row, column);
            const QRect r = SwatchRect(row, column);
            painter.fillRect(r, QColor(c.red, c.green, c.blue));
            const bool hovered = m_hovered == row * kColumns + column;
            QPen pen(hovered ? QColor(255, 255, 255) : CUiStyle::Grey(200), hovered ? 3 : 1);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
    }
}

void CDlgPalette::resizeEvent(QResizeEvent* event) {
    using namespace DialogUnits;
    const int margin = X(7);
    const int bw = X(50);
    const int bh = Y(14);
    const int by = height() - Y(7) - bh;
    m_cancel->setGeometry(width() - margin - bw, by, bw, bh);
    m_separator->setGeometry(margin, by - Y(10), width() - 2 * margin, Y(4));
    CUiDialog::resizeEvent(event);
}

void CDlgPalette::SetHovered(int swatch) {
    if (swatch == m_hovered)
        return;
    m_hovered = swatch;
    update();
}

void CDlgPalette::mouseMoveEvent(QMouseEvent* event) {
    SetHovered(SwatchAt(event->position().toPoint()));
    CUiDialog::mouseMoveEvent(event);
}

void CDlgPalette::mousePressEvent(QMouseEvent* event) {
    const int swatch = SwatchAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || swatch < 0) {
        CUiDialog::mousePressEvent(event);
        return;
    }
    // Splits the index back into row and column: swatch 23 is row 2, column 5.
    m_colour = SwatchColour(swatch / kColumns, swatch % kColumns);
    accept();
}

void CDlgPalette::leaveEvent(QEvent* event) {
    SetHovered(-1);
    CUiDialog::leaveEvent(event);
}
