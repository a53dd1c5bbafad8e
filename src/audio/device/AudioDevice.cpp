/*
 * Wraps SDL2's audio subsystem for one output device. Init checks its arguments, starts the
 * subsystem, opens the chosen device once with a silent callback only to learn the buffer size SDL
 * grants, closes it again, and then records the rate, name and buffer frames. Free detaches every
 * registered stream and stops the subsystem if this object started it, tracked by
 * m_subsystemStarted. ListDevices starts and stops the subsystem around its own query. Each
 * failure is kept as a code plus SDL's text through SetError.
 */
#include "audio/device/AudioDevice.h"

#include "audio/device/AudioOptions.h"
#include "audio/device/LibraryVersions.h"
#include "model/MessageBox.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace {

// Fills the probe's buffer with zeros, so the brief open in Init plays no noise.
void SilenceCallback(void*, Uint8* buffer, int length) {
    SDL_memset(buffer, 0, length);
}

std::vector<AudioDeviceInfo> ListDevices(int capture) {
    std::vector<AudioDeviceInfo> list;
    if (!StartSdlAudio())
        return list;
    const int count = SDL_GetNumAudioDevices(capture);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, capture);
        // Every listed device is marked enabled; the default flag is set further down.
        list.push_back({name ? name : "", true, false});
    }
    char* defaultName = nullptr;
    SDL_AudioSpec format;
    bool flagged = false;
    if (SDL_GetDefaultAudioInfo(&defaultName, &format, capture) == 0 && defaultName) {
        for (AudioDeviceInfo& info : list)
            if (!flagged && info.name == defaultName)
                info.isDefault = flagged = true;
        SDL_free(defaultName);
    }
    // Sound systems that cannot name their default open the first device they list.
    if (!flagged && !list.empty())
        list.front().isDefault = true;
    // Balances the start at the top of the function; the early return taken when the start fails
    // has nothing to stop.
    StopSdlAudio();
    return list;
}

} // namespace

bool StartSdlAudio() {
    // The program handles its own signals; SDL would turn SIGINT and SIGTERM into quit events
    // nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "VARNU Studio");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void StopSdlAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() {
    Free();
}

std::uint32_t AudioDevice::BufferFramesFor(unsigned rate) {
    // The two sizes keep the buffer near the same length: 1024 frames at 22050 Hz and 2048 frames
    // at 44100 Hz are both about 46 ms.
    return rate <= 22050 ? 1024 : 2048;
}

unsigned AudioDevice::MinBufferMs() const {
    if (!m_initialized || m_rate == 0)
        return 0;
    // Rounds up in 64-bit arithmetic: 2048 frames at 44100 Hz gives (2048000 + 44099) / 44100 = 47
    // ms.
    return static_cast<unsigned>((static_cast<std::uint64_t>(m_bufferFrames) * 1000 + m_rate - 1) /
                                 m_rate);
}

void AudioDevice::SetError(AudioError error, const std::string& text) {
    m_lastError = error;
    m_lastErrorText = text;
}

bool AudioDevice::Init(int device, unsigned rate) {
    // Freeing first releases any earlier start and streams, so calling Init again does not stack
    // subsystem starts.
    Free();
    if (device < -1 || rate < 1000 || rate > 384000) {
        SetError(AudioError::BadArgument, "unsupported device number or sample rate");
        return false;
    }
    if (!StartSdlAudio()) {
        SetError(AudioError::NoDriver, SDL_GetError());
        return false;
    }
    m_subsystemStarted = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    m_driver = driver ? driver : "";

    std::string name;
    if (device >= 0) {
        // The index is checked against SDL's current output list; Free then stops the subsystem
        // that was just started.
        if (device >= SDL_GetNumAudioDevices(0)) {
            SetError(AudioError::BadDevice, "no output device " + std::to_string(device));
            Free();
            return false;
        }
        const char* listed = SDL_GetAudioDeviceName(device, 0);
        name = listed ? listed : "";
    }

    // Open the device once to learn that it works and what buffer it takes.
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(BufferFramesFor(rate));
    wanted.callback = &SilenceCallback;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID probe =
        SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &wanted, &obtained, 0);
    if (probe == 0) {
        SetError(AudioError::OpenFailed, SDL_GetError());
        Free();
        return false;
    }
    SDL_CloseAudioDevice(probe);

    m_initialized = true;
    m_device = device;
    m_rate = rate;
    m_deviceName = name;
    // Keeps the buffer size SDL reports, which may differ from the size requested.
    m_bufferFrames = obtained.samples;
    SetError(AudioError::None, {});
    return true;
}

void AudioDevice::Free() {
    // Streams opened on this device stop with it, as they would when the sound system goes.
    const std::vector<IDeviceStream*> streams = m_streams;
    m_streams.clear();
    for (IDeviceStream* stream : streams)
        stream->DetachFromDevice();
    if (m_subsystemStarted)
        StopSdlAudio();
    m_subsystemStarted = false;
    m_initialized = false;
    m_bufferFrames = 0;
    m_deviceName.clear();
    m_driver.clear();
}

void AudioDevice::Register(IDeviceStream* stream) {
    m_streams.push_back(stream);
}

void AudioDevice::Unregister(IDeviceStream* stream) {
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), stream), m_streams.end());
}

bool AudioDevice::InitAudioSystem(const AudioOptions& options) {
    if (!CheckLibraryVersions(AudioLibraryChecks()))
        return false;
    // A failed device open only shows a message and still returns true; false is reserved for a
    // library version mismatch.
    if (!Init(options.playbackDevice, SampleRate(options)))
        ShowMessage("Audio", "Failed to initialize the playback device.",
                    "Please set the correct device in the Options window.",
                    MessageIcon::Exclamation, MB_OK);
    return true;
}

bool AudioDevice::ReinitDevice(const AudioOptions& options) {
    Free();
    if (Init(options.playbackDevice, SampleRate(options)))
        return true;
    ShowMessage("Options", "Failed to initialize the playback device.", {},
                MessageIcon::Exclamation, MB_OK);
    return false;
}

std::vector<AudioDeviceInfo> AudioDevice::OutputDevices() {
    return ListDevices(0);
}

std::vector<AudioDeviceInfo> AudioDevice::RecordingDevices() {
    return ListDevices(1);
}
