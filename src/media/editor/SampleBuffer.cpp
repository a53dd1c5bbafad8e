/*
 * Holds one fixed block of interleaved left/right 16-bit samples at 4 bytes per frame. Reserve
 * sizes the block once. The other edits change the count of frames in use and move data inside the
 * block with memmove or memcpy. PutFrame writes at the cursor, and Remove and Truncate keep the
 * cursor within the frames in use.
 */
#include "media/editor/SampleBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

bool SampleBuffer::Reserve(std::uint32_t bytes) {
    Free();
    // A remainder below 4 bytes is lost from the frame capacity, while m_capacity keeps the full
    // byte count: 10 bytes give 2 frames.
    const std::uint32_t frames = bytes / 4;
    if (frames == 0)
        return false;
    // Not value-initialised: the pages are only taken when frames are written.
    m_data.reset(new (std::nothrow) std::int16_t[static_cast<std::size_t>(frames) * 2]);
    if (!m_data)
        return false;
    m_capacity = bytes;
    m_capacityFrames = frames;
    return true;
}

void SampleBuffer::Free() {
    m_data.reset();
    m_capacity = m_capacityFrames = m_framesUsed = m_cursor = 0;
}

bool SampleBuffer::Prepare(std::uint32_t frames) {
    // No frames are cleared; they keep whatever the block held before.
    if (!m_data || frames > m_capacityFrames)
        return false;
    m_framesUsed = frames;
    m_cursor = 0;
    return true;
}

bool SampleBuffer::PutFrame(std::int16_t left, std::int16_t right) noexcept {
    // The cursor writes only within the frames that Prepare or OpenGap made, so PutFrame never
    // grows the buffer.
    if (m_cursor >= m_framesUsed)
        return false;
    m_data[2 * static_cast<std::size_t>(m_cursor)] = left;
    m_data[2 * static_cast<std::size_t>(m_cursor) + 1] = right;
    ++m_cursor;
    return true;
}

bool SampleBuffer::OpenGap(std::uint32_t at, std::uint32_t frames, bool silent) {
    // The test subtracts from the free space instead of adding to the used count, so it cannot
    // overflow. With 100 frames free, a gap of 101 is refused.
    if (!m_data || at > m_framesUsed || frames > m_capacityFrames - m_framesUsed)
        return false;
    std::int16_t* base = m_data.get() + 2 * static_cast<std::size_t>(at);
    // Source and target overlap, hence memmove. With 10 frames used, at 4 and a gap of 3, frames
    // 4..9 move to 7..12.
    std::memmove(base + 2 * static_cast<std::size_t>(frames), base,
                 static_cast<std::size_t>(m_framesUsed - at) * 4);
    // Without `silent`, the gap keeps old contents, which the caller is to overwrite.
    if (silent)
        std::memset(base, 0, static_cast<std::size_t>(frames) * 4);
    m_framesUsed += frames;
    return true;
}

void SampleBuffer::Remove(std::uint32_t at, std::uint32_t frames) {
    if (at >= m_framesUsed)
        return;
    // With 10 frames used, at 8 and frames 5, only 2 frames are removed.
    frames = std::min(frames, m_framesUsed - at);
    std::int16_t* base = m_data.get() + 2 * static_cast<std::size_t>(at);
    std::memmove(base, base + 2 * static_cast<std::size_t>(frames),
                 static_cast<std::size_t>(m_framesUsed - at - frames) * 4);
    m_framesUsed -= frames;
    m_cursor = std::min(m_cursor, m_framesUsed);
}

bool SampleBuffer::CopyFrom(const SampleBuffer& source, std::uint32_t at, std::uint32_t frames) {
    if (!m_data || frames > m_capacityFrames || at > source.m_framesUsed ||
        frames > source.m_framesUsed - at)
        return false;
    std::memcpy(m_data.get(), source.m_data.get() + 2 * static_cast<std::size_t>(at),
                static_cast<std::size_t>(frames) * 4);
    m_framesUsed = frames;
    m_cursor = 0;
    return true;
}

// Copies framesUsed × 4 bytes and leaves the target's frame count as it is, so the caller opens a
// gap of that size first.
void SampleBuffer::CopyTo(SampleBuffer& target, std::uint32_t at) const {
    std::memcpy(target.m_data.get() + 2 * static_cast<std::size_t>(at), m_data.get(),
                static_cast<std::size_t>(m_framesUsed) * 4);
}

void SampleBuffer::Truncate(std::uint32_t frames) {
    m_framesUsed = std::min(m_framesUsed, frames);
    m_cursor = std::min(m_cursor, m_framesUsed);
}
