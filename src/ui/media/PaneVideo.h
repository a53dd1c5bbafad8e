#pragma once
// The background video's picture in the main window (and inside the video window): the frame
// at the session's play position, scaled to fit with its aspect ratio kept and centred on black.
// The pane asks its clock for the session time every 40 ms while visible, so the picture follows
// play, pause, stop and seek of the transport. Decoding runs on the video player's worker
// thread; the pane only asks for times and paints the finished pictures it is handed, so a seek
// never blocks the window. UI thread only.

#include "media/video/VideoPlayer.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

class CPaneVideo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFollowMs = 40;

    explicit CPaneVideo(QWidget* parent = nullptr);
    ~CPaneVideo() override;

    /// Opens the video; false when it cannot be opened (nothing is shown then). OpenResult()
    /// then holds the player's code (VideoPlayer::OpenResult).
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_player.IsOpen(); }
    const std::string& Path() const { return m_path; }
    int OpenResult() const { return m_openResult; }

    /// The session time in seconds to follow (the play position while playing, the play
    /// marker otherwise). Without a clock the picture changes only through ShowTime.
    void SetClock(std::function<double()> sessionSeconds);
    /// Called on the UI thread when the picture reaches the end of the video.
    void SetEndCallback(std::function<void()> ended) { m_ended = std::move(ended); }
    /// Asks for the frame at `seconds` of the session; it is shown when decoded.
    void ShowTime(double seconds);
    /// The video time of the frame shown, -1 before the first.
    double ShownSeconds() const { return m_frame.seconds; }
    /// Waits up to `timeoutMs` for the picture asked for last and shows it (tests).
    bool WaitForPicture(int timeoutMs = 5000);
    VideoPlayer& Player() { return m_player; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Follow();
    /// Takes the newest finished picture and repaints.
    void TakeFrame();

    VideoPlayer m_player;
    VideoFrame m_frame;
    std::string m_path;
    std::function<double()> m_clock;
    std::function<void()> m_ended;
    QTimer m_timer;
    double m_time = 0.0;
    int m_openResult = VideoPlayer::kCannotOpen;
};
