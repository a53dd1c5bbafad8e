#pragma once
// One stream on the output device: a stereo SDL device stream (32-bit float or 16-bit) whose
// data comes from a pull source on SDL's audio thread. It counts the bytes the source delivered
// (the play position), pads what the source cannot deliver with silence, measures load, levels
// and the latest samples (OutputMeters), and notices when the device disappears. Opened, played,
// paused and closed on the UI thread; the source runs on the device thread.

#include "audio/device/AudioDevice.h"
#include "audio/device/OutputMeters.h"

#include <atomic>
#include <cstdint>
#include <string>

/// The data of a stream, asked for on the device thread.
class IStreamSource {
public:
    virtual ~IStreamSource() = default;
    /// Writes up to `bytes` bytes (whole frames) to `buffer` and returns how many it wrote. Set
    /// `ended` when no more data will ever come; returning 0 without it is an underrun that the
    /// stream fills with silence. Must not allocate, lock (except briefly) or block for long.
    virtual std::uint32_t FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                                     bool& ended) noexcept = 0;
};

enum class SampleFormat { Float32, Int16 };

class OutputStream : private IDeviceStream {
public:
    explicit OutputStream(AudioDevice& device);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    /// Opens a paused stereo stream at `rate` fed by `source` (not owned; it must outlive the
    /// stream). False with LastError() set when the device is not initialised or refuses.
    bool Open(unsigned rate, SampleFormat format, IStreamSource& source);
    /// Starts or resumes the device thread's requests; a stream that had ended asks again.
    void Play();
    /// Stops the requests and keeps the position; on return no FillStream call is running.
    void Pause();
    /// Stops and closes the device stream; on return no FillStream call is running.
    void Close();

    bool IsOpen() const { return m_id != 0; }
    /// Open, playing, not ended and the device still there.
    bool IsActive() const;
    /// The source said it had ended.
    bool HasEnded() const { return m_ended.load(); }
    /// The device disappeared (or was freed) while the stream was open.
    bool IsLost() const;

    /// Bytes the source has delivered since Open or ResetBytesPlayed.
    std::uint64_t BytesPlayed() const { return m_bytesPlayed.load(std::memory_order_relaxed); }
    void ResetBytesPlayed() { m_bytesPlayed.store(0); }

    /// Holds the device thread off while the caller changes the source's state: no FillStream
    /// call runs between LockSource and UnlockSource. Keep it short.
    void LockSource();
    void UnlockSource();

    unsigned Rate() const { return m_rate; }
    std::uint32_t BufferFrames() const { return m_bufferFrames; }
    /// Seconds of sound one device buffer holds (0 when closed).
    double BufferSeconds() const;
    SampleFormat Format() const { return m_format; }

    OutputMeters& Meters() { return m_meters; }
    const OutputMeters& Meters() const { return m_meters; }

    AudioError LastError() const { return m_lastError; }
    const std::string& LastErrorText() const { return m_lastErrorText; }

private:
    static void Callback(void* user, std::uint8_t* buffer, int length);
    void Fill(std::uint8_t* buffer, std::uint32_t bytes) noexcept;
    void DetachFromDevice() override;

    AudioDevice& m_device;
    std::uint32_t m_id = 0; // SDL_AudioDeviceID
    IStreamSource* m_source = nullptr;
    SampleFormat m_format = SampleFormat::Float32;
    unsigned m_rate = 0;
    std::uint32_t m_bufferFrames = 0;
    std::uint32_t m_frameBytes = 8;
    bool m_detached = false;
    std::atomic<bool> m_ended{false};
    std::atomic<std::uint64_t> m_bytesPlayed{0};
    OutputMeters m_meters;
    AudioError m_lastError = AudioError::None;
    std::string m_lastErrorText;
};
