#pragma once
// A signal that wakes one waiter and resets itself, for the one-block-at-a-time hand-off
// between a consumer and the mixer thread.

#include <condition_variable>
#include <mutex>

class AutoResetEvent {
public:
    void Set() {
        {
            std::lock_guard lock(m_mutex);
            m_signalled = true;
        }
        m_cv.notify_one();
    }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_signalled; });
        m_signalled = false;
    }
    void Reset() {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled = false;
};
