#pragma once
// A push stream through which the sound recorder plays what it captures: the recording thread
// appends float stereo frames with Put, the device thread plays them. The frames wait in a
// fixed ring of two seconds; what does not fit is dropped. Open, Play and Close on the UI
// thread; Put on one producer thread at any time (it takes nothing while no stream is open, and
// Close waits for a Put in progress, never the other way round).

#include "audio/device/OutputStream.h"

#include <atomic>
#include <cstdint>
#include <vector>

class MonitorStream : private IStreamSource {
public:
    static constexpr unsigned kRingSeconds = 2;

    explicit MonitorStream(AudioDevice& device);
    ~MonitorStream() override;

    /// Opens a paused float stereo stream at `rate`, then waits (polling every 1 ms) until at
    /// least one device buffer plus 10 ms of frames have been put, giving up after more than
    /// 100 polls in which nothing new arrived. Failure to open shows "Failed to create playback
    /// stream." and returns false.
    bool Open(unsigned rate);
    /// Appends interleaved float stereo frames (`bytes` bytes); returns the bytes taken (0 while
    /// no stream is open). Never blocks.
    std::uint32_t Put(const void* data, std::uint32_t bytes);
    /// Starts playing what has been put.
    void Play();
    void Close();

    /// Frames put and not yet played.
    std::uint64_t BufferedFrames() const;
    const OutputStream& Stream() const { return m_stream; }

private:
    std::uint32_t FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                             bool& ended) noexcept override;

    AudioDevice& m_device;
    OutputStream m_stream;
    std::vector<float> m_ring; // interleaved frames
    std::uint64_t m_ringFrames = 0;
    std::atomic<std::uint64_t> m_written{0}; // frames put so far
    std::atomic<std::uint64_t> m_read{0};    // frames played so far
    std::atomic<bool> m_accepting{false};    // the ring may be written
    std::atomic<int> m_putting{0};           // a Put is using the ring
};
