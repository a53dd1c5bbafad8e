/*
 * Plays a sound file through an OutputStream, with itself as the stream's source. Open opens the
 * reader at the device rate and a paused float stream; Play and Stop switch the stream, and Seek
 * moves the reader while holding the stream's source lock. Position counts from m_startFrame plus
 * the bytes the stream delivered, at 8 bytes per float stereo frame. FillStream reads one frame at
 * a time until the reader fails.
 */
#include "audio/device/SoundFilePlayer.h"

#include "model/MessageBox.h"

#include <cmath>
#include <string>

SoundFilePlayer::SoundFilePlayer(AudioDevice& device) : m_device(device), m_stream(device) {}

SoundFilePlayer::~SoundFilePlayer() {
    Close();
}

bool SoundFilePlayer::Open(const std::string& path) {
    Close();
    AudioError error = AudioError::None;
    // The chain stops at the first failure, and error keeps the code that is shown to the user.
    if (!m_device.IsInitialized())
        error = AudioError::NotInitialized;
    else if (!m_reader.Open(path, m_device.Rate(), false, true))
        error = AudioError::FileOpen;
    else if (!m_stream.Open(m_device.Rate(), SampleFormat::Float32, *this))
        error = m_stream.LastError();
    if (error == AudioError::None) {
        // A freshly opened file counts its position from frame 0.
        m_startFrame = 0;
        return true;
    }
    m_reader.Close();
    ShowMessage("Play a Sound File",
                "Failed to create a play file stream.\n\nError code = " +
                    std::to_string(static_cast<int>(error)),
                {}, MessageIcon::Exclamation, MB_OK);
    return false;
}

void SoundFilePlayer::Play() {
    if (!m_stream.IsOpen())
        return;
    m_playing = true;
    m_stream.Play();
}

void SoundFilePlayer::Stop() {
    m_playing = false;
    m_stream.Pause();
}

double SoundFilePlayer::Length() const {
    if (!m_reader.IsOpen() || m_reader.FileRate() == 0)
        return 0.0;
    return static_cast<double>(m_reader.FileFrames()) / m_reader.FileRate();
}

bool SoundFilePlayer::Seek(double seconds) {
    // Writing the test as !(seconds >= 0.0) rejects negative values and NaN alike.
    if (!m_stream.IsOpen() || !(seconds >= 0.0))
        return false;
    // For example, 1.5 s at 44100 Hz gives frame 66150.
    const auto frame = static_cast<std::uint64_t>(std::floor(seconds * m_stream.Rate()));
    // The lock keeps FillStream from reading between the seek and the byte-count reset; without
    // it, Position would add old bytes to the new start frame.
    m_stream.LockSource();
    const bool ok = m_reader.SeekFrame(frame);
    m_startFrame = frame;
    m_stream.ResetBytesPlayed();
    m_stream.UnlockSource();
    // A file that had ended plays again from the new position.
    if (ok && m_playing)
        m_stream.Play();
    return ok;
}

void SoundFilePlayer::Close() {
    m_playing = false;
    m_stream.Close();
    m_reader.Close();
}

bool SoundFilePlayer::IsPlaying() const {
    return m_playing && m_stream.IsActive();
}

double SoundFilePlayer::Position() const {
    if (!m_stream.IsOpen())
        return 0.0;
    // For example, a start frame of 66150 plus 88200 bytes (11025 frames) at 44100 Hz gives 1.75
    // s.
    return (static_cast<double>(m_startFrame) + m_stream.BytesPlayed() / 8.0) / m_stream.Rate();
}

std::uint32_t SoundFilePlayer::FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                                          bool& ended) noexcept {
    auto* out = reinterpret_cast<float*>(buffer);
    // Any bytes past the last whole 8-byte frame are left unwritten.
    const std::uint32_t frames = bytes / 8;
    std::uint32_t f = 0;
    for (; f < frames; ++f) {
        if (!m_reader.ReadFrame(out[2 * f], out[2 * f + 1])) {
            ended = true;
            break;
        }
    }
    // When the reader fails mid-block, fewer bytes come back and ended is set; OutputStream pads
    // the rest with silence.
    return f * 8;
}
