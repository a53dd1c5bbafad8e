#pragma once
// Drives a composed music through the soundfont synthesizer: starts its playback, and from
// inside the synthesizer's rendering runs one composer step every 240 frames until the segment's
// length is composed, so that note timing does not depend on the render block size.

#include "music/MidiSynth.h"
#include "music/MusicInstrument.h"

#include <cstdint>
#include <memory>
#include <string>

class CMusic;

/// One playing music. Init and Stop on the thread that starts and ends the sound (the mixer
/// thread for playback); Render on the thread that renders, which also runs the composer.
class MusicPlayer {
public:
    /// Plays through a synthesizer of its own (a subclass may be handed in to observe events).
    explicit MusicPlayer(std::unique_ptr<MidiSynth> synth = nullptr);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    /// Opens the synthesizer with the soundfont, links `instruments` into the music, starts its
    /// playback (programs and drum kit) and waits for frame 0 to run the first composer step.
    /// False when the synthesizer, the soundfont or the stored music cannot be used; Error()
    /// then says why (naming the soundfont file when it is the cause).
    bool Init(CMusic& music, const InstrumentTable& instruments, uint32_t length,
              uint32_t sampleRate, const std::string& soundfontPath);
    /// Renders `count` stereo frames, running the composer steps that fall inside them.
    bool Render(float* frames, uint32_t count) noexcept;
    /// Releases the sounding notes and closes the synthesizer. True when nothing was playing.
    bool Stop();

    const std::string& Error() const noexcept { return m_error; }

    /// Frames for which composer steps have run.
    uint64_t FramesComposed() const noexcept { return m_framesComposed; }
    MidiSynth& Synth() noexcept { return *m_synth; }

private:
    static void OnSync(void* user);

    CMusic* m_music = nullptr;
    std::unique_ptr<MidiSynth> m_synth;
    const InstrumentTable* m_instruments = nullptr;
    uint64_t m_length = 0;
    uint64_t m_framesComposed = 0;
    uint32_t m_sampleRate = 44100;
    std::string m_error;
};
