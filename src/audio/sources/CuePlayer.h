#pragma once
// One spoken breathwork cue: its file reader, whether it is open, and its length in session
// frames. The cue file is looked up under a few extensions in a fixed order.

#include "audio/io/SoundFileReader.h"

#include <cstdint>
#include <string>

/// A cue of the breathwork source. Open and Close run where the source starts and stops (they
/// open and free the file); Rewind and ReadFrame run on the mixer thread.
class CuePlayer {
public:
    /// The extensions tried, in this order.
    static constexpr const char* kExtensions[] = {".ogg", ".wav", ".mp3"};
    static constexpr int kExtensionCount = 3;

    /// Fills `candidates` with `base` (a path without extension) plus each extension, in the
    /// order they are tried; all empty when `base` is empty.
    static void Candidates(const std::string& base, std::string (&candidates)[kExtensionCount]);

    /// Opens the first of `candidates` (see Candidates) that can be read, at `sampleRate`, not
    /// looping, as float; false when none can.
    bool Open(const std::string (&candidates)[kExtensionCount], unsigned sampleRate);
    void Close();
    /// Back to the cue's first frame.
    bool Rewind() { return m_open && m_reader.Rewind(); }
    /// The next frame of the cue; silence after its end or when the cue is not open.
    void ReadFrame(float& left, float& right) noexcept {
        if (!m_open || !m_reader.ReadFrame(left, right))
            left = right = 0.0f;
    }

    bool IsOpen() const { return m_open; }
    /// The cue's length in session frames (the reader's TargetFrames); 0 when not open.
    std::uint64_t LengthFrames() const { return m_lengthFrames; }

private:
    SoundFileReader m_reader;
    bool m_open = false;
    std::uint64_t m_lengthFrames = 0;
};
