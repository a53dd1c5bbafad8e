#pragma once
// The script recorder window: records into a new sound file while the script of the selected
// voice segment scrolls like a teleprompter, with the input level, the recording device and
// channel mode, "Voice" (hear the input) and "Session" (play the session along). The recording
// logic is RecorderScript's; this window shows it, runs its 50 ms timer and the countdown, and
// hands session playback and the end-of-recording dialog to its opener. UI thread only.

#include "audio/device/AudioOptions.h"
#include "media/recorder/RecorderScript.h"
#include "media/recorder/RecorderSession.h"
#include "ui/kit/UiDialog.h"

#include <QTimer>

#include <functional>
#include <memory>

class AudioDevice;
class CRecorderLevelMeter;
class CRecorderScriptView;
class CUiControlButtonIcon;
class CUiControlButtonText;
class CUiControlDroplist;
class CUiControlLabel;

/// What the recorder window asks of its opener; every member may be left empty.
struct RecorderWindowHooks {
    std::function<void()> playSession, pauseSession, resumeSession, stopSession;
    /// The end-of-recording dialog for `name` in `folder` (not called for the editor's recording).
    std::function<void(const std::string& folder, const std::string& name)> showEndDialog;
    /// The countdown before Record; true when it ran out. Default: CDlgCountdown.
    std::function<bool()> countdown;
    std::function<void(const std::string& topic)> showHelp;
    /// The user chose another recording device or channel mode.
    std::function<void(const AudioOptions& options)> optionsChanged;
};

class CDlgRecorder : public CUiDialog, private IRecorderScriptHost {
    Q_OBJECT
public:
    /// Esc and the close button.
    void reject() override;
    enum Command {
        Record,
        Pause,
        Stop,
        SessionToggle,
        VoiceToggle,
        PasteScript,
        ScrollingToggle,
        Help,
    };

    /// `output` carries the monitor; `clock` defaults to the steady clock.
    CDlgRecorder(AudioDevice& output, const AudioOptions& options, RecorderScriptSetup setup,
                 RecorderWindowHooks hooks, RecorderScript::Clock clock = {},
                 QWidget* parent = nullptr);
    ~CDlgRecorder() override;

    /// Starts the recording device. False (the window closed with 2, the user told why) when
    /// it cannot start; the window must then not be shown.
    bool Open();
    /// Opens the recorder modally: Open, then exec. Returns 1 when done, 2 on a failure.
    int Run();

    /// Carries out a command as its button does.
    void Execute(Command command);
    /// The 50 ms timer: the recorder's clocks, the highlight, the level and the labels.
    void OnTimer();

    void SetSpeedIndex(int index);
    void SetFontIndex(int index);

    RecorderScript& Script() { return *m_script; }
    RecorderSession& Session() { return m_session; }
    CRecorderScriptView* ScriptView() const { return m_view; }
    CUiControlButtonIcon* Button(Command command) const;
    QString StatusText() const;
    QString ElapsedText() const;
    bool IsClosed() const { return m_script->IsClosed(); }

private:
    // IRecorderScriptHost
    void PlaySession() override;
    void PauseSession() override;
    void ResumeSession() override;
    void StopSession() override;
    void ShowEndDialog(const std::string& folder, const std::string& name) override;
    void CloseRecorder(int result) override;

    void BuildControls();
    void FillDeviceLists();
    void ChangeDevice(int device, int channels);
    void Refresh();
    bool RunCountdown();

    AudioOptions m_options;
    RecorderWindowHooks m_hooks;
    RecorderSession m_session;
    std::unique_ptr<RecorderScript> m_script;
    QTimer m_timer;
    bool m_opened = false;

    CRecorderScriptView* m_view = nullptr;
    CRecorderLevelMeter* m_level = nullptr;
    CUiControlLabel* m_status = nullptr;
    CUiControlLabel* m_elapsed = nullptr;
    CUiControlDroplist* m_speeds = nullptr;
    CUiControlDroplist* m_fonts = nullptr;
    CUiControlDroplist* m_devices = nullptr;
    CUiControlDroplist* m_channels = nullptr;
    CUiControlButtonIcon* m_buttons[Help + 1] = {};
};

/// The sound editor's recording into a file: the recorder records to `fixedPath` with
/// `options`, without a script and without the end dialog. Returns the recorder's result.
int RunRecorderInto(AudioDevice& output, const std::string& fixedPath, const AudioOptions& options,
                    QWidget* parent);
