#pragma once
// The background video's pictures, decoded off the user-interface thread. A worker thread owns
// the decoder (a VideoFrameSource): it takes the newest requested session time and target size,
// decodes and scales that frame and hands the finished picture over. The window only asks for
// times and takes finished pictures, so a seek in a large video never blocks it; requests that
// arrive while a frame is being decoded are merged into the newest one.
// Open, Close, Request, Resize, TakeFrame: the owner's (user-interface) thread. The callbacks
// run on the worker thread and must only store values or post a repaint.

#include "media/video/VideoFrameSource.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// A finished picture owned by its holder: rows of width × 3 bytes (red, green, blue), `stride`
/// bytes apart, drawn at (offsetX, offsetY) of the target area.
struct VideoFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    int offsetX = 0;
    int offsetY = 0;
    double seconds = -1.0; // video time of the frame; -1: none
    std::vector<std::uint8_t> pixels;
};

class VideoPlayer {
public:
    /// Results of Open.
    enum OpenResult : int { kOpened = 0, kCannotOpen = 2, kThreadEnded = 5 };

    /// A finished picture is waiting for TakeFrame.
    using FrameReady = std::function<void()>;
    /// A request reached the end of the video (called with 1, once per arrival at the end).
    using VideoEnded = std::function<void(int)>;

    VideoPlayer() = default;
    /// Closes the video (stops and joins the worker).
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    /// Set before Open.
    void SetCallbacks(FrameReady frameReady, VideoEnded videoEnded);
    /// Test hook: runs on the worker before each picture is decoded.
    void SetBeforeDecode(std::function<void()> hook) { m_beforeDecode = std::move(hook); }

    /// Starts the worker, which opens `path`, and waits until it is ready or has ended.
    /// `width` × `height` is the first target size (the video's own size when either is 0).
    /// kOpened, kCannotOpen (the input cannot be opened) or kThreadEnded.
    int Open(const std::string& path, int width = 0, int height = 0);
    void Close();
    bool IsOpen() const { return m_open; }
    int VideoWidth() const { return m_videoWidth; }
    int VideoHeight() const { return m_videoHeight; }

    /// Asks for the picture at session time `seconds`; returns at once.
    void Request(double seconds);
    /// Changes the target size and asks for the current time again; returns at once.
    void Resize(int width, int height);
    /// Moves the newest finished picture into `frame` when there is one it has not had yet.
    bool TakeFrame(VideoFrame& frame);
    /// Waits up to `timeoutMs` for a finished picture not yet taken (for tests and shutdown).
    bool WaitForFrame(int timeoutMs);
    /// Pictures handed over since Open.
    std::uint64_t FramesDelivered() const;

private:
    void Run(std::string path, int width, int height);

    FrameReady m_frameReady;
    VideoEnded m_videoEnded;
    std::function<void()> m_beforeDecode;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;      // worker: a request or quit
    std::condition_variable m_delivered; // owner: opened, or a picture finished
    std::thread m_thread;
    enum class State { Idle, Starting, Ready, Failed, Ended } m_state = State::Idle;
    bool m_quit = false;
    bool m_pending = false;
    bool m_resize = false;
    double m_requestSeconds = 0.0;
    int m_width = 0;
    int m_height = 0;
    VideoFrame m_ready; // the newest finished picture
    bool m_readyNew = false;
    std::uint64_t m_deliveredCount = 0;

    bool m_open = false;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
};
