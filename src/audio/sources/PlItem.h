#pragma once
// One file of a playlist: opened from its beginning when its turn comes and read frame by frame
// at the session rate. The kinds of item differ in how they read; the player owns its items.
// Mixer thread only, apart from construction and destruction.

#include "audio/io/SoundFileReader.h"

#include <cstdint>
#include <string>

class CPlItem {
public:
    CPlItem() = default;
    virtual ~CPlItem() = default;
    CPlItem(const CPlItem&) = delete;
    CPlItem& operator=(const CPlItem&) = delete;

    /// Opens the file at `path` from its beginning (looping, float frames).
    bool Open() noexcept;
    /// The next frame; false and a silent frame when there is nothing to read.
    virtual bool ReadFrame(float& left, float& right) noexcept = 0;
    void Close() noexcept;
    bool IsOpen() const noexcept { return m_open; }
    /// The item's file; empty until the player has given it one.
    const std::string& Path() const noexcept;
    /// Why the last Open failed (see SoundFileReader::OpenProblem).
    const char* OpenProblem() const noexcept { return m_reader.OpenProblem(); }

    const std::string* m_path = nullptr; // one of the player's resolved paths
    int m_changeSeconds = 0;
    uint64_t m_sampleRate = 0;
    uint64_t m_transitionFrames = 0;
    uint64_t m_position = 0;
    uint64_t m_switchPosition = 0;

protected:
    SoundFileReader m_reader;
    bool m_open = false;
};
