#pragma once
// Sound source of voice segments: plays the segment's voice files one after another with a
// pause ("Gap") between them, in list order or shuffled. Mixer thread only, apart from
// construction and destruction. The files' paths are resolved once at Start, so rendering never
// builds strings; a voice file is opened (and, in list order, the lengths are measured) only
// when the next file is due.

#include "audio/io/SoundFileReader.h"
#include "audio/sources/Sound.h"

#include <cstdint>
#include <string>
#include <vector>

class CSoundSuggestions : public CSound {
public:
    ~CSoundSuggestions() override { Terminate(); }

    bool Start() noexcept override;
    bool Terminate() noexcept override;
    bool GenerateFrame(float& left, float& right) noexcept override;

private:
    /// Where a start inside the segment falls when the files are laid out in list order.
    enum class Placement { InsideFile, InsideGap, NotFound };

    bool OpenNextFile(uint64_t d) noexcept;
    Placement LocateInList(uint64_t d) noexcept;
    void Shuffle() noexcept;
    uint64_t GapFrames(double seconds) const noexcept;

    bool m_shuffle = false;
    bool m_playing = false;
    int m_fileCount = 0;
    uint64_t m_remaining = 0;
    uint64_t m_nextStart = 0;
    int m_index = 0;
    uint64_t m_seekOffset = 0;
    bool m_remainingSet = false;
    std::vector<int> m_order;
    SoundFileReader m_reader;
    bool m_readerOpen = false;
    std::vector<std::string> m_paths;
    char m_errorBuffer[4160] = {};
};
