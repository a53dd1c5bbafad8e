/*
 * Meters the output blocks. Measure smooths a load ratio, raises the per-channel peak levels and
 * writes a mono tail of the block into a spectrum ring. TakeLevels reads the peaks and clears
 * them. CopyLatest copies the ring oldest first, using a sequence counter that Measure makes odd
 * while it writes and even when it is done, so a copy taken mid-write can be detected and retried.
 */
#include "audio/device/OutputMeters.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {
// Time constant of the load's smoothing, in seconds.
constexpr double kLoadSmoothing = 0.5;

std::uint32_t LevelOf(float peak) noexcept {
    // The negated comparison also maps NaN to 0, along with zero and negative peaks.
    if (!(peak > 0.0f))
        return 0;
    // Levels run from 0 to 32768. Example: 0.5 gives 16384, and anything at or above full scale
    // gives 32768.
    if (peak >= 1.0f)
        return 32768;
    return static_cast<std::uint32_t>(peak * 32768.0f);
}
} // namespace

void OutputMeters::Reset() noexcept {
    m_load.store(0.0f);
    m_peakLeft.store(0);
    m_peakRight.store(0);
    for (auto& s : m_ring)
        s.store(0.0f, std::memory_order_relaxed);
    m_ringWrite.store(0);
    m_sequence.store(0);
}

void OutputMeters::RaisePeak(std::atomic<std::uint32_t>& peak, std::uint32_t level) noexcept {
    std::uint32_t current = peak.load(std::memory_order_relaxed);
    // The loop only ever raises the stored peak. A failed exchange reloads `current`, and the loop
    // stops once a higher value is already there.
    while (level > current &&
           !peak.compare_exchange_weak(current, level, std::memory_order_relaxed)) {
    }
}

void OutputMeters::Measure(const float* frames, std::uint32_t count, double blockSeconds,
                           double fillSeconds) noexcept {
    if (blockSeconds > 0.0) {
        // This is exponential smoothing. Example: 10 ms blocks filled in 5 ms give ratio 0.5 and
        // alpha 0.02, so a load of 0 moves to 0.01.
        const double ratio = fillSeconds / blockSeconds;
        const double alpha = std::min(1.0, blockSeconds / kLoadSmoothing);
        const double load = m_load.load(std::memory_order_relaxed);
        m_load.store(static_cast<float>(load + alpha * (ratio - load)), std::memory_order_relaxed);
    }
    if (!frames || count == 0)
        return;

    float left = 0.0f, right = 0.0f;
    for (std::uint32_t f = 0; f < count; ++f) {
        left = std::max(left, std::fabs(frames[2 * f]));
        right = std::max(right, std::fabs(frames[2 * f + 1]));
    }
    RaisePeak(m_peakLeft, LevelOf(left));
    RaisePeak(m_peakRight, LevelOf(right));

    // Only the last kSpectrumPoints frames of a block enter the ring. A shorter block overwrites
    // just its own count of the oldest points.
    const std::uint32_t take = std::min<std::uint32_t>(count, kSpectrumPoints);
    const std::uint32_t sequence = m_sequence.load(std::memory_order_relaxed);
    // The odd value marks a write in progress. The release fence keeps the ring stores from being
    // seen before it.
    m_sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    std::uint32_t write = m_ringWrite.load(std::memory_order_relaxed);
    for (std::uint32_t f = count - take; f < count; ++f) {
        m_ring[write].store(0.5f * (frames[2 * f] + frames[2 * f + 1]), std::memory_order_relaxed);
        write = (write + 1) % kSpectrumPoints;
    }
    m_ringWrite.store(write, std::memory_order_relaxed);
    // The even value, stored with release, publishes the finished write.
    m_sequence.store(sequence + 2, std::memory_order_release);
}

std::uint32_t OutputMeters::TakeLevels() noexcept {
    const std::uint32_t left = m_peakLeft.exchange(0, std::memory_order_relaxed);
    const std::uint32_t right = m_peakRight.exchange(0, std::memory_order_relaxed);
    // Left is in the low 16 bits and right above it. 32768 still fits in 16 bits.
    return left | right << 16;
}

bool OutputMeters::CopyLatest(float* out) const noexcept {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::uint32_t before = m_sequence.load(std::memory_order_acquire);
        // An odd sequence means Measure is mid-write, so the copy is not attempted.
        if (before & 1) {
            std::this_thread::yield();
            continue;
        }
        const std::uint32_t oldest = m_ringWrite.load(std::memory_order_relaxed);
        for (int i = 0; i < kSpectrumPoints; ++i)
            out[i] = m_ring[(oldest + i) % kSpectrumPoints].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        // An unchanged even sequence proves no write overlapped the copy.
        if (m_sequence.load(std::memory_order_relaxed) == before)
            return true;
    }
    // After eight unsuccessful tries, the ring is copied anyway and false is returned. The copy
    // may then mix two blocks.
    const std::uint32_t oldest = m_ringWrite.load(std::memory_order_relaxed);
    for (int i = 0; i < kSpectrumPoints; ++i)
        out[i] = m_ring[(oldest + i) % kSpectrumPoints].load(std::memory_order_relaxed);
    return false;
}
