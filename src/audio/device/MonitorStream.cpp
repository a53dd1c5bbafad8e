#include "audio/device/MonitorStream.h"

#include "model/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

MonitorStream::MonitorStream(AudioDevice& device) : m_device(device), m_stream(device) {}

MonitorStream::~MonitorStream() {
    Close();
}

bool MonitorStream::Open(unsigned rate) {
    Close(); // no Put touches the ring from here on
    m_written = 0;
    m_read = 0;
    m_ring.clear();
    m_ringFrames = 0;
    if (rate >= 1000 && rate <= 384000) {
        m_ringFrames = static_cast<std::uint64_t>(rate) * kRingSeconds;
        m_ring.assign(2 * m_ringFrames, 0.0f);
    }
    if (!m_stream.Open(rate, SampleFormat::Float32, *this)) {
        ShowMessage("Playback", "Failed to create playback stream.",
                    " (code=" + std::to_string(static_cast<int>(m_stream.LastError())) + ").",
                    MessageIcon::Exclamation, MB_OK);
        return false;
    }
    m_accepting = true;
    const unsigned minBufferMs = m_device.MinBufferMs();
    if (minBufferMs == 0)
        return true;
    // Prefill one device buffer and 10 ms more, so that playing does not begin with a gap.
    const auto wanted = static_cast<std::uint64_t>((minBufferMs / 1000.0 + 0.01) * rate);
    int idlePolls = 0;
    std::uint64_t seen = BufferedFrames();
    while (seen < wanted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::uint64_t now = BufferedFrames();
        // A producer that stopped (or never started) must not hold the caller for ever.
        if (now == seen && ++idlePolls > 100)
            break;
        seen = now;
    }
    return true;
}

std::uint32_t MonitorStream::Put(const void* data, std::uint32_t bytes) {
    // Announce the write before looking at the flag; Close clears the flag before waiting for
    // announced writes (both sequentially consistent), so one of the two always sees the other.
    m_putting.fetch_add(1);
    if (!m_accepting.load() || !data) {
        m_putting.fetch_sub(1);
        return 0;
    }
    const std::uint64_t written = m_written.load(std::memory_order_relaxed);
    const std::uint64_t read = m_read.load(std::memory_order_acquire);
    const std::uint64_t space = m_ringFrames - (written - read);
    const std::uint64_t frames = std::min<std::uint64_t>(bytes / 8, space);
    const auto* in = static_cast<const float*>(data);
    for (std::uint64_t f = 0; f < frames; ++f) {
        const std::uint64_t at = (written + f) % m_ringFrames;
        m_ring[2 * at] = in[2 * f];
        m_ring[2 * at + 1] = in[2 * f + 1];
    }
    m_written.store(written + frames, std::memory_order_release);
    m_putting.fetch_sub(1);
    return static_cast<std::uint32_t>(frames * 8);
}

void MonitorStream::Play() {
    m_stream.Play();
}

void MonitorStream::Close() {
    m_accepting = false;
    while (m_putting.load() != 0)
        std::this_thread::yield();
    m_stream.Close();
}

std::uint64_t MonitorStream::BufferedFrames() const {
    return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire);
}

std::uint32_t MonitorStream::FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                                        bool& /*ended*/) noexcept {
    const std::uint64_t read = m_read.load(std::memory_order_relaxed);
    const std::uint64_t available = m_written.load(std::memory_order_acquire) - read;
    const std::uint64_t frames = std::min<std::uint64_t>(bytes / 8, available);
    auto* out = reinterpret_cast<float*>(buffer);
    for (std::uint64_t f = 0; f < frames; ++f) {
        const std::uint64_t at = (read + f) % m_ringFrames;
        out[2 * f] = m_ring[2 * at];
        out[2 * f + 1] = m_ring[2 * at + 1];
    }
    m_read.store(read + frames, std::memory_order_release);
    return static_cast<std::uint32_t>(frames * 8);
}
