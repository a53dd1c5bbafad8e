#pragma once
// The orchestra tab's preview synthesizer: one MIDI channel of the program's soundfont played
// on the output device, sounding key 60 of the selected instrument for two seconds. It is
// separate from the music that a session plays. The UI thread opens, plays, releases and closes;
// the device thread renders. Without a device (OpenOffline) the owner renders through
// FillStream itself, which is how tests hear it.

#include "audio/device/OutputStream.h"
#include "music/MidiSynth.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class AudioDevice;

class InstrumentPreview : public IStreamSource {
public:
    InstrumentPreview();
    ~InstrumentPreview() override;
    InstrumentPreview(const InstrumentPreview&) = delete;
    InstrumentPreview& operator=(const InstrumentPreview&) = delete;

    /// Loads the soundfont at the device's rate and starts a playing stream on the device (any
    /// earlier preview is closed first). A failure shows its message with the caption "Music
    /// Settings" and returns false; the preview stays closed. UI thread.
    bool Open(AudioDevice& device, const std::string& soundfontPath);
    /// The same without a device: the caller renders through FillStream at `rate`.
    bool OpenOffline(unsigned rate, const std::string& soundfontPath);
    /// Stops the stream, then frees the synthesizer and its soundfont. UI thread.
    void Close();
    bool IsOpen() const { return m_open; }

    /// Plays a preview of instrument `id` (its program): releases the earlier preview note, then
    /// key 60 with velocity ⌊volume × 127⌋, released by itself after kPreviewMs. UI thread.
    void Play(int id, double volume);
    /// Releases the preview note (a selection while the session plays, closing the tab).
    void Release();

    /// The device thread's render: applies the latest request, then fills `bytes` (whole float
    /// stereo frames). Never ends.
    std::uint32_t FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                             bool& ended) noexcept override;

    static constexpr int kPreviewKey = 60;
    static constexpr int kPreviewMs = 2000;

    /// Failure texts, shown with the caption "Music Settings".
    static constexpr const char* kStartFailed = "Failed to start the MIDI playback.";
    static constexpr const char* kFontInitFailed = "Failed to initialize the Varnu soundfont.";
    static constexpr const char* kFontSetFailed = "Failed to set the Varnu soundfont.";

private:
    enum Op : std::uint32_t { kNone = 0, kPlay = 1, kRelease = 2 };
    bool OpenSynth(unsigned rate, const std::string& soundfontPath);
    void Post(Op op, int id, int velocity);
    void ApplyRequest() noexcept;

    MidiSynth m_synth;
    std::unique_ptr<OutputStream> m_stream;
    bool m_open = false;
    unsigned m_rate = 0;
    // UI → device thread: the latest request, packed as sequence << 32 | op << 16 | id << 8 |
    // velocity. Only the latest matters: a new preview releases the one before it anyway.
    std::atomic<std::uint64_t> m_request{0};
    std::uint32_t m_sequence = 0;     // UI thread
    std::uint32_t m_seenSequence = 0; // device thread
    std::uint64_t m_releaseAt = 0;    // device thread; 0 = no note waiting for its release
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};
