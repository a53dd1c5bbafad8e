// CVarnuView: the transport and the refresh while playing.

#include "ui/frame/VarnuView.h"

#include "audio/device/AudioOptions.h"
#include "model/MessageBox.h"
#include "model/Segment.h"
#include "model/VarnuDoc.h"
#include "services/SettingsOptionsStore.h"
#include "ui/frame/AppPane.h"
#include "ui/frame/PaneControlbar.h"
#include "ui/frame/PaneMeterLevels.h"
#include "ui/frame/PaneMeterSound.h"
#include "ui/frame/PaneStatus.h"
#include "ui/frame/PlaybackEngine.h"
#include "ui/frame/ViewDialogs.h"
#include "ui/frame/ViewZoom.h"
#include "ui/graph/PaneGraph.h"
#include "ui/properties/PaneProperties.h"

#include <algorithm>

// Returns true at the first track that holds any segment. A session with no tracks has no
// segments.
bool CVarnuView::HasSegments() const {
    for (int t = 0; t < m_doc.m_tracks.GetCount(); ++t)
        if (m_doc.m_tracks.Get(t)->m_segments.GetCount() > 0)
            return true;
    return false;
}

// Positions here are fractions of the session length from 0 to 1, not seconds. A running playback
// is stopped and restarted: it starts from the pause position when paused, otherwise from the play
// marker. If the engine fails to start, the view stays stopped and the refresh timer is not
// started.
void CVarnuView::Play() {
    if (!HasSegments()) {
        ShowMessage("Session", "The session is empty.", "Please add segments to this session.",
                    MessageIcon::Exclamation, MB_OK);
        return;
    }
    if (m_state.isPlaying)
        StopMixer();
    const double start = m_state.isPaused ? m_state.pausePosition : m_state.playMarker;
    m_state.isPaused = false;
    // The options are read anew for every playback.
    SettingsOptionsStore store(m_settings);
    AudioOptions options;
    LoadOptions(options, store);
    // Options are reloaded from the settings on every start, so a sample rate changed in the
    // options takes effect on the next play.
    if (!m_engine.Start(m_doc, start, SampleRate(options)))
        return;
    m_state.isPlaying = true;
    m_editor.SetPlaying(true);
    m_properties->SetPlaying(true);
    m_refreshTimer.start();
    RepaintPanes(true);
}

void CVarnuView::Pause() {
    if (!m_state.isPlaying)
        return;
    m_state.isPaused = true;
    const int length = std::max(1, m_doc.m_sessionSeconds);
    // The engine's position in seconds becomes a fraction of the session. For example, 90 s into a
    // 600 s session gives 0.15. The max(1, …) avoids a division by zero for a session of length 0.
    m_state.pausePosition = std::clamp(m_engine.PositionSeconds() / length, 0.0, 1.0);
    StopMixer();
}

// Stop forgets any pause. StopMixer keeps isPaused, so the position Pause just stored survives.
void CVarnuView::Stop() {
    m_state.isPaused = false;
    StopMixer();
}

void CVarnuView::StopMixer() {
    // The timer is stopped even when nothing is playing, so a stray tick cannot keep it alive.
    m_refreshTimer.stop();
    if (!m_state.isPlaying)
        return;
    m_state.isPlaying = false;
    m_engine.Stop();
    m_editor.SetPlaying(false);
    m_properties->SetPlaying(false);
    m_graph->SetPlayPosition(-1.0);
    UpdateMeters();
    RepaintPanes(true);
}

void CVarnuView::Restart() {
    // Does nothing when neither playing nor paused.
    if (!m_state.isPlaying && !m_state.isPaused)
        return;
    Play();
    m_state.isPaused = false;
}

void CVarnuView::GoToStart() {
    // The start of the session, or of the visible range when the start is scrolled away.
    m_state.playMarker = m_state.visibleStart > 0.0 ? m_state.visibleStart : 0.0;
    m_state.isPaused = false;
    if (m_state.isPlaying)
        Play();
    m_editor.SetPlayMarker(m_state.playMarker);
    ViewDialogs().OpenDialog(ViewCommand::VideoSeekToMarker, *this, {});
    RepaintPanes(true);
}

