#pragma once
// "Play file" of the end-of-export dialog on the output device: the engine's SoundFilePlayer
// behind the dialog logic's player interface. UI thread.

#include "audio/device/SoundFilePlayer.h"
#include "media/export/ExportEndController.h"

class ExportEndPlayer : public IExportEndPlayer {
public:
    explicit ExportEndPlayer(AudioDevice& device) : m_player(device) {}

    /// Opens the file (the player reports a failure itself) and starts it from the beginning.
    bool Play(const std::string& path) override;
    /// Stops and closes the file, so that it can be moved, renamed or deleted.
    void Stop() override;

private:
    SoundFilePlayer m_player;
};
