#pragma once
// The recording engine that the script recorder, the breathwork recorder and the sound
// editor's recording share: the recording device, the capture procedure with its channel modes,
// the monitor through which the incoming sound is heard, and the file the capture is written
// to. The UI thread starts and stops it and sets the flags; the capture procedure runs on the
// recording thread every 10 ms and reads those flags without locks.

#include "audio/device/AudioOptions.h"
#include "audio/device/MonitorStream.h"
#include "media/recorder/RecordFileWriter.h"
#include "media/recorder/RecordingDevice.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class AudioDevice;

class RecorderSession {
public:
    /// The most frames the copy of the latest block keeps.
    static constexpr std::uint32_t kBlockFrames = 20000;

    /// `output` is the program's output device, through which the monitor plays.
    explicit RecorderSession(AudioDevice& output);
    ~RecorderSession();
    RecorderSession(const RecorderSession&) = delete;
    RecorderSession& operator=(const RecorderSession&) = delete;

    /// Takes the options (recording channels, sample rate, file format) without starting the
    /// device; Start does this first. UI thread, while no capture runs.
    void Configure(const AudioOptions& options);
    /// Starts the options' recording device at the options' sample rate with the capture
    /// procedure, then opens and starts the monitor stream (monitor off). False after the
    /// message of the failing step. UI thread.
    bool Start(const AudioOptions& options);
    /// Opens the file the capture is written to (2 channels, the options' format and bit rate,
    /// 32-bit float samples, the options' rate) and sets the recording flag; frames written
    /// restart at 0. UI thread.
    bool OpenFile(const std::string& path);
    /// Capture continues; nothing is written while paused. UI thread.
    void Pause() { m_paused.store(true); }
    void Resume() { m_paused.store(false); }
    /// Whether the captured sound is heard through the monitor. UI thread.
    void SetMonitor(bool on);
    /// Clears the recording flag, finishes the file and closes the monitor. False (after the
    /// write failure message) when the file could not be finished. UI thread.
    bool Close();
    /// Stops the capture and frees the recording device. UI thread.
    void StopDevice();

    /// Reports a failure of the writer (once, "Failed to write to the recorded sound file.");
    /// call from the UI's timer. False once the capture has stopped because of it.
    bool Poll();

    bool IsRecording() const { return m_recording.load(); }
    bool IsPaused() const { return m_paused.load(); }
    bool IsMonitorOn() const { return m_monitorOn.load(); }
    /// The capture stopped after a write failure.
    bool HasFailed() const { return m_captureFailed.load(); }
    /// Stereo frames written to the file since OpenFile.
    std::uint64_t FramesWritten() const { return m_framesWritten.load(); }
    /// The input level of the device (left channel, 0..1), -1 without a device.
    double Level() const { return m_device.Level(); }
    unsigned SampleRate() const { return m_rate; }
    const AudioOptions& Options() const { return m_options; }
    const RecordingDevice& Device() const { return m_device; }

    /// The capture procedure: applies the channel mode, keeps a copy of the block, feeds the
    /// monitor and, while recording and not paused, the file. Public so that a test can drive it
    /// without a device. Recording thread (or one test thread).
    bool Capture(float* buffer, std::uint32_t bytes) noexcept;
    /// Channel modes: 1 copies every left sample to the right, 2 (or any other non-zero value)
    /// the right to the left, 0 leaves the frames. Any thread.
    static void ApplyChannelMode(int mode, float* frames, std::uint32_t count) noexcept;
    /// Copies the latest block aside into `out` (the UI's scope); returns its frame count.
    /// UI thread; the copy may mix two blocks when one arrives meanwhile.
    std::uint32_t LatestBlock(std::vector<float>& out) const;

private:
    static bool CaptureProc(float* buffer, std::uint32_t bytes, void* user) noexcept;
    bool CloseFile();

    AudioOptions m_options;
    unsigned m_rate = 44100;
    RecordingDevice m_device;
    RecordFileWriter m_writer;
    MonitorStream m_monitor;

    std::atomic<int> m_channelsType{0};
    std::atomic<bool> m_monitorOn{false};
    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_writing{0}; // a capture call is using the writer
    std::atomic<bool> m_captureFailed{false};
    bool m_failureReported = false;
    std::atomic<std::uint64_t> m_framesWritten{0};

    std::vector<float> m_block; // kBlockFrames interleaved frames
    std::atomic<std::uint32_t> m_blockUsed{0};
};
