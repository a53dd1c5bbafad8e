#pragma once
// Sound source of external audio segments: one sound file, or the trimmed range of it, played
// once, as a simple loop, or as a smooth loop whose last 3 seconds cross-fade into the range's
// start (ranges of at least 5 seconds). Files are opened at Start; mixer thread only, apart from
// construction and destruction.

#include "audio/io/SoundFileReader.h"
#include "audio/sources/Sound.h"

#include <cstdint>

class CSoundMusicExt : public CSound {
public:
    ~CSoundMusicExt() override { Terminate(); }

    bool Start() noexcept override;
    bool Terminate() noexcept override;
    bool GenerateFrame(float& left, float& right) noexcept override;

private:
    void CloseReaders() noexcept;

    SoundFileReader m_reader;
    SoundFileReader m_secondReader;
    bool m_readersOpen = false;
    bool m_hasPath = false;
    uint64_t m_fileFrames = 0;
    uint64_t m_rangeStartFrame = 0;
    uint64_t m_loopFrames = 0;
    uint64_t m_loopPosition = 0;
    bool m_playOnce = false;
    bool m_simpleLoop = false;
    bool m_smoothLoop = false;
    bool m_crossfading = false;
    uint64_t m_crossfadeFrames = 0;
    char m_errorBuffer[4160] = {};
};
