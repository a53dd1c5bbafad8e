#pragma once
// The options dialog's hardware in the studio: the program's playback device, an SDL
// recording channel of its own and the libburn disc writers. UI thread only.

#include "media/recorder/RecordingDevice.h"
#include "ui/dialogs/OptionsHardware.h"

class CStudioOptionsHardware : public IOptionsHardware {
public:
    /// Reopens `device` (not owned) when the playback device or the quality changes.
    explicit CStudioOptionsHardware(AudioDevice& device) : m_device(device) {}

    std::vector<AudioDeviceInfo> PlaybackDevices() override;
    std::vector<AudioDeviceInfo> RecordingDevices() override;
    std::vector<std::string> BurningDevices() override;
    bool ReinitPlayback(const AudioOptions& options) override;
    bool OpenRecording(int device, unsigned rate) override;
    void FreeRecording() override;

private:
    AudioDevice& m_device;
    RecordingDevice m_recording;
};
