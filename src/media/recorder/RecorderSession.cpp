/*
 * Runs the shared recording engine. Start frees any earlier device, takes the options and starts
 * capture with Capture as the procedure, then opens the monitor with listening off. OpenFile then
 * arms the writer, and each 10 ms block goes to the file while the recording flag is set and pause
 * is off. A failure on the recording thread only sets a flag, which Poll turns into one message on
 * the UI thread. m_writing counts capture calls that may be inside the writer, so CloseFile can
 * wait for them before closing the file.
 */
#include "media/recorder/RecorderSession.h"

#include "audio/io/TempFile.h"
#include "model/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

RecorderSession::RecorderSession(AudioDevice& output)
    : m_monitor(output), m_block(2 * static_cast<std::size_t>(kBlockFrames), 0.0f) {}

// The device goes first: once Free returns no capture call is running, so Close can finish the
// writer without a capture writing into it.
RecorderSession::~RecorderSession() {
    StopDevice();
    Close();
}

void RecorderSession::Configure(const AudioOptions& options) {
    m_options = options;
    m_rate = ::SampleRate(options);
    m_channelsType.store(options.recordingChannelsType);
}

bool RecorderSession::Start(const AudioOptions& options) {
    StopDevice();
    Configure(options);
    // Each start begins with listening off and the failure state cleared, so a new failure is
    // reported again.
    m_monitorOn.store(false);
    m_captureFailed.store(false);
    m_failureReported = false;
    if (!m_device.Start(options.recordingDevice, m_rate, &RecorderSession::CaptureProc, this))
        return false;
    // A failed monitor frees the device that was just started, so a false Start leaves no capture
    // running.
    if (!m_monitor.Open(m_rate)) {
        m_device.Free();
        return false;
    }
    m_monitor.Play();
    return true;
}

bool RecorderSession::OpenFile(const std::string& path) {
    CloseFile(); // the monitor keeps playing
    // Recordings keep the capture's float samples whatever the options' sample type.
    if (!m_writer.Open(path, m_options.exportFormatType, m_options.exportCompress, kSampleFloat,
                       m_rate))
        return false;
    // The counters are cleared before the recording flag is set, because once it is set the
    // recording thread starts writing and counting.
    m_framesWritten.store(0);
    m_captureFailed.store(false);
    m_failureReported = false;
    m_recording.store(true);
    return true;
}

void RecorderSession::SetMonitor(bool on) {
    m_monitorOn.store(on);
}

bool RecorderSession::CloseFile() {
    // Announced writes finish before the file closes; later capture calls see the flag cleared.
    const bool wasOpen = m_writer.IsOpen();
    m_recording.store(false);
    while (m_writing.load() != 0)
        std::this_thread::yield();
    if (m_writer.Close())
        return true;
    // Poll sets m_failureReported, so a failure the timer already showed is not shown a second
    // time here.
    if (wasOpen && !m_failureReported) {
        m_captureFailed.store(true);
        Poll(); // the file could not be finished: say so once
    }
    return false;
}

bool RecorderSession::Close() {
    const bool ok = CloseFile();
    m_monitorOn.store(false);
    m_monitor.Close();
    return ok;
}

void RecorderSession::StopDevice() {
    m_device.Free();
}

bool RecorderSession::Poll() {
    if (!m_captureFailed.load())
        return true;
    if (!m_failureReported) {
        m_failureReported = true;
        ShowMessage("Recording", "Failed to write to the recorded sound file.",
                    WriteErrorText(m_writer.ErrorCode()), MessageIcon::Exclamation, MB_OK);
    }
    return false;
}

bool RecorderSession::CaptureProc(float* buffer, std::uint32_t bytes, void* user) noexcept {
    return static_cast<RecorderSession*>(user)->Capture(buffer, bytes);
}

void RecorderSession::ApplyChannelMode(int mode, float* frames, std::uint32_t count) noexcept {
    if (mode == 0)
        return;
    for (std::uint32_t f = 0; f < count; ++f) {
        if (mode == 1)
            frames[2 * f + 1] = frames[2 * f];
        else
            frames[2 * f] = frames[2 * f + 1];
    }
}

bool RecorderSession::Capture(float* buffer, std::uint32_t bytes) noexcept {
    // A stereo float frame is 2 × 4 bytes: 3840 bytes give 480 frames, a 10 ms block at 48000 Hz.
    const std::uint32_t frames = bytes / 8;
    ApplyChannelMode(m_channelsType.load(std::memory_order_relaxed), buffer, frames);

    const std::uint32_t kept = std::min(frames, kBlockFrames);
    std::memcpy(m_block.data(), buffer, static_cast<std::size_t>(kept) * 8);
    // The release store pairs with the acquire load in LatestBlock, so a reader that sees `kept`
    // also sees the copied samples.
    m_blockUsed.store(kept, std::memory_order_release);

    if (m_monitorOn.load(std::memory_order_relaxed))
        m_monitor.Put(buffer, frames * 8);

    // Raised before m_recording is read. CloseFile clears the flag and then waits for this count
    // to reach 0, so either this call is waited for or it sees the flag cleared.
    m_writing.fetch_add(1);
    bool ok = true;
    if (m_recording.load() && !m_paused.load()) {
        if (m_writer.Put(buffer, frames) && !m_writer.HasFailed())
            m_framesWritten.fetch_add(frames, std::memory_order_relaxed);
        else
            ok = false;
    }
    // A false return makes the device stop calling, and the flag lets Poll report the failure.
    if (!ok)
        m_captureFailed.store(true);
    m_writing.fetch_sub(1);
    return ok;
}

std::uint32_t RecorderSession::LatestBlock(std::vector<float>& out) const {
    const std::uint32_t used = m_blockUsed.load(std::memory_order_acquire);
    out.assign(m_block.begin(), m_block.begin() + 2 * static_cast<std::ptrdiff_t>(used));
    return used;
}
