#pragma once
// The soundfont synthesizer behind a music segment and the orchestra preview: a FluidSynth
// instance with 128 MIDI channels that renders interleaved float stereo frames and calls back at
// exact frame positions, so that a composer can send the next events between two frames.
// FluidSynth starts what an event changes at its next 64-frame block: a note sent at frame f
// sounds from the first multiple of 64 at or after f (at most 1.45 ms late at 44100 Hz).
// Open and Close on the owner's thread; Event, Render and SetPositionSync on the one thread that
// renders (the mixer thread for playback); no two threads at once.

#include <array>
#include <cstdint>
#include <string>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

class MidiSynth {
public:
    enum : int { kEventNote = 1, kEventProgram = 2, kEventDrums = 6, kEventPan = 13 };
    using SyncProc = void (*)(void* user);

    MidiSynth();
    virtual ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    /// 128 channels, float stereo at sampleRate; false when the synth or the soundfont fails,
    /// and OpenError() then says why. Every channel starts melodic with program 0 of bank 0.
    bool Open(const std::string& soundfontPath, int sampleRate);
    /// Why the last Open failed, naming the soundfont file; empty after a successful Open.
    const std::string& OpenError() const noexcept { return m_openError; }
    /// One event with the meanings of the MIDI mapping table (note: key + 256*velocity, velocity
    /// 0 releases, above 127 plays at 127; program: bank 0, or a drum kit of bank 128 on a drum
    /// channel; drums: 1 makes the channel a drum channel, 0 melodic; pan: 0..127). Events on a
    /// closed synth, on channels outside 0..127 and of other kinds are ignored.
    virtual void Event(int channel, int event, int param) noexcept;
    /// Renders count interleaved stereo frames; fires pending position syncs exactly at their
    /// frame. False (and silence) when the synth is not open.
    bool Render(float* frames, uint32_t count) noexcept;
    /// A one-time sync that fires inside Render when `frame` frames have been rendered (before
    /// frame `frame` is rendered). A frame already passed fires before the next frame. Up to
    /// kMaxSyncs syncs wait at once; further ones are ignored.
    void SetPositionSync(uint64_t frame, SyncProc proc, void* user) noexcept;
    uint64_t Position() const noexcept; // frames rendered so far
    void Close();

    /// The soundfont holds a preset at `bank`:`program` (bank 128 holds the drum kits).
    bool HasPreset(int bank, int program) const;
    /// Voices sounding now (for measurements).
    int ActiveVoices() const;

    static constexpr int kChannels = 128;
    static constexpr int kMaxSyncs = 16;

private:
    struct Sync {
        uint64_t frame = 0;
        SyncProc proc = nullptr;
        void* user = nullptr;
    };
    /// Fires every sync due at the current position, earliest first, including syncs that the
    /// procedures set for this same position.
    void FireDueSyncs() noexcept;
    /// Frame of the earliest waiting sync, or UINT64_MAX.
    uint64_t NextSyncFrame() const noexcept;

    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    int m_fontId = -1;
    std::string m_openError;
    uint64_t m_position = 0;
    std::array<Sync, kMaxSyncs> m_syncs{};
    int m_syncCount = 0;
};

/// What keeps the file at `path` from being a usable soundfont, checked before the synthesizer
/// reads it ("the file is missing", "it is a folder, not a file", "the file is empty", "the file
/// is not a soundfont", "the file is cut short", or the system's text when it cannot be read);
/// empty when it looks like a complete soundfont.
std::string SoundfontFileProblem(const std::string& path);
/// The message for a soundfont that cannot be used: "Cannot use the soundfont PATH: PROBLEM."
std::string SoundfontMessage(const std::string& path, const std::string& problem);

/// Where the program's soundfont lives: the installation's "Soundfonts" folder + "Varnu
/// Studio.sf2".
std::string VarnuSoundfontPath();
