/*
 * The owner thread and one worker share their state under m_mutex. Request and Resize store the
 * newest time and size, set m_pending and notify m_wake; the worker copies and clears them,
 * decodes with the VideoFrameSource it owns, and swaps the picture into m_ready, notifying
 * m_delivered. Open blocks on m_delivered until the worker has tried to open the file, and Close
 * sets m_quit and joins. Two VideoFrame buffers are swapped, so pixels are copied outside the
 * lock.
 */
#include "media/video/VideoPlayer.h"

#include <chrono>
#include <cstring>

VideoPlayer::~VideoPlayer() {
    Close();
}

void VideoPlayer::SetCallbacks(FrameReady frameReady, VideoEnded videoEnded) {
    m_frameReady = std::move(frameReady);
    m_videoEnded = std::move(videoEnded);
}

// Closing first stops any earlier worker, and the state is reset before the new thread can read
// it.
int VideoPlayer::Open(const std::string& path, int width, int height) {
    Close();
    {
        std::lock_guard lock(m_mutex);
        m_state = State::Starting;
        m_quit = false;
        m_pending = false;
        m_resize = false;
        m_readyNew = false;
        m_ready = VideoFrame();
        m_deliveredCount = 0;
    }
    m_thread = std::thread(&VideoPlayer::Run, this, path, width, height);
    std::unique_lock lock(m_mutex);
    // Run sets Ready or Failed once it has tried to open the file, which ends this wait.
    m_delivered.wait(lock, [&] { return m_state != State::Starting; });
    const State state = m_state;
    lock.unlock();
    if (state == State::Ready) {
        m_open = true;
        return kOpened;
    }
    Close();
    // Close joins the worker, which has already returned after a failed open.
    return state == State::Failed ? kCannotOpen : kThreadEnded;
}

void VideoPlayer::Close() {
    {
        std::lock_guard lock(m_mutex);
        // m_quit is set under the lock, so the worker's wait predicate cannot miss it.
        m_quit = true;
    }
    m_wake.notify_all();
    // Joining before the reset keeps the worker from writing m_ready after it.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    m_state = State::Idle;
    m_open = false;
    m_videoWidth = m_videoHeight = 0;
    m_readyNew = false;
    m_ready = VideoFrame();
}

void VideoPlayer::Request(double seconds) {
    {
        std::lock_guard lock(m_mutex);
        // A request not yet taken is overwritten, so only the newest time is decoded.
        m_requestSeconds = seconds;
        m_pending = true;
    }
    m_wake.notify_all();
}

void VideoPlayer::Resize(int width, int height) {
    {
        std::lock_guard lock(m_mutex);
        m_width = width;
        m_height = height;
        // The worker decodes the last requested time again at the new size.
        m_resize = true;
        m_pending = true;
    }
    m_wake.notify_all();
}

bool VideoPlayer::TakeFrame(VideoFrame& frame) {
    std::lock_guard lock(m_mutex);
    if (!m_readyNew)
        return false;
    // The caller's old buffer goes into m_ready, and the worker's next swap takes it back as
    // `spare`, so pixel buffers are reused.
    std::swap(frame, m_ready);
    m_readyNew = false;
    return true;
}

bool VideoPlayer::WaitForFrame(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    // False on timeout, or when the worker left Ready without a new picture.
    return m_delivered.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return m_readyNew || m_state != State::Ready;
    }) && m_readyNew;
}

std::uint64_t VideoPlayer::FramesDelivered() const {
    std::lock_guard lock(m_mutex);
    return m_deliveredCount;
}

void VideoPlayer::Run(std::string path, int width, int height) {
    VideoFrameSource source;
    const bool opened = source.Open(path);
    // A zero size keeps the video's own size set by Open.
    if (opened && width > 0 && height > 0)
        source.SetTargetSize(width, height);
    {
        std::lock_guard lock(m_mutex);
        m_state = opened ? State::Ready : State::Failed;
        if (opened) {
            m_videoWidth = source.VideoWidth();
            m_videoHeight = source.VideoHeight();
        }
    }
    m_delivered.notify_all();
    if (!opened)
        return;

    bool atEnd = false;
    double lastSeconds = -2.0;
    VideoFrame spare; // the buffer filled next, swapped with the one handed over
    for (;;) {
        double seconds;
        bool resize;
        int w, h;
        {
            std::unique_lock lock(m_mutex);
            // The predicate also covers requests made before the worker started waiting.
            m_wake.wait(lock, [&] { return m_quit || m_pending; });
            if (m_quit)
                break;
            seconds = m_requestSeconds;
            resize = m_resize;
            w = m_width;
            h = m_height;
            // Requests that arrive during the decode set m_pending again and are merged into the
            // next round.
            m_pending = false;
            m_resize = false;
        }
        if (m_beforeDecode)
            m_beforeDecode();
        if (resize)
            source.SetTargetSize(w, h);
        // Decoding happens outside the lock, so Request and Resize never wait for it.
        const VideoPicture& picture = source.FrameAt(seconds);
        // The same frame at the same size is not handed over again.
        if (picture.pixels && (resize || picture.seconds != lastSeconds)) {
            lastSeconds = picture.seconds;
            spare.width = picture.width;
            spare.height = picture.height;
            spare.stride = picture.stride;
            spare.offsetX = picture.offsetX;
            spare.offsetY = picture.offsetY;
            spare.seconds = picture.seconds;
            // The picture points into the source's buffer, which the next FrameAt overwrites, so
            // it is copied.
            spare.pixels.assign(picture.pixels,
                                picture.pixels + static_cast<std::size_t>(picture.stride) *
                                                     static_cast<std::size_t>(picture.height));
            {
                std::lock_guard lock(m_mutex);
                std::swap(spare, m_ready);
                m_readyNew = true;
                ++m_deliveredCount;
            }
            m_delivered.notify_all();
            // Callbacks run without the lock held.
            if (m_frameReady)
                m_frameReady();
        }
        const bool ended = source.AtEnd();
        // Called only on arriving at the end; a request back before the end arms it again.
        if (ended && !atEnd && m_videoEnded)
            m_videoEnded(1);
        atEnd = ended;
    }
    std::lock_guard lock(m_mutex);
    // Ended makes WaitForFrame stop waiting.
    m_state = State::Ended;
    m_delivered.notify_all();
}
