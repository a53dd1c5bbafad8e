#pragma once
// Sound source of nature segments: the segment's playlist of background sounds, one looping file
// at a time with a cross-fade to the next every few minutes (PlaylistPlayer). Mixer thread only,
// apart from construction and destruction.

#include "audio/sources/PlaylistPlayer.h"
#include "audio/sources/Sound.h"

class CSoundNatureBG : public CSound {
public:
    ~CSoundNatureBG() override { Terminate(); }

    bool Start() noexcept override;
    bool Terminate() noexcept override;
    bool GenerateFrame(float& left, float& right) noexcept override;

private:
    PlaylistPlayer m_player;
};
