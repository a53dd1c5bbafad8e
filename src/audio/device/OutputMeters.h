#pragma once
// What an output stream measures of the sound it hands to the device, for the meter panes: the
// load (time spent producing a block against the block's duration, smoothed), the peak level of
// each channel since the last query, and the most recent 512 samples for the spectrum. The
// device thread writes through Measure without allocating or locking; the UI thread reads
// through atomics (the samples through a sequence-checked snapshot).

#include <array>
#include <atomic>
#include <cstdint>

class OutputMeters {
public:
    static constexpr int kSpectrumPoints = 512;

    OutputMeters() { Reset(); }

    /// Clears everything. Call while no device thread measures (before a stream starts).
    void Reset() noexcept;

    /// Device thread: `frames` interleaved stereo float frames were handed to the device
    /// (`frames` may be null for streams that are not float), producing them took `fillSeconds`
    /// of a block lasting `blockSeconds`.
    void Measure(const float* frames, std::uint32_t count, double blockSeconds,
                 double fillSeconds) noexcept;

    /// Smoothed share of the block time spent producing blocks (0 = idle, 1 = all of it).
    double Load() const noexcept { return m_load.load(std::memory_order_relaxed); }
    /// Peak levels since the previous call, 0..32768 each: left in the low 16 bits, right in
    /// the high 16 bits. Resets the peaks.
    std::uint32_t TakeLevels() noexcept;
    /// The latest kSpectrumPoints mono samples ((left + right) / 2), oldest first. False when a
    /// consistent copy could not be taken (the device thread kept writing); `out` then holds a
    /// mix of two blocks, which is harmless for a meter.
    bool CopyLatest(float* out) const noexcept;

private:
    static_assert(std::atomic<float>::is_always_lock_free);
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

    static void RaisePeak(std::atomic<std::uint32_t>& peak, std::uint32_t level) noexcept;

    std::atomic<float> m_load{0.0f};
    std::atomic<std::uint32_t> m_peakLeft{0};
    std::atomic<std::uint32_t> m_peakRight{0};
    std::array<std::atomic<float>, kSpectrumPoints> m_ring;
    std::atomic<std::uint32_t> m_ringWrite{0}; // index of the oldest sample
    std::atomic<std::uint32_t> m_sequence{0};  // odd while the device thread writes the ring
};
