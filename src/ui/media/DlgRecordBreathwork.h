#pragma once
// The breathwork cue recorder: the eleven spoken breathing cues in a list, the chosen cue's
// text with the length of the user's own recording and the recommended length, one Record/Stop
// button with a blinking "Recording" status, Play and Edit. Every cue is its own WAV file in
// the "My Voice" set of the sound library (RecorderBreathwork). UI thread only.

#include "audio/device/AudioOptions.h"
#include "media/export/ExportEndController.h"
#include "media/recorder/RecorderBreathwork.h"
#include "media/recorder/RecorderSession.h"
#include "ui/kit/UiDialog.h"

#include <QTimer>

#include <functional>

class AudioDevice;
class CUiControlButtonText;
class CUiControlLabel;
class CUiControlList;

/// What the breathwork recorder asks of its opener; every member may be left empty.
struct BreathworkWindowHooks {
    IExportEndPlayer* player = nullptr;
    /// Opens the sound editor on `path` modally.
    std::function<void(const std::string& path)> openEditor;
};

class CDlgRecordBreathwork : public CUiDialog {
    Q_OBJECT
public:
    /// Esc and the close button.
    void reject() override;
    static constexpr int kRefreshMs = 100;

    CDlgRecordBreathwork(AudioDevice& output, const AudioOptions& options,
                         BreathworkWindowHooks hooks, RecorderBreathwork::Clock clock = {},
                         QWidget* parent = nullptr);
    ~CDlgRecordBreathwork() override;

    /// Starts the recording device (a failure is told and recording stays unavailable).
    bool Open();

    void SelectCue(int cue);
    /// "Record" / "Stop".
    void ToggleRecord();
    /// "Edit": stops a recording, opens the editor on the cue's file, then re-reads it.
    void Edit();
    /// "Play": plays the cue's file.
    void Play();
    /// The refresh timer: the blinking status, a failed write.
    void OnTimer();

    RecorderBreathwork& Recorder() { return m_recorder; }
    CUiControlList* CueList() const { return m_list; }
    QString CueText() const;
    QString MyVoiceText() const;
    QString RecommendedText() const;
    QString StatusText() const;
    QString RecordButtonText() const;

private:
    void Refresh();

    AudioOptions m_options;
    BreathworkWindowHooks m_hooks;
    RecorderSession m_session;
    RecorderBreathwork m_recorder;
    bool m_opened = false;
    QTimer m_timer;

    CUiControlList* m_list;
    CUiControlLabel* m_cue;
    CUiControlLabel* m_myVoice;
    CUiControlLabel* m_recommended;
    CUiControlLabel* m_status;
    CUiControlButtonText* m_record;
    CUiControlButtonText* m_play;
    CUiControlButtonText* m_edit;
};
