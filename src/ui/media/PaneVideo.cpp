/*
 * Shows a VideoPlayer's frames in a widget. ShowTime asks the player for the frame at a time. The
 * player's frame callback, posted to this thread, calls TakeFrame, which puts the frame into
 * m_frame and repaints. While a clock is set and the pane is visible, the timer calls Follow every
 * kFollowMs to request the clock's current time. A resize passes the new size to the player and
 * requests the last time again.
 */
#include "ui/media/PaneVideo.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>

CPaneVideo::CPaneVideo(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(kFollowMs);
    connect(&m_timer, &QTimer::timeout, this, &CPaneVideo::Follow);
    // The worker only posts: the picture is taken and the end reported on this thread. Posts
    // still queued when the pane goes are dropped with it.
    m_player.SetCallbacks(
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { TakeFrame(); }, Qt::QueuedConnection);
        },
        [this](int) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_ended)
                        m_ended();
                },
                Qt::QueuedConnection);
        });
}

CPaneVideo::~CPaneVideo() {
    m_player.Close();
}

bool CPaneVideo::Open(const std::string& path) {
    // Closing first means a failed open leaves the pane black with no path.
    Close();
    m_openResult = m_player.Open(path, width(), height());
    if (m_openResult != VideoPlayer::kOpened)
        return false;
    m_path = path;
    ShowTime(m_clock ? m_clock() : 0.0);
    return true;
}

void CPaneVideo::Close() {
    m_player.Close();
    m_path.clear();
    m_frame = VideoFrame();
    update();
}

void CPaneVideo::SetClock(std::function<double()> sessionSeconds) {
    m_clock = std::move(sessionSeconds);
    // With a clock the timer starts only if the pane is visible. A hidden pane starts it later in
    // showEvent.
    if (m_clock && isVisible())
        m_timer.start();
    else if (!m_clock)
        m_timer.stop();
}

void CPaneVideo::ShowTime(double seconds) {
    m_time = seconds;
    if (m_player.IsOpen())
        m_player.Request(seconds);
}

bool CPaneVideo::WaitForPicture(int timeoutMs) {
    if (!m_player.WaitForFrame(timeoutMs))
        return false;
    // Takes the frame directly instead of waiting for the posted TakeFrame.
    TakeFrame();
    return true;
}

void CPaneVideo::TakeFrame() {
    if (m_player.TakeFrame(m_frame))
        update();
}

void CPaneVideo::Follow() {
    if (m_clock)
        ShowTime(m_clock());
}

void CPaneVideo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_player.IsOpen() || m_frame.pixels.empty())
        return;
    // The image wraps m_frame's pixels without copying, using their stride, and is drawn at the
    // frame's offsets without scaling.
    const QImage image(m_frame.pixels.data(), m_frame.width, m_frame.height, m_frame.stride,
                       QImage::Format_RGB888);
    painter.drawImage(m_frame.offsetX, m_frame.offsetY, image);
}

void CPaneVideo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Zero sizes are not passed on; the last requested time is asked for again at the new size.
    if (m_player.IsOpen() && width() > 0 && height() > 0) {
        m_player.Resize(width(), height());
        m_player.Request(m_time);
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
