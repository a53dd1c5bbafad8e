#pragma once
// The recording side of the sound card over SDL2 capture: the list of recording devices and one
// open capture stream that hands 10 ms blocks of interleaved float stereo frames to a capture
// procedure on SDL's recording thread. Start, Free and DeviceInfo run on the UI thread; Level
// may be read from any thread.

#include "audio/device/AudioDevice.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

/// Called on the recording thread with `bytes` bytes of float stereo frames that it may change
/// in place. Returning false stops the capture (no further calls). Must not allocate, lock,
/// log or block.
using CaptureProc = bool (*)(float* buffer, std::uint32_t bytes, void* user) noexcept;

class RecordingDevice {
public:
    /// Capture blocks last 1/kBlocksPerSecond seconds (10 ms).
    static constexpr unsigned kBlocksPerSecond = 100;

    RecordingDevice() = default;
    ~RecordingDevice();
    RecordingDevice(const RecordingDevice&) = delete;
    RecordingDevice& operator=(const RecordingDevice&) = delete;

    /// Opens recording device `device` (-1 = the default, else an index of Devices()) for float
    /// stereo at `sampleRate` in 10 ms blocks and starts calling `proc` with `user`. A failure
    /// shows the "Recorder" message naming the failed step and returns false.
    bool Start(int device, unsigned sampleRate, CaptureProc proc, void* user);
    /// Stops the capture and closes the device; on return no capture call is running.
    void Free();

    /// Left-channel peak of the latest block (after the capture procedure), 0..1; -1 when no
    /// device is open.
    double Level() const;
    /// The device number in use, -1 when none is open.
    int Device() const { return m_device; }
    bool IsOpen() const { return m_id != 0; }
    /// The capture procedure returned false (or the device vanished): no more blocks come.
    bool HasStopped() const;
    /// Frames per capture block at the rate in use (rate / 100).
    std::uint32_t BlockFrames() const { return m_blockFrames; }

    /// The recording devices in SDL's order; the index is the options' device number.
    static std::vector<AudioDeviceInfo> Devices();
    /// Name, enabled and default flags of device `number`; false when there is no such device.
    static bool DeviceInfo(int number, AudioDeviceInfo& info);

private:
    static void Callback(void* user, std::uint8_t* stream, int length);
    void Capture(std::uint8_t* stream, int length) noexcept;

    std::uint32_t m_id = 0; // SDL_AudioDeviceID
    int m_device = -1;
    bool m_subsystemStarted = false;
    std::uint32_t m_blockFrames = 0;
    CaptureProc m_proc = nullptr;
    void* m_user = nullptr;
    std::atomic<bool> m_stopped{false};
    std::atomic<float> m_level{0.0f};
    static_assert(std::atomic<float>::is_always_lock_free);
};
