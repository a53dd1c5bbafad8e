#pragma once
// The sound editor window: one sound file's waveform with a time ruler, zoom and scrolling, a
// selection made with the mouse, and the toolbar and keys for open, save, cut, copy, paste,
// insert silence, record into the file, level, undo, play and stop. The document is
// CSoundEditor; loads and saves show CDlgEditorProgress. In trim mode ("Trim the Sound File")
// OK hands the selection back as the trim. UI thread only.

#include "audio/device/AudioOptions.h"
#include "media/editor/SoundEditor.h"
#include "ui/kit/UiDialog.h"
#include "ui/media/MediaFileChooser.h"

#include <QTimer>

#include <functional>
#include <memory>

class AudioDevice;
class BufferPlayer;
class CDlgEditorProgress;
class CEditorWaveView;
class CUiControlButtonIcon;
class CUiControlButtonText;
class CUiControlLabel;

/// What the editor asks of its opener; every member may be left empty.
struct EditorWindowHooks {
    /// Open and Save As. Default: the Qt file dialog.
    SoundFileChooser chooseFile;
    /// Runs the recorder into `path` with `options` (no end dialog). Default: CDlgRecorder when
    /// the editor has an output device.
    std::function<void(const std::string& path, const AudioOptions& options)> recordInto;
    std::function<void(const std::string& topic)> showHelp;
    /// The private temporary folder where the recording into the file is made.
    std::string recordingFolder;
};

class CDlgEditor : public CUiDialog {
    Q_OBJECT
public:
    /// Esc and the close button.
    void reject() override;
    enum Command {
        Open,
        Save,
        SaveAs,
        Cut,
        Copy,
        Paste,
        InsertSilence,
        RecordInto,
        Level,
        Undo,
        Help,
        Play,
        Stop,
        Rewind,
        ZoomIn,
        ZoomOut,
        ZoomFull,
        ZoomSelection,
        ScrollLeft,
        ScrollRight,
        CommandCount
    };
    static constexpr int kTimerMs = 50;

    /// `output` plays the file and carries the recorder (null: no playing or recording);
    /// `limits` sizes the memory blocks (tests use small ones).
    CDlgEditor(AudioDevice* output, const AudioOptions& options, EditorWindowHooks hooks,
               SoundEditorLimits limits = {}, QWidget* parent = nullptr);
    ~CDlgEditor() override;

    /// Reserves the blocks (a failure is told; false) and loads `path` when given.
    bool OpenEditor(const std::string& path, bool trim = false, double trimStart = 0.0,
                    double trimEnd = 0.0);
    /// OpenEditor, then exec. 1 after trim OK, 2 when the memory could not be reserved.
    int Run(const std::string& path, bool trim = false, double trimStart = 0.0,
            double trimEnd = 0.0);

    /// Carries out a command as its button or key does.
    void Execute(Command command);
    /// Trim mode's OK: takes the selection as the trim and closes with 1.
    void TrimOk();
    double TrimStart() const { return m_trimStart; }
    double TrimEnd() const { return m_trimEnd; }

    CSoundEditor& Document() { return m_editor; }
    CEditorWaveView* WaveView() const { return m_wave; }
    CDlgEditorProgress* Progress() const { return m_progress; }
    CUiControlButtonIcon* Button(Command command) const;
    QString InfoText() const;
    QString SelectionText() const;
    bool IsPlaying() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void AfterChange();
    void StopPlaying();
    void StartPlaying();
    void OnTimer();
    void OpenFile();
    void RecordIntoFile();

    AudioDevice* m_output;
    EditorWindowHooks m_hooks;
    CSoundEditor m_editor;
    std::unique_ptr<BufferPlayer> m_player;
    QTimer m_timer;
    double m_trimStart = 0.0;
    double m_trimEnd = 0.0;

    CEditorWaveView* m_wave = nullptr;
    CDlgEditorProgress* m_progress = nullptr;
    CUiControlLabel* m_info = nullptr;
    CUiControlLabel* m_selection = nullptr;
    CUiControlButtonText* m_ok = nullptr;
    CUiControlButtonText* m_cancel = nullptr;
    CUiControlButtonIcon* m_buttons[CommandCount] = {};
};
