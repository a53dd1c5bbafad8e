#pragma once
// The start-up splash: a frameless window showing the interface folder's "splash.png", a
// quarter of the primary screen wide with the image's aspect ratio, centred on that screen.
// Nothing is shown when the image cannot be loaded. UI thread only.

#include <QWidget>

class CSplashWindow : public QWidget {
    Q_OBJECT
public:
    /// Loads the image from `imagePath` (the interface folder's splash.png when empty).
    explicit CSplashWindow(const QString& imagePath = {});

    bool HasImage() const { return !m_image.isNull(); }
    /// Shows the splash when it has an image; false otherwise.
    bool ShowSplash();
    /// The rectangle for a screen: width screen/4 (integer division), the image's aspect ratio,
    /// centred.
    static QRect SplashRect(const QRect& screen, const QSize& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
