#pragma once
// The three-second countdown before a recording starts, without its window: the number to show,
// a tick every second, and the result (1 finished, 2 cancelled with Esc). UI thread.

class RecorderCountdown {
public:
    static constexpr int kStart = 3;
    static constexpr int kTickMs = 1000;
    static constexpr int kFinished = 1;
    static constexpr int kCancelled = 2;
    static constexpr const char* kHint = "Click the 'Esc' key to cancel";

    /// Back to 3, running.
    void Start() {
        m_count = kStart;
        m_result = 0;
    }
    /// One second has passed: the number drops; at 0 the countdown ends with kFinished.
    /// Returns the result, 0 while still running.
    int Tick() {
        if (m_result == 0 && --m_count <= 0)
            m_result = kFinished;
        return m_result;
    }
    /// Esc: ends with kCancelled unless it has already ended.
    int Cancel() {
        if (m_result == 0)
            m_result = kCancelled;
        return m_result;
    }

    int Count() const { return m_count; }
    /// 0 while running, else kFinished or kCancelled.
    int Result() const { return m_result; }

private:
    int m_count = kStart;
    int m_result = 0;
};
