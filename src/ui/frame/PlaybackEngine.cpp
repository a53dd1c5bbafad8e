/*
 * Ties transport control to a PlaybackStream and a CAudioMixer on one audio device. Start bundles
 * the document's tracks, graphs and session length into MixerStartInfo, and the stream runs the
 * mixer. The polling methods forward to the stream. A mixer-thread failure is copied into a fixed
 * buffer, published with an atomic flag, and handed to the UI thread once through TakeFailure.
 */
#include "ui/frame/PlaybackEngine.h"

#include "audio/device/AudioDevice.h"
#include "model/VarnuDoc.h"

#include <cstring>

// The stream is built on the same device the engine keeps, for its rate.
CPlaybackEngine::CPlaybackEngine(AudioDevice& device) : m_device(device), m_stream(device) {}

CPlaybackEngine::~CPlaybackEngine() {
    // Stopping in the destructor ends playback before the mixer and stream members are destroyed.
    Stop();
}

bool CPlaybackEngine::Start(CVarnuDoc& doc, double start, unsigned sampleRate) {
    // Any running stream stops first. The failure flags are then reset so each new session can
    // report one failure.
    Stop();
    m_failed = false;
    m_failureTaken = false;
    MixerStartInfo info;
    info.tracks = &doc.m_tracks;
    // An initialised device's rate overrides the requested sampleRate.
    info.sampleRate = m_device.IsInitialized() ? m_device.Rate() : sampleRate;
    info.sessionSeconds = static_cast<uint32_t>(doc.m_sessionSeconds);
    info.startFraction = start;
    info.brainwaves = &doc.m_brainwaves;
    info.bilateral = &doc.m_bilateral;
    info.volumeGraph = &doc.m_volumeGraph;
    // The callback runs on the mixer thread. Only the first failure is kept. The text is copied
    // without allocating and cut at 1023 characters. The release store makes the text visible
    // before the flag.
    info.notify = [this](const char* text) {
        if (m_failed.load(std::memory_order_acquire))
            return;
        std::strncpy(m_failure, text ? text : "", sizeof m_failure - 1);
        m_failure[sizeof m_failure - 1] = '\0';
        m_failed.store(true, std::memory_order_release);
    };
    return m_stream.Start(m_mixer, info);
}

void CPlaybackEngine::Stop() {
    m_stream.Stop();
}

bool CPlaybackEngine::IsRunning() const {
    // Running needs both the stream playing and the mixer still rendering.
    return m_stream.IsPlaying() && m_mixer.IsRunning();
}

double CPlaybackEngine::PositionSeconds() const {
    return m_stream.GetPlayPosition();
}

double CPlaybackEngine::Load() const {
    return m_stream.GetLoad();
}

void CPlaybackEngine::Levels(double& left, double& right) {
    m_stream.GetLevels(left, right);
}

void CPlaybackEngine::Spectrum(double* bars, int count) {
    m_stream.GetSpectrum(bars, count);
}

bool CPlaybackEngine::CheckDevice() {
    return m_stream.CheckDevice();
}

bool CPlaybackEngine::TakeFailure(std::string& text) {
    // The acquire load pairs with the release store in notify. m_failureTaken makes the text come
    // out at most once per Start.
    if (!m_failed.load(std::memory_order_acquire) || m_failureTaken)
        return false;
    m_failureTaken = true;
    text = m_failure;
    return true;
}

void CPlaybackEngine::LiveUpdate(CVarnuDoc& doc) {
    // When the stream is not playing, the update is ignored.
    if (m_stream.IsPlaying())
        m_mixer.RefreshTrackStates(doc.m_tracks);
}
