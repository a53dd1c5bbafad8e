/*
 * Previews one instrument by driving a MidiSynth. OpenSynth loads the soundfont and insists on
 * preset 0/0. Open then adds a float output stream that renders on the device thread, and
 * OpenOffline leaves the rendering to the caller. The UI thread never touches the synth after
 * opening: Play and Release pack a request into one atomic word. FillStream applies the newest
 * request before each block and ends a note on its scheduled frame.
 */
#include "audio/device/InstrumentPreview.h"

#include "audio/device/AudioDevice.h"
#include "model/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

void ShowFailure(const char* text) {
    ShowMessage("Music Settings", text, "Please conatact us.", MessageIcon::Exclamation, MB_OK);
}

} // namespace

InstrumentPreview::InstrumentPreview() = default;

InstrumentPreview::~InstrumentPreview() {
    Close();
}

bool InstrumentPreview::OpenSynth(unsigned rate, const std::string& soundfontPath) {
    Close();
    if (!m_synth.Open(soundfontPath, static_cast<int>(rate))) {
        ShowFailure(kFontInitFailed);
        return false;
    }
    // A font without the orchestra's programs is not the program's soundfont.
    if (!m_synth.HasPreset(0, 0)) {
        m_synth.Close();
        ShowFailure(kFontSetFailed);
        return false;
    }
    // With the request and both sequences at 0, the first FillStream sees nothing new. A request
    // left over from an earlier opening cannot replay.
    m_rate = rate;
    m_request = 0;
    m_sequence = 0;
    m_seenSequence = 0;
    m_releaseAt = 0;
    m_open = true;
    return true;
}

bool InstrumentPreview::Open(AudioDevice& device, const std::string& soundfontPath) {
    if (!OpenSynth(device.Rate(), soundfontPath))
        return false;
    m_stream = std::make_unique<OutputStream>(device);
    if (!m_stream->Open(device.Rate(), SampleFormat::Float32, *this)) {
        // Close also frees the synth that OpenSynth loaded, so a failed Open leaves the preview
        // fully closed.
        Close();
        ShowFailure(kStartFailed);
        return false;
    }
    m_stream->Play();
    return true;
}

bool InstrumentPreview::OpenOffline(unsigned rate, const std::string& soundfontPath) {
    return OpenSynth(rate, soundfontPath);
}

void InstrumentPreview::Close() {
    if (m_stream)
        m_stream->Close(); // no FillStream runs after this
    m_stream.reset();
    m_synth.Close();
    m_open = false;
}

void InstrumentPreview::Play(int id, double volume) {
    // The id is packed into 8 bits and is used as a MIDI program, so ids outside 0..127 are
    // dropped here.
    if (id < 0 || id > 127)
        return;
    // Example: volume 0.5 gives floor(63.5) = 63. Volumes above 1 clamp to 127 and negative ones
    // clamp to 0.
    const int velocity = std::clamp(static_cast<int>(std::floor(volume * 127)), 0, 127);
    Post(kPlay, id, velocity);
}

void InstrumentPreview::Release() {
    Post(kRelease, 0, 0);
}

void InstrumentPreview::Post(Op op, int id, int velocity) {
    // While the preview is closed, no request is posted, so nothing is left waiting for the next
    // opening.
    if (!m_open)
        return;
    // A fresh sequence makes two identical requests, such as playing the same id twice, still
    // count as new.
    ++m_sequence;
    // Example: sequence 3, kPlay, id 5, velocity 63 pack as 3 << 32 | 1 << 16 | 5 << 8 | 63.
    m_request.store(
        (static_cast<std::uint64_t>(m_sequence) << 32) | (static_cast<std::uint64_t>(op) << 16) |
            (static_cast<std::uint64_t>(id) << 8) | static_cast<std::uint64_t>(velocity),
        std::memory_order_release);
}

void InstrumentPreview::ApplyRequest() noexcept {
    const std::uint64_t request = m_request.load(std::memory_order_acquire);
    const auto sequence = static_cast<std::uint32_t>(request >> 32);
    // An unchanged sequence means no request since the last block. Requests overwritten in between
    // are never applied; only the latest is.
    if (sequence == m_seenSequence)
        return;
    m_seenSequence = sequence;
    const auto op = static_cast<std::uint32_t>((request >> 16) & 0xFF);
    const auto id = static_cast<int>((request >> 8) & 0xFF);
    const auto velocity = static_cast<int>(request & 0xFF);
    // Every request, play or release, first silences the sounding preview note and cancels its
    // scheduled release.
    m_synth.Event(0, MidiSynth::kEventNote, kPreviewKey); // velocity 0: release
    m_releaseAt = 0;
    if (op != kPlay)
        return;
    m_synth.Event(0, MidiSynth::kEventProgram, id);
    // A note event's value is the key plus 256 × velocity. Example: velocity 63 gives 60 + 16128.
    m_synth.Event(0, MidiSynth::kEventNote, kPreviewKey + 256 * velocity);
    // Example: at 44100 Hz the release falls 44100 × 2000 / 1000 = 88200 frames after the current
    // synth position.
    m_releaseAt = m_synth.Position() + static_cast<std::uint64_t>(m_rate) * kPreviewMs / 1000;
}

std::uint32_t InstrumentPreview::FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                                            bool& /*ended*/) noexcept {
    auto* out = reinterpret_cast<float*>(buffer);
    // A float stereo frame is 8 bytes.
    std::uint32_t frames = bytes / 8;
    ApplyRequest();
    // The release falls on its exact frame, inside the block if need be.
    if (m_releaseAt != 0 && m_releaseAt < m_synth.Position() + frames) {
        // Example: synth position 1000, a 512-frame block and a release at 1200 render 200 frames,
        // release the note, then render the other 312.
        const auto first = static_cast<std::uint32_t>(m_releaseAt - m_synth.Position());
        m_synth.Render(out, first);
        m_synth.Event(0, MidiSynth::kEventNote, kPreviewKey);
        m_releaseAt = 0;
        out += 2 * static_cast<std::size_t>(first);
        frames -= first;
    }
    m_synth.Render(out, frames);
    // Only whole frames are reported. Example: 1030 bytes asked gives 1024.
    return bytes / 8 * 8;
}
