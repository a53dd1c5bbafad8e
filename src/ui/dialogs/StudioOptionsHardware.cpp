#include "ui/dialogs/StudioOptionsHardware.h"

#include "audio/device/AudioOptions.h"
#include "media/cd/CdBurner.h"
#include "media/cd/DiscWriterLibburn.h"
#include "model/MessageBox.h"

namespace {

// The channel is opened only to prove the device works; its blocks are dropped.
bool KeepCapturing(float*, std::uint32_t, void*) noexcept {
    return true;
}

// Holds back the recorder's own message while the options dialog tries a device: the dialog
// reports the failure in its own words.
class QuietMessages : public IMessageBox {
public:
    QuietMessages() : m_previous(&Messages()) { SetMessageBox(this); }
    ~QuietMessages() override { SetMessageBox(m_previous); }
    int Show(const MessageRequest&) override { return MB_OK; }

private:
    IMessageBox* m_previous;
};

} // namespace

std::vector<AudioDeviceInfo> CStudioOptionsHardware::PlaybackDevices() {
    return AudioDevice::OutputDevices();
}

std::vector<AudioDeviceInfo> CStudioOptionsHardware::RecordingDevices() {
    return RecordingDevice::Devices();
}

std::vector<std::string> CStudioOptionsHardware::BurningDevices() {
    DiscWriterLibburn writer;
    std::vector<std::string> entries;
    ListBurningDevices(writer, entries, Messages());
    return entries;
}

bool CStudioOptionsHardware::ReinitPlayback(const AudioOptions& options) {
    m_device.Free();
    return m_device.Init(options.playbackDevice, SampleRate(options));
}

bool CStudioOptionsHardware::OpenRecording(int device, unsigned rate) {
    m_recording.Free();
    QuietMessages quiet;
    return m_recording.Start(device, rate, KeepCapturing, nullptr);
}

void CStudioOptionsHardware::FreeRecording() {
    m_recording.Free();
}
