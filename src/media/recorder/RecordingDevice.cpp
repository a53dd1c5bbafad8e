/*
 * Opens one SDL capture device and relays its blocks. Start undoes any earlier state and starts
 * the SDL audio subsystem. It then resolves the device number to a name, or finds the default
 * device's place in the list, and opens the device for float stereo in blocks of rate/100 frames
 * before unpausing it. SDL's thread calls Callback, then Capture, which hands each block to the
 * procedure, stops after a false return and keeps the left-channel peak for Level. Free undoes
 * Start and runs on every failing path.
 */
#include "media/recorder/RecordingDevice.h"

#include "model/MessageBox.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace {

void ShowFailure(const char* headline) {
    ShowMessage("Recorder", headline,
                "Please check the recording device or set the correct device in the Options "
                "window.",
                MessageIcon::Exclamation, MB_OK);
}

} // namespace

RecordingDevice::~RecordingDevice() {
    Free();
}

bool RecordingDevice::Start(int device, unsigned sampleRate, CaptureProc proc, void* user) {
    Free();
    // Rates outside 1000..384000 Hz are refused, with the same message as a failed subsystem
    // start.
    if (!proc || sampleRate < 1000 || sampleRate > 384000 || !StartSdlAudio()) {
        ShowFailure("Failed to initialize the recorder.");
        return false;
    }
    // Set only after a successful StartSdlAudio, so Free calls StopSdlAudio only to match a start.
    m_subsystemStarted = true;

    std::string name;
    const int count = SDL_GetNumAudioDevices(1);
    if (device >= 0) {
        // An index at or past the count fails: with 2 devices, device 2 gives no name and the "get
        // the recording device" message.
        const char* listed = device < count ? SDL_GetAudioDeviceName(device, 1) : nullptr;
        if (!listed) {
            Free();
            ShowFailure("Failed to get the recording device.");
            return false;
        }
        name = listed;
        m_device = device;
    } else {
        // The sound system's default device; its number is its place in the list when it can
        // be told, else the first device (which sound systems without a named default open).
        m_device = count > 0 ? 0 : -1;
        char* defaultName = nullptr;
        SDL_AudioSpec format;
        // The name stays empty in this branch, so SDL opens its default device; the loop only
        // finds m_device for reporting. The returned name belongs to the caller and is freed with
        // SDL_free.
        if (SDL_GetDefaultAudioInfo(&defaultName, &format, 1) == 0 && defaultName) {
            for (int i = 0; i < count; ++i) {
                const char* listed = SDL_GetAudioDeviceName(i, 1);
                if (listed && defaultName == std::string(listed)) {
                    m_device = i;
                    break;
                }
            }
            SDL_free(defaultName);
        }
    }

    m_proc = proc;
    m_user = user;
    m_stopped = false;
    m_level = 0.0f;
    // At 44100 Hz a block is 441 frames; the largest allowed rate gives 3840 frames, which fits
    // the Uint16 field below.
    m_blockFrames = std::max(1u, sampleRate / kBlocksPerSecond);

    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(sampleRate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(m_blockFrames);
    wanted.callback = &RecordingDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts whatever the device delivers to float stereo at the rate.
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &wanted, &obtained, 0);
    if (id == 0) {
        Free();
        ShowFailure("Failed to start the recording device.");
        return false;
    }
    m_id = id;
    // All fields are set before unpausing, because the first Callback may run at once and reads
    // m_proc and m_user.
    SDL_PauseAudioDevice(m_id, 0);
    return true;
}

void RecordingDevice::Free() {
    if (m_id) {
        SDL_CloseAudioDevice(m_id); // waits for a capture call in progress
        m_id = 0;
    }
    if (m_subsystemStarted)
        StopSdlAudio();
    m_subsystemStarted = false;
    m_device = -1;
    m_proc = nullptr;
    m_user = nullptr;
}

double RecordingDevice::Level() const {
    if (!m_id)
        return -1.0;
    return m_level.load(std::memory_order_relaxed);
}

bool RecordingDevice::HasStopped() const {
    return m_stopped.load() || (m_id && SDL_GetAudioDeviceStatus(m_id) == SDL_AUDIO_STOPPED);
}

std::vector<AudioDeviceInfo> RecordingDevice::Devices() {
    return AudioDevice::RecordingDevices();
}

bool RecordingDevice::DeviceInfo(int number, AudioDeviceInfo& info) {
    const std::vector<AudioDeviceInfo> devices = Devices();
    if (number < 0 || number >= static_cast<int>(devices.size()))
        return false;
    info = devices[static_cast<size_t>(number)];
    return true;
}

void RecordingDevice::Callback(void* user, std::uint8_t* stream, int length) {
    static_cast<RecordingDevice*>(user)->Capture(stream, length);
}

void RecordingDevice::Capture(std::uint8_t* stream, int length) noexcept {
    if (m_stopped.load(std::memory_order_relaxed) || length <= 0)
        return;
    // Rounded down to whole frames: 1001 bytes give 1000 bytes, which is 125 frames.
    const auto bytes = static_cast<std::uint32_t>(length) / 8 * 8;
    auto* frames = reinterpret_cast<float*>(stream);
    if (!m_proc(frames, bytes, m_user)) {
        // After this every Capture returns at once, so the procedure is never called again even if
        // SDL keeps delivering.
        m_stopped.store(true);
        return;
    }
    // Measured after the procedure, so a channel mode shows in the level; a sample of -1.4 reads
    // as 1.0.
    float peak = 0.0f;
    for (std::uint32_t f = 0; f < bytes / 8; ++f)
        peak = std::max(peak, std::fabs(frames[2 * f]));
    m_level.store(std::min(peak, 1.0f), std::memory_order_relaxed);
}
