#pragma once
// The "Play" preview of the properties pages in the studio: SoundFilePlayer on the output
// device. UI thread only.

#include "audio/device/SoundFilePlayer.h"
#include "ui/properties/PropertiesHost.h"

class CStudioPreviewPlayer : public IPreviewPlayer {
public:
    explicit CStudioPreviewPlayer(AudioDevice& device) : m_player(device) {}

    bool Open(const std::string& path) override { return m_player.Open(path); }
    bool Play() override {
        m_player.Play();
        return m_player.IsPlaying();
    }
    void Close() override { m_player.Close(); }
    double Length() const override { return m_player.Length(); }

private:
    SoundFilePlayer m_player;
};
