#pragma once
// A block of 16-bit stereo frames reserved once (the sound editor's file and its clipboard):
// the frames in use sit at its start, edits open and close gaps inside it and never reallocate.
// UI thread; a player may read the frames while nothing edits them.

#include <cstdint>
#include <memory>

class SampleBuffer {
public:
    SampleBuffer() = default;
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;

    /// Reserves `bytes` bytes (whole frames of 4 bytes); false when the memory is not there.
    /// Anything held before is released first. The frames are not initialised.
    bool Reserve(std::uint32_t bytes);
    /// Releases the block.
    void Free();

    /// Makes the buffer hold `frames` frames (their contents undefined) with the cursor at 0;
    /// false when the block is too small.
    bool Prepare(std::uint32_t frames);
    /// Writes one frame at the cursor and advances it; false past the frames in use.
    bool PutFrame(std::int16_t left, std::int16_t right) noexcept;
    void SetCursor(std::uint32_t frame) { m_cursor = frame; }
    std::uint32_t Cursor() const { return m_cursor; }

    /// Moves the frames from `at` on by `frames` frames towards the end, leaving a gap of
    /// `frames` frames at `at` (silent when `silent`). False when `at` lies beyond the frames
    /// in use or the block cannot take them; the buffer is then unchanged.
    bool OpenGap(std::uint32_t at, std::uint32_t frames, bool silent);
    /// Removes `frames` frames from `at` (clipped to the frames in use).
    void Remove(std::uint32_t at, std::uint32_t frames);
    /// Makes this buffer a copy of `frames` frames of `source` from `at`; false (unchanged)
    /// when they do not fit.
    bool CopyFrom(const SampleBuffer& source, std::uint32_t at, std::uint32_t frames);
    /// Copies all frames in use into `target` at frame `at` (which must have room there).
    void CopyTo(SampleBuffer& target, std::uint32_t at) const;
    /// Drops the frames from `frames` on.
    void Truncate(std::uint32_t frames);

    bool IsReserved() const { return m_data != nullptr; }
    std::uint32_t Capacity() const { return m_capacity; }
    std::uint32_t CapacityFrames() const { return m_capacityFrames; }
    std::uint32_t FramesUsed() const { return m_framesUsed; }
    /// Left then right sample of each frame.
    std::int16_t* Data() { return m_data.get(); }
    const std::int16_t* Data() const { return m_data.get(); }

private:
    std::uint32_t m_capacity = 0;
    std::uint32_t m_capacityFrames = 0;
    std::uint32_t m_framesUsed = 0;
    std::uint32_t m_cursor = 0;
    std::unique_ptr<std::int16_t[]> m_data;
};
