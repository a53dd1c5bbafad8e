#pragma once
// A signal that wakes one waiter and resets itself, for the one-block-at-a-time hand-off
// between a consumer and the mixer thread.
//
// A block takes well under a millisecond to render, so a waiter first spins for a short while
// before it sleeps: the hand-off then costs no context switch in the common case, which matters
// when an export asks for tens of thousands of small blocks. Set never blocks for longer than
// a waiter's wake-up needs the mutex.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

class AutoResetEvent {
public:
    /// How long Wait spins before it sleeps.
    static constexpr std::chrono::microseconds kSpin{200};

    void Set() {
        m_signalled.store(true);
        if (m_sleepers.load() > 0) {
            std::lock_guard lock(m_mutex);
            m_cv.notify_one();
        }
    }

    void Wait() { Wait(kSpin); }

    /// Waits with a spin of `spin` before sleeping.
    void Wait(std::chrono::microseconds spin) {
        if (SpinFor(spin))
            return;
        std::unique_lock lock(m_mutex);
        m_sleepers.fetch_add(1);
        m_cv.wait(lock, [this] { return m_signalled.exchange(false); });
        m_sleepers.fetch_sub(1);
    }

    void Reset() { m_signalled.store(false); }

private:
    static void Pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }

    bool TryTake() noexcept {
        return m_signalled.load(std::memory_order_relaxed) && m_signalled.exchange(false);
    }

    /// Spinning only pays while the other side runs on another core: the cores this process
    /// may use (its affinity, as with taskset), counted once.
    static bool CanSpin() noexcept {
        static const bool multiCore = [] {
#if defined(__linux__)
            cpu_set_t set;
            CPU_ZERO(&set);
            if (sched_getaffinity(0, sizeof set, &set) == 0)
                return CPU_COUNT(&set) >= 2;
#endif
            return std::thread::hardware_concurrency() >= 2;
        }();
        return multiCore;
    }

    bool SpinFor(std::chrono::microseconds limit) noexcept {
        if (!CanSpin())
            return TryTake();
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (int i = 0; i < 64; ++i) {
                if (TryTake())
                    return true;
                Pause();
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return TryTake();
        }
    }

    std::atomic<bool> m_signalled{false};
    std::atomic<int> m_sleepers{0};
    std::mutex m_mutex;
    std::condition_variable m_cv;
};
