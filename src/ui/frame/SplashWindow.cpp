/*
 * Shows the splash image in a frameless, always-on-top window. SplashRect sizes it from the
 * primary screen and the image's aspect ratio. ShowSplash applies that rectangle and shows the
 * window only when the image loaded. paintEvent scales the image to the window.
 */
#include "ui/frame/SplashWindow.h"

#include "ui/frame/DataFolders.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

CSplashWindow::CSplashWindow(const QString& imagePath)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_image(imagePath.isEmpty() ? DataFolders::Interface() + QStringLiteral("/splash.png")
                                  : imagePath) {
    setObjectName(QStringLiteral("Varnu Studio Splash Window"));
    // A translucent background lets the image's transparent pixels show what lies behind.
    setAttribute(Qt::WA_TranslucentBackground);
}

QRect CSplashWindow::SplashRect(const QRect& screen, const QSize& image) {
    const int width = screen.width() / 4;
    // The height follows the aspect ratio, and a zero-width image gives height 0. For example,
    // screen 1920x1080 with image 800x400 gives 480x240 at x 720, y 420, plus the screen's origin.
    const int height = image.width() > 0 ? width * image.height() / image.width() : 0;
    return QRect(screen.x() + (screen.width() - width) / 2,
                 screen.y() + (screen.height() - height) / 2, width, height);
}

bool CSplashWindow::ShowSplash() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no image or no primary screen, nothing is shown.
    if (m_image.isNull() || !screen)
        return false;
    setGeometry(SplashRect(screen->geometry(), m_image.size()));
    show();
    raise();
    return true;
}

void CSplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is stretched to the window with smooth scaling.
    painter.drawImage(rect(), m_image);
}
