#pragma once
// Plays a block of 16-bit stereo frames held in memory (the sound editor's file), optionally in
// a loop, and tells the frame being played. The data is not owned and must stay valid while the
// player is open. UI thread; the copy runs on the device thread.

#include "audio/device/OutputStream.h"

#include <atomic>
#include <cstdint>

class BufferPlayer : private IStreamSource {
public:
    explicit BufferPlayer(AudioDevice& device);
    ~BufferPlayer() override;

    /// Opens a paused stream of `frames` frames at `data` (left, right int16 pairs) at `rate`.
    /// Failure shows "Failed to create a playback stream." with the error code; false.
    bool Open(unsigned rate, const std::int16_t* data, std::uint32_t frames, bool loop);
    /// Plays from the current read position.
    void Play();
    /// Stops; the read position stays.
    void Stop();
    /// Pauses; the read position stays.
    void Pause();
    /// Stops and frees the stream.
    void Close();

    /// The frame being handed to the device: the start frame plus the frames played since.
    std::uint32_t Position() const;
    /// Playback starts (or continues) at `frame`; the position counts from there.
    void SetStart(std::uint32_t frame);

    /// Playing, and the data has not run out (looping never runs out).
    bool IsPlaying() const { return m_playing.load(); }
    std::uint32_t Frames() const { return m_frames; }

    /// The device thread's copy (public for tests): asked for `bytes`, copies what is left from
    /// the read offset, wrapping to the start when looping; clears playing when nothing is left.
    std::uint32_t FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                             bool& ended) noexcept override;

private:
    OutputStream m_stream;
    bool m_loop = false;
    std::atomic<bool> m_playing{false};
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_frames = 0;
    std::uint64_t m_dataBytes = 0;
    std::uint64_t m_readOffset = 0;
    std::uint32_t m_firstFrame = 0;
};
