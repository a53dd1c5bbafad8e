/*
 * Sets up the base dialog: the kit font, a palette whose window and text colours match the kit, no
 * context help button, and a paintEvent that fills the whole area with the dialog background.
 * SetNominalSize scales a size by the display scale. CentreOnParent centres the dialog on its
 * owner's top-level window or, without an owner, on the primary screen's available area.
 */
#include "ui/kit/UiDialog.h"

#include "ui/kit/UiStyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

CUiDialog::CUiDialog(QWidget* parent) : QDialog(parent) {
    // Qt does not erase the background first, because paintEvent fills the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(CUiStyle::Font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, CUiStyle::DialogBackground());
    palette.setColor(QPalette::WindowText, CUiStyle::Text());
    setPalette(palette);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void CUiDialog::SetNominalSize(int width, int height) {
    resize(CUiStyle::Scaled(width), CUiStyle::Scaled(height));
}

void CUiDialog::CentreOnParent() {
    QRect area;
    if (const QWidget* owner = parentWidget())
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Without an owner or a screen, or with an empty area, the position is left unchanged.
    if (area.isEmpty())
        return;
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void CUiDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
}