void CVarnuView::MarkerStep(int direction) {
    const int length = std::max(1, m_doc.m_sessionSeconds);
    const double step = 1.0;
    // One step is one second, expressed as a fraction. In a 600 s session, a marker at 0.5 moving
    // +1 goes to about 0.50167. The result is clamped to 0..1.
    m_state.playMarker = std::clamp(m_state.playMarker + direction * step / length, 0.0, 1.0);
    m_editor.SetPlayMarker(m_state.playMarker);
    RepaintPanes(true);
}

void CVarnuView::MarkerToSegment() {
    if (m_state.isPlaying)
        return;
    const CSegment* segment = m_editor.SelectedSegment();
    if (!segment)
        return;
    // The segment's start is already in the same fraction units as the marker.
    m_state.playMarker = segment->m_start;
    ViewZoom::MarkerIntoView(m_state);
    m_editor.SetPlayMarker(m_state.playMarker);
    ViewDialogs().OpenDialog(ViewCommand::VideoSeekToMarker, *this, {});
    if (m_state.isPaused) {
        Play();
        m_state.isPaused = false;
    }
    RepaintPanes(true);
}

void CVarnuView::MixerError(const std::string& text) {
    Stop();
    ShowMessage("Audio Mixer", text, {}, MessageIcon::Exclamation, MB_OK);
}

// Each tick runs a chain of checks, and each failed check stops playback: an engine failure (with
// a message), a lost device, the engine no longer running, the position leaving the visible range,
// or a load of 100% or more (with a message).
void CVarnuView::OnRefreshTick() {
    if (!m_state.isPlaying) {
        m_refreshTimer.stop();
        return;
    }
    std::string failure;
    if (m_engine.TakeFailure(failure)) {
        MixerError(failure);
        return;
    }
    if (!m_engine.CheckDevice()) {
        Stop();
        return;
    }
    const int length = std::max(1, m_doc.m_sessionSeconds);
    // Playback stops when it runs past either edge of the visible range, so the play position is
    // always on screen.
    const double position = m_engine.PositionSeconds() / length;
    if (!m_engine.IsRunning() || position < m_state.visibleStart || position > m_state.visibleEnd) {
        Stop();
        return;
    }
    if (m_engine.Load() >= 1.0) {
        Stop();
        ShowMessage("Playback Overload", "Playback load 100%.",
                    "The session is too complex for your computer to play it in real-time.\n\n"
                    "For better playback performance, please select a lower quality setting "
                    "(sample rate) in the Options window from the top toolbar.",
                    MessageIcon::Exclamation, MB_OK);
        return;
    }
    m_graph->SetPlayPosition(position);
    UpdateMeters();
    RepaintPanes(true);
}

void CVarnuView::UpdateMeters() {
    // When not playing, zeros are sent, so the meters drop back to rest after StopMixer. The
    // play-seconds readout is updated only while playing.
    double load = 0.0, left = 0.0, right = 0.0;
    std::array<double, CPaneMeterSound::kBands> bands{};
    if (m_state.isPlaying) {
        load = m_engine.Load();
        m_engine.Levels(left, right);
        m_engine.Spectrum(bands.data(), CPaneMeterSound::kBands);
        m_controlbar->Status()->SetPlaySeconds(m_engine.PositionSeconds());
    }
    m_controlbar->LevelMeter()->SetValues(load, left, right);
    m_controlbar->SoundMeter()->SetValues(left, right, bands);
}

// update() only schedules a repaint for each pane. With withControlbar false, the control bar and
// its status are skipped.
void CVarnuView::RepaintPanes(bool withControlbar) {
    for (CAppPane* pane : m_panes)
        pane->update();
    if (withControlbar) {
        m_controlbar->update();
        m_controlbar->Status()->update();
    }
}
