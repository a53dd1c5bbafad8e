#pragma once
// The connection to the sound card over SDL2's audio subsystem: the start-up check of the sound
// libraries, the output device chosen in the options opened at the session's sample rate, the
// lists of output and recording devices, and the error code of the last failure. Every stream
// (playback, file and buffer players, monitor) is opened through it and is closed when it is
// freed. Device numbers keep the options' meaning: -1 is the system's default device, n >= 0 the
// n-th device SDL lists. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

struct AudioOptions;

/// Error codes shown in the device and stream messages ("Error code = %d").
enum class AudioError : int {
    None = 0,
    NotInitialized = 1, // the device was not initialised (or initialising it failed)
    NoDriver = 2,       // no sound system could be started
    BadDevice = 3,      // the device number names no device
    OpenFailed = 4,     // the device refused to open
    FileOpen = 5,       // a sound file could not be opened
    DeviceLost = 6,     // the device disappeared while playing
    BadArgument = 7,    // a rate, buffer or size the stream cannot take
};

/// What the device needs of a stream opened on it: to be told that the device is being freed,
/// so that the stream closes its side. Streams register while they are open. UI thread.
class IDeviceStream {
public:
    virtual ~IDeviceStream() = default;
    /// The device is being freed: close the stream and remember why.
    virtual void DetachFromDevice() = 0;
};

/// One entry of the device lists.
struct AudioDeviceInfo {
    std::string name;
    bool enabled = true;
    bool isDefault = false;
};

class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Start-up: the library version check (a mismatch shows the stop message and returns false,
    /// and the program must end), then the output device of the options at their sample rate
    /// (a failure shows "Failed to initialize the playback device." and the program goes on).
    bool InitAudioSystem(const AudioOptions& options);
    /// After the playback device or the quality changed: frees and initialises again; a failure
    /// shows the message with the caption "Options". The caller then refreshes the view.
    bool ReinitDevice(const AudioOptions& options);
    /// Main window closing: frees the device.
    void ReleaseAudioSystem() { Free(); }

    /// Opens output device `device` (-1 default) at `rate` Hz; false with LastError() set.
    bool Init(int device, unsigned rate);
    /// Closes every stream opened through this device and releases the sound system.
    void Free();

    bool IsInitialized() const { return m_initialized; }
    unsigned Rate() const { return m_rate; }
    int Device() const { return m_device; }
    /// The device's SDL name; empty for the default device.
    const std::string& DeviceName() const { return m_deviceName; }
    /// Frames the device takes per callback at Rate() (1024 or 2048).
    std::uint32_t BufferFrames() const { return m_bufferFrames; }
    /// Length of one device buffer in milliseconds, rounded up; 0 when not initialised.
    unsigned MinBufferMs() const;
    /// Name of the sound system in use ("pulseaudio", "alsa", "dummy", ...); empty when none.
    const std::string& DriverName() const { return m_driver; }

    AudioError LastError() const { return m_lastError; }
    /// SDL's own description of the last failure, for logs and the command line.
    const std::string& LastErrorText() const { return m_lastErrorText; }

    /// The output devices, in SDL's order (the index is the options' device number).
    static std::vector<AudioDeviceInfo> OutputDevices();
    /// The recording devices, in SDL's order.
    static std::vector<AudioDeviceInfo> RecordingDevices();

    /// Frames per callback for a stream at `rate`: 2048, or 1024 at 22050 Hz and below.
    static std::uint32_t BufferFramesFor(unsigned rate);

    /// A stream opened on this device (it is detached when the device is freed), and the same
    /// stream closed.
    void Register(IDeviceStream* stream);
    void Unregister(IDeviceStream* stream);

private:
    void SetError(AudioError error, const std::string& text);

    bool m_initialized = false;
    bool m_subsystemStarted = false;
    int m_device = -1;
    unsigned m_rate = 44100;
    std::uint32_t m_bufferFrames = 0;
    std::string m_deviceName;
    std::string m_driver;
    AudioError m_lastError = AudioError::None;
    std::string m_lastErrorText;
    std::vector<IDeviceStream*> m_streams;
};

/// Starts SDL's audio subsystem with the program's hints (no signal handlers of SDL's own, the
/// application name); pairs with StopSdlAudio. False when no sound system can be started.
bool StartSdlAudio();
void StopSdlAudio();
