#pragma once
// Sound source of music segments: the segment's composed music played through the soundfont
// synthesizer, rendered in blocks of 2205 frames and handed out one frame at a time. The live
// settings ("Harmony" .. "Tempo") reach the music before every block.

#include "audio/sources/Sound.h"
#include "music/MidiSynth.h"
#include "music/MusicInstrument.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class MusicPlayer;

class CSoundMusic : public CSound {
public:
    static constexpr uint32_t kBlockFrames = 2205;

    /// A synthesizer may be handed in to observe the events (tests); by default a new one.
    explicit CSoundMusic(std::unique_ptr<MidiSynth> synth = nullptr);
    ~CSoundMusic() override;

    /// Base start, the live properties' auto-graphs, the instrument table and the player. Opens
    /// the soundfont (file I/O at the segment's start, like the file sources).
    bool Start() noexcept override;
    /// Releases the notes and frees the synthesizer, then the base's effects.
    bool Terminate() noexcept override;
    bool GenerateFrame(float& left, float& right) noexcept override;

    MusicPlayer& Player() noexcept { return *m_player; }

private:
    /// Writes the live properties at the current position into the music parameters.
    void PushLiveValues() noexcept;

    std::unique_ptr<MusicPlayer> m_player;
    std::array<float, 2 * kBlockFrames> m_buffer{};
    uint32_t m_bufferIndex = kBlockFrames;
    bool m_playing = false;
    /// The segment on the track is not a music segment: the source plays silence.
    bool m_silent = false;
    /// The text of a failed start (ErrorText points into it).
    std::string m_message;
};
