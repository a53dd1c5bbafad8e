#pragma once
// Plays a list of sound files one at a time, each looping, and cross-fades to the next file of
// the list every few minutes, in list order or shuffled. Used by nature segments. Mixer thread
// only, apart from construction and destruction: the paths are resolved and the order array is
// sized in Begin (segment start, where the first file is opened too); NextFrame only reads, and
// opens a file at switch and transition points.

#include "audio/sources/PlItemLoop.h"
#include "model/Segment.h"

#include <cstdint>
#include <string>
#include <vector>

class PlaylistPlayer {
public:
    PlaylistPlayer();
    PlaylistPlayer(const PlaylistPlayer&) = delete;
    PlaylistPlayer& operator=(const PlaylistPlayer&) = delete;

    /// The settings of one segment start; `position` is the frame of the segment it starts at.
    void Setup(const std::vector<CFileEntry>* files, bool shuffle, int changeSeconds,
               uint64_t sampleRate, uint64_t transitionFrames, uint64_t position) noexcept;
    /// Builds the order and opens the first file. An empty list succeeds and plays silence.
    bool Begin() noexcept;
    /// One stereo frame; fails when a file due for its turn cannot be opened.
    bool NextFrame(float& left, float& right) noexcept;
    /// Closes the files; the player is unstarted afterwards.
    bool End() noexcept;

    /// The text of the last failure; empty when the failure has no text of its own.
    const char* ErrorText() const noexcept { return m_errorText; }

private:
    void Reorder() noexcept;
    bool Switch() noexcept;
    bool FailOpen(const CPlItem& item) noexcept;
    int FileCount() const noexcept { return static_cast<int>(m_paths.size()); }

    const std::vector<CFileEntry>* m_files = nullptr;
    std::vector<std::string> m_paths; // the list's files, resolved at Begin
    bool m_shuffle = false;
    int m_itemKind = 0; // looping items
    int m_changeSeconds = 60;
    uint64_t m_sampleRate = 44100;
    uint64_t m_transitionFrames = 0;
    uint64_t m_position = 0;
    const char* m_errorText = "";
    bool m_started = false;
    uint64_t m_changeFrames = 0;
    std::vector<int> m_order;
    bool m_orderFilled = false;
    int m_orderIndex = 0;
    CPlItem* m_current = nullptr;
    CPlItem* m_next = nullptr;
    uint64_t m_transitionStart = 0;
    uint64_t m_transitionEnd = 0;
    CPlItemLoop m_items[2];
    char m_errorBuffer[4160] = {};
};
