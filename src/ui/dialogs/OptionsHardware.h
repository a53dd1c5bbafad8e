#pragma once
// What the options dialog needs from the sound card and the disc writers: the device lists,
// opening the playback device again after a change, a recording channel to try the chosen
// recording device, and the CD writer list. The studio uses CStudioOptionsHardware; tests
// put in their own. UI thread only.

#include "audio/device/AudioDevice.h"

#include <string>
#include <vector>

struct AudioOptions;

class IOptionsHardware {
public:
    virtual ~IOptionsHardware() = default;
    /// The output devices; the index is the options' device number.
    virtual std::vector<AudioDeviceInfo> PlaybackDevices() = 0;
    /// The recording devices; the index is the options' device number.
    virtual std::vector<AudioDeviceInfo> RecordingDevices() = 0;
    /// The disc writers' names (a failure has been reported to the user; the names so far
    /// stay).
    virtual std::vector<std::string> BurningDevices() = 0;
    /// Releases the playback device and opens the options' device at their sample rate.
    /// False on failure, without telling the user (the dialog does).
    virtual bool ReinitPlayback(const AudioOptions& options) = 0;
    /// Opens recording device `device` (-1 default) at `rate` with a level callback. False on
    /// failure, without telling the user.
    virtual bool OpenRecording(int device, unsigned rate) = 0;
    /// Frees the recording channel (nothing when none is open).
    virtual void FreeRecording() = 0;
};
