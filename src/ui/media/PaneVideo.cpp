#include "ui/media/PaneVideo.h"

#include <QImage>
#include <QPainter>

CPaneVideo::CPaneVideo(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(kFollowMs);
    connect(&m_timer, &QTimer::timeout, this, &CPaneVideo::Follow);
}

bool CPaneVideo::Open(const std::string& path) {
    Close();
    if (!m_source.Open(path))
        return false;
    m_path = path;
    if (width() > 0 && height() > 0)
        m_source.SetTargetSize(width(), height());
    ShowTime(m_clock ? m_clock() : 0.0);
    return true;
}

void CPaneVideo::Close() {
    m_source.Close();
    m_path.clear();
    m_shown = -1.0;
    update();
}

void CPaneVideo::SetClock(std::function<double()> sessionSeconds) {
    m_clock = std::move(sessionSeconds);
    if (m_clock && isVisible())
        m_timer.start();
    else if (!m_clock)
        m_timer.stop();
}

void CPaneVideo::ShowTime(double seconds) {
    m_time = seconds;
    if (!m_source.IsOpen())
        return;
    const VideoPicture& picture = m_source.FrameAt(seconds);
    if (picture.seconds != m_shown) {
        m_shown = picture.seconds;
        update();
    }
}

void CPaneVideo::Follow() {
    if (m_clock)
        ShowTime(m_clock());
}

void CPaneVideo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_source.IsOpen())
        return;
    const VideoPicture& picture = m_source.FrameAt(m_time);
    if (!picture.pixels)
        return;
    const QImage image(picture.pixels, picture.width, picture.height, picture.stride,
                       QImage::Format_RGB888);
    painter.drawImage(picture.offsetX, picture.offsetY, image);
}

void CPaneVideo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_source.IsOpen() && width() > 0 && height() > 0) {
        m_source.SetTargetSize(width(), height());
        m_shown = -1.0;
        ShowTime(m_time);
    }
}

void CPaneVideo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_clock)
        m_timer.start();
}

void CPaneVideo::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}
