/*
 * Runs a stereo SDL output device whose audio callback pulls data from an IStreamSource. Open
 * checks the device and rate, records format and frame size, clears the meters and opens a paused
 * SDL device with Callback as its entry point; Play and Pause switch the device on and off, and
 * Close shuts it and unregisters it from AudioDevice. On SDL's thread, Callback forwards to Fill,
 * which loops over the source, trims each answer to whole frames, pads the rest with silence,
 * counts the delivered bytes and feeds the meters. LockSource and UnlockSource wrap SDL's device
 * lock so that UI-thread changes to the source never overlap a Fill.
 */
#include "audio/device/OutputStream.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

OutputStream::OutputStream(AudioDevice& device) : m_device(device) {}

OutputStream::~OutputStream() {
    Close();
}

bool OutputStream::Open(unsigned rate, SampleFormat format, IStreamSource& source) {
    // Closing first means a reopen releases and unregisters the previous SDL device before a new
    // one is registered; m_detached is cleared because the new device has not been lost.
    Close();
    m_detached = false;
    if (!m_device.IsInitialized()) {
        m_lastError = AudioError::NotInitialized;
        m_lastErrorText = "the output device is not initialised";
        return false;
    }
    // Rates outside 1000..384000 Hz are refused before SDL sees them; for example, 500 Hz fails
    // with BadArgument.
    if (rate < 1000 || rate > 384000) {
        m_lastError = AudioError::BadArgument;
        m_lastErrorText = "unsupported sample rate";
        return false;
    }
    m_source = &source;
    m_format = format;
    m_rate = rate;
    // A frame is two channels: two 4-byte floats make 8 bytes, and two 2-byte samples make 4. Fill
    // trims every source answer to a multiple of this.
    m_frameBytes = format == SampleFormat::Float32 ? 8 : 4;
    m_ended = false;
    m_bytesPlayed = 0;
    m_meters.Reset();

    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = format == SampleFormat::Float32 ? AUDIO_F32SYS : AUDIO_S16SYS;
    wanted.channels = 2;
    // SDL_AudioSpec::samples is a Uint16, so the frame count from BufferFramesFor is narrowed
    // here.
    wanted.samples = static_cast<Uint16>(AudioDevice::BufferFramesFor(rate));
    wanted.callback = &OutputStream::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // An empty name passes null, which makes SDL open its default output device.
    const char* name = m_device.DeviceName().empty() ? nullptr : m_device.DeviceName().c_str();
    // No changes allowed: SDL converts to whatever the device really takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
    if (id == 0) {
        m_lastError = AudioError::OpenFailed;
        m_lastErrorText = SDL_GetError();
        // The source pointer is dropped on failure so that a stream that is not open holds none.
        m_source = nullptr;
        return false;
    }
    m_id = id;
    // The buffer size is taken from what SDL granted rather than what was asked for; BufferSeconds
    // and the latency figures use it.
    m_bufferFrames = obtained.samples;
    m_lastError = AudioError::None;
    m_lastErrorText.clear();
    m_device.Register(this);
    return true;
}

void OutputStream::Play() {
    if (!m_id)
        return;
    // A stream whose source had ended would make Fill write pure silence without asking. Clearing
    // the flag under the device lock makes the next Fill ask the source again.
    if (m_ended) {
        LockSource();
        m_ended = false;
        UnlockSource();
    }
    SDL_PauseAudioDevice(m_id, 0);
}

void OutputStream::Pause() {
    if (m_id)
        SDL_PauseAudioDevice(m_id, 1);
}

void OutputStream::Close() {
    if (m_id) {
        SDL_CloseAudioDevice(m_id);
        m_id = 0;
        // Unregistering only happens when a device was open, which matches the Register at the end
        // of a successful Open.
        m_device.Unregister(this);
    }
    m_source = nullptr;
}

void OutputStream::DetachFromDevice() {
    // m_detached stays set after m_id is zeroed, so IsLost keeps reporting true even though the
    // stream no longer counts as open.
    if (m_id)
        SDL_CloseAudioDevice(m_id);
    m_id = 0;
    m_detached = true;
}

bool OutputStream::IsActive() const {
    return m_id && !m_ended && SDL_GetAudioDeviceStatus(m_id) == SDL_AUDIO_PLAYING;
}

bool OutputStream::IsLost() const {
    // SDL reports a device that went away as stopped; a stream of ours is never stopped while
    // it is open otherwise (paused is a different status).
    return m_detached || (m_id && SDL_GetAudioDeviceStatus(m_id) == SDL_AUDIO_STOPPED);
}

void OutputStream::LockSource() {
    if (m_id)
        SDL_LockAudioDevice(m_id);
}

void OutputStream::UnlockSource() {
    if (m_id)
        SDL_UnlockAudioDevice(m_id);
}

// For example, 1024 frames at 48000 Hz give about 0.0213 s.
double OutputStream::BufferSeconds() const {
    return m_id && m_rate ? static_cast<double>(m_bufferFrames) / m_rate : 0.0;
}

void OutputStream::Callback(void* user, std::uint8_t* buffer, int length) {
    static_cast<OutputStream*>(user)->Fill(buffer, static_cast<std::uint32_t>(length));
}

void OutputStream::Fill(std::uint8_t* buffer, std::uint32_t bytes) noexcept {
    const auto started = std::chrono::steady_clock::now();
    std::uint32_t done = 0;
    // The flag is read once per request. If the source had already ended, the loop is skipped and
    // the whole buffer becomes silence.
    bool ended = m_ended.load(std::memory_order_relaxed);
    while (done < bytes && !ended) {
        std::uint32_t n = m_source->FillStream(buffer + done, bytes - done, ended);
        // The answer is clamped to the space left and rounded down to whole frames; for example,
        // 13 bytes with 8-byte frames become 8. A result of 0 after rounding is an underrun, so
        // the loop stops.
        n = std::min(n, bytes - done) / m_frameBytes * m_frameBytes;
        if (n == 0)
            break;
        done += n;
    }
    // The flag is only ever set here, never cleared; Play clears it.
    if (ended)
        m_ended.store(true);
    // Zero bytes are silence in both float and 16-bit format.
    std::memset(buffer + done, 0, bytes - done);
    // Only the delivered bytes are counted, so padding does not advance the play position.
    m_bytesPlayed.fetch_add(done, std::memory_order_relaxed);
    const double fillSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The block covers the whole buffer, padding included; for example, 1024 frames at 48000 Hz
    // last 0.0213 s. Sample data is only passed for float streams.
    const std::uint32_t frames = bytes / m_frameBytes;
    m_meters.Measure(m_format == SampleFormat::Float32 ? reinterpret_cast<const float*>(buffer)
                                                       : nullptr,
                     frames, static_cast<double>(frames) / m_rate, fillSeconds);
}
