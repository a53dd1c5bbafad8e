/*
 * Couples a CAudioMixer to an OutputStream. Start starts the mixer, opens a float stream at the
 * mixer's rate with this object as its source, then plays it; FillStream hands each device request
 * to the mixer's StreamProc. m_mixer is set only once both have started, and it is the flag that
 * the getters and CheckDevice test. Stop closes the stream before it stops the mixer.
 */
#include "audio/device/PlaybackStream.h"

#include "audio/engine/AudioMixer.h"
#include "model/MessageBox.h"

#include <algorithm>
#include <string>

PlaybackStream::PlaybackStream(AudioDevice& device) : m_stream(device) {}

PlaybackStream::~PlaybackStream() {
    Stop();
}

bool PlaybackStream::Start(CAudioMixer& mixer, const MixerStartInfo& info) {
    Stop();
    // The analyzer is created once and kept across later Start and Stop calls.
    if (!m_analyzer)
        m_analyzer = std::make_unique<SpectrumAnalyzer>();
    if (!mixer.StartPlayback(info))
        return false;
    // m_mixer is not yet set at this point, so Stop would not stop the mixer; it is stopped here
    // explicitly.
    if (!m_stream.Open(info.sampleRate, SampleFormat::Float32, *this)) {
        mixer.StopPlayback();
        ShowMessage("Audio Mixer", "Failed to create a playback stream.",
                    "Please check the playback device or set the correct device in the Options "
                    "window.\n\nError code = " +
                        std::to_string(static_cast<int>(m_stream.LastError())),
                    MessageIcon::Exclamation, MB_OK);
        return false;
    }
    // This is set before Play because FillStream dereferences m_mixer on the device thread. The
    // stream was opened paused, so no request has run yet.
    m_mixer = &mixer;
    m_stream.Play();
    return true;
}

void PlaybackStream::Stop() {
    // On return from Close no FillStream call is running, so stopping the mixer afterwards cannot
    // race a device request.
    m_stream.Close();
    if (m_mixer)
        m_mixer->StopPlayback();
    m_mixer = nullptr;
}

bool PlaybackStream::CheckDevice() {
    if (!m_mixer || !m_stream.IsLost())
        return true;
    Stop();
    ShowMessage("Audio Mixer", "The playback device is no longer available.",
                "Please check the playback device or set the correct device in the Options "
                "window.\n\nError code = " +
                    std::to_string(static_cast<int>(AudioError::DeviceLost)),
                MessageIcon::Exclamation, MB_OK);
    return false;
}

std::uint32_t PlaybackStream::FillStream(std::uint8_t* buffer, std::uint32_t bytes,
                                         bool& ended) noexcept {
    // The mixer answers 0 once it has been told to stop: the stream has ended.
    const std::uint32_t given = m_mixer->StreamProc(reinterpret_cast<float*>(buffer), bytes);
    // A zero answer marks the stream ended, so OutputStream pads with silence and stops asking
    // until Play.
    if (given == 0)
        ended = true;
    return given;
}

double PlaybackStream::GetPlayPosition() const {
    return m_mixer ? m_mixer->GetPlayPosition(m_stream.BytesPlayed()) : 0.0;
}

double PlaybackStream::GetLoad() const {
    if (!m_mixer)
        return 0.0;
    // Once playing, the load never reads exactly 0; the sum is capped, so 0.9995 becomes 1.0.
    return std::min(1.0, m_stream.Meters().Load() + 0.001);
}

std::uint32_t PlaybackStream::GetLevelWord() {
    return m_mixer ? m_stream.Meters().TakeLevels() : 0;
}

void PlaybackStream::GetLevels(double& left, double& right) {
    const std::uint32_t word = GetLevelWord();
    // For example, a word whose low 16 bits are 16384 gives left = 0.5, and 32768 gives 1.0.
    left = (word & 0xFFFF) / 32768.0;
    right = (word >> 16) / 32768.0;
}

void PlaybackStream::GetSpectrum(double* bars, int count) {
    if (count <= 0)
        return;
    std::fill(bars, bars + count, 0.0);
    if (!m_mixer || !m_mixer->IsRunning())
        return;
    float samples[SpectrumAnalyzer::kPoints];
    float magnitudes[SpectrumAnalyzer::kBins];
    // A copy that raced the device thread still holds usable samples for a meter, so its result is
    // not checked.
    m_stream.Meters().CopyLatest(samples);
    m_analyzer->Magnitudes(samples, magnitudes);
    SpectrumBars(magnitudes, bars, count);
}

double PlaybackStream::LatencySeconds() const {
    // This is two device buffers; for example, 1024 frames at 48000 Hz give about 0.0427 s.
    return 2.0 * m_stream.BufferSeconds();
}
