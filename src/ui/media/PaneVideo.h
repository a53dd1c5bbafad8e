#pragma once
// The background video's picture in the main window (and inside the video window): the frame
// at the session's play position, scaled to fit with its aspect ratio kept and centred on black.
// The pane asks its clock for the session time every 40 ms while visible, so the picture follows
// play, pause, stop and seek of the transport. UI thread only.

#include "media/video/VideoFrameSource.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

class CPaneVideo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFollowMs = 40;

    explicit CPaneVideo(QWidget* parent = nullptr);

    /// Opens the video; false when it cannot be opened (nothing is shown then).
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_source.IsOpen(); }
    const std::string& Path() const { return m_path; }

    /// The session time in seconds to follow (the play position while playing, the play
    /// marker otherwise). Without a clock the picture changes only through ShowTime.
    void SetClock(std::function<double()> sessionSeconds);
    /// Shows the frame at `seconds` of the session.
    void ShowTime(double seconds);
    /// The video time of the frame shown, -1 before the first.
    double ShownSeconds() const { return m_shown; }
    const VideoFrameSource& Source() const { return m_source; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Follow();

    VideoFrameSource m_source;
    std::string m_path;
    std::function<double()> m_clock;
    QTimer m_timer;
    double m_time = 0.0;
    double m_shown = -1.0;
};
