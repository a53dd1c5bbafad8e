#pragma once
// A circular delay line of floats with fixed storage, the building block of the echo, chorus
// and reverb. The constructor allocates; Clear, Write and the reads never allocate and may run
// on the mixer thread.

#include <algorithm>
#include <cstddef>
#include <vector>

class DelayLine {
public:
    DelayLine() = default;
    /// Room for delays of up to `maxDelay` samples (fractional reads need two more).
    explicit DelayLine(std::size_t maxDelay) {
        std::size_t size = 4;
        while (size < maxDelay + 4)
            size *= 2;
        m_buffer.assign(size, 0.0f);
        m_mask = size - 1;
    }

    /// The longest delay Read accepts.
    std::size_t MaxDelay() const noexcept { return m_buffer.empty() ? 0 : m_mask - 3; }

    void Clear() noexcept {
        for (float& v : m_buffer)
            v = 0.0f;
        m_write = 0;
    }

    /// Appends one sample.
    void Write(float x) noexcept {
        m_buffer[m_write] = x;
        m_write = (m_write + 1) & m_mask;
    }

    /// The sample written `delay` writes ago (1 = the latest); call before writing the current
    /// sample to get x[n - delay].
    float Read(std::size_t delay) const noexcept { return m_buffer[(m_write - delay) & m_mask]; }

    /// Copies the `count` samples that start `delay` writes ago (oldest first) into `out`;
    /// `count` must not exceed `delay`.
    void ReadBlock(std::size_t delay, float* out, std::size_t count) const noexcept {
        std::size_t index = (m_write - delay) & m_mask;
        const std::size_t first = std::min(count, m_buffer.size() - index);
        std::copy_n(m_buffer.data() + index, first, out);
        std::copy_n(m_buffer.data(), count - first, out + first);
    }

    /// Appends `count` samples.
    void WriteBlock(const float* in, std::size_t count) noexcept {
        const std::size_t first = std::min(count, m_buffer.size() - m_write);
        std::copy_n(in, first, m_buffer.data() + m_write);
        std::copy_n(in + first, count - first, m_buffer.data());
        m_write = (m_write + count) & m_mask;
    }

    /// The storage of `count` samples as at most two contiguous pieces, for block code that
    /// walks it itself: from `delay` writes ago (ReadPieces) or from the write position
    /// (WritePieces, followed by Skip(count)). `count` must not exceed `delay` or the size.
    struct Pieces {
        float* first;
        std::size_t firstCount;
        float* second; // the rest, count - firstCount samples
    };
    Pieces ReadPieces(std::size_t delay, std::size_t count) noexcept {
        return PiecesAt((m_write - delay) & m_mask, count);
    }
    Pieces WritePieces(std::size_t count) noexcept { return PiecesAt(m_write, count); }
    void Skip(std::size_t count) noexcept { m_write = (m_write + count) & m_mask; }

    /// A fractional delay (at least 2 samples) by four-point Hermite interpolation.
    float ReadHermite(double delay) const noexcept {
        const auto whole = static_cast<std::size_t>(delay);
        const auto t = static_cast<float>(delay - static_cast<double>(whole));
        const float ym1 = Read(whole - 1);
        const float y0 = Read(whole);
        const float y1 = Read(whole + 1);
        const float y2 = Read(whole + 2);
        const float c1 = 0.5f * (y1 - ym1);
        const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
        return ((c3 * t + c2) * t + c1) * t + y0;
    }

private:
    Pieces PiecesAt(std::size_t index, std::size_t count) noexcept {
        const std::size_t first = std::min(count, m_buffer.size() - index);
        return {m_buffer.data() + index, first, m_buffer.data()};
    }

    std::vector<float> m_buffer;
    std::size_t m_mask = 0;
    std::size_t m_write = 0;
};
