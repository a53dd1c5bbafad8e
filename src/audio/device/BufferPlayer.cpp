/*
 * Plays an unowned block of 16-bit stereo frames by handing it to an OutputStream through
 * FillStream, which runs on the device thread. Open resets the read state and opens the stream
 * paused. Play, Stop and Pause only switch the stream. SetStart moves the read offset under the
 * stream's source lock and restarts the stream's byte count, so Position is always the start frame
 * plus the bytes played divided by 4.
 */
#include "audio/device/BufferPlayer.h"

#include "model/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <string>

BufferPlayer::BufferPlayer(AudioDevice& device) : m_stream(device) {}

BufferPlayer::~BufferPlayer() {
    Close();
}

bool BufferPlayer::Open(unsigned rate, const std::int16_t* data, std::uint32_t frames, bool loop) {
    Close();
    m_data = reinterpret_cast<const std::uint8_t*>(data);
    // A null data pointer counts as zero frames, so the first FillStream returns 0 and clears
    // playing.
    m_frames = data ? frames : 0;
    // A frame is two int16 samples, 4 bytes. The product is taken in 64 bits, so a frame count
    // near 2^32 cannot overflow.
    m_dataBytes = static_cast<std::uint64_t>(m_frames) * 4;
    m_loop = loop;
    m_readOffset = 0;
    m_firstFrame = 0;
    m_playing = false;
    if (m_stream.Open(rate, SampleFormat::Int16, *this))
        return true;
    ShowMessage("Playback",
                "Failed to create a playback stream.\n\nError code = " +
                    std::to_string(static_cast<int>(m_stream.LastError())),
                {}, MessageIcon::Exclamation, MB_OK);
    return false;
}

void BufferPlayer::Play() {
    if (!m_stream.IsOpen())
        return;
    m_playing = true;
    m_stream.Play();
}

void BufferPlayer::Stop() {
    m_playing = false;
    m_stream.Pause();
}

void BufferPlayer::Pause() {
    m_stream.Pause();
}

void BufferPlayer::Close() {
    m_playing = false;
    m_stream.Close();
}

std::uint32_t BufferPlayer::Position() const {
    // Example: start frame 500 and 8000 bytes played give 500 + 2000 = frame 2500.
    return m_firstFrame + static_cast<std::uint32_t>(m_stream.BytesPlayed() / 4);
}

void BufferPlayer::SetStart(std::uint32_t frame) {
    // The lock keeps FillStream from reading the offset while it changes.
    m_stream.LockSource();
    m_firstFrame = frame;
    m_readOffset = static_cast<std::uint64_t>(frame) * 4;
    // Without this reset, Position would add the bytes played before the jump to the new start
    // frame.
    m_stream.ResetBytesPlayed();
    m_stream.UnlockSource();
}

std::uint32_t BufferPlayer::FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                                       bool& /*ended*/) noexcept {
    // Only a non-looping player gets here. A looping one wraps back to 0 before the offset can
    // stay at the end.
    if (m_readOffset >= m_dataBytes) {
        m_playing = false;
        return 0;
    }
    const auto n =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, m_dataBytes - m_readOffset));
    std::memcpy(buffer, m_data + m_readOffset, n);
    m_readOffset += n;
    // On a wrap, this call still returns fewer bytes than were asked for. The device's next
    // request starts again at frame 0.
    if (m_readOffset == m_dataBytes && m_loop)
        m_readOffset = 0;
    return n;
}
