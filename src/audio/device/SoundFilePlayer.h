#pragma once
// Plays one sound file directly on the output device, for the "Play file" buttons of the export
// and property dialogs: decoded by SoundFileReader at the device's rate as float stereo. UI
// thread; the reader is read on the device thread.

#include "audio/device/OutputStream.h"
#include "audio/io/SoundFileReader.h"

#include <string>

class SoundFilePlayer : private IStreamSource {
public:
    explicit SoundFilePlayer(AudioDevice& device);
    ~SoundFilePlayer() override;

    /// Opens the file and a paused stream for it; failure shows "Failed to create a play file
    /// stream." with the error code and returns false.
    bool Open(const std::string& path);
    /// Starts playing from the current position.
    void Play();
    /// Stops, keeping the position.
    void Stop();
    /// Length of the file in seconds (0 when nothing is open).
    double Length() const;
    /// Moves to `seconds` into the file.
    bool Seek(double seconds);
    /// Stops and frees the stream and the file.
    void Close();

    /// Play was called, the file has not ended and the device is still there.
    bool IsPlaying() const;
    /// Seconds into the file of what was handed to the device.
    double Position() const;

private:
    std::uint32_t FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                             bool& ended) noexcept override;

    AudioDevice& m_device;
    OutputStream m_stream;
    SoundFileReader m_reader;
    bool m_playing = false;
    std::uint64_t m_startFrame = 0; // frame the byte count starts from (after a seek)
};
