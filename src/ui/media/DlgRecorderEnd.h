#pragma once
// The end-of-recording dialog: what to do with the file the script recorder made — play it,
// move it, edit it, add it to the session, show it, delete it or leave it. The choices are
// RecorderEnd's; this window lists them with their icons and does what only a window can (play
// the file, ask for a folder, open the editor). UI thread only.

#include "media/export/ExportEndController.h"
#include "media/recorder/RecorderEnd.h"
#include "ui/kit/UiDialog.h"
#include "ui/media/MediaFileChooser.h"

#include <QTimer>

#include <functional>

class CSessionEditor;
class CUiCommands;
class CUiControlButtonText;
class CUiControlLabel;

/// What the dialog asks of the main window; every member may be left empty.
struct RecorderEndHooks {
    IExportEndPlayer* player = nullptr;
    /// Opens the sound editor on `path` (modal; the dialog stays).
    std::function<void(const std::string& path)> openEditor;
    /// Shows `path` selected in the file browser.
    std::function<void(const std::string& path)> showInFolder;
    /// A segment or track was added: the view refreshes.
    std::function<void()> sessionChanged;
    /// "Select destination folder". Default: the Qt folder dialog.
    FolderChooser chooseFolder;
};

class CDlgRecorderEnd : public CUiDialog, private IRecorderEndHost {
    Q_OBJECT
public:
    CDlgRecorderEnd(CSessionEditor& editor, std::string folder, std::string name,
                    RecorderEndHooks hooks, QWidget* parent = nullptr);
    ~CDlgRecorderEnd() override;

    /// Command 0..6 of the list, as a click on it; the dialog closes when the command says so.
    void RunCommand(int command);
    /// "Play" / "Stop".
    void TogglePlay();
    /// "Move to folder".
    void MoveToFolder();

    const RecorderEnd& Logic() const { return m_end; }
    CUiCommands* Commands() const { return m_commands; }
    QString PlayButtonText() const;
    QString FolderText() const;

private:
    // IRecorderEndHost
    void StopPlaying() override;
    void OpenInEditor(const std::string& path) override;
    void ShowInFolder(const std::string& folder, const std::string& name) override;
    void SessionChanged() override;

    RecorderEndHooks m_hooks;
    RecorderEnd m_end;
    bool m_playing = false;
    QTimer m_playTimer;

    CUiControlLabel* m_name;
    CUiControlLabel* m_folder;
    CUiControlButtonText* m_play;
    CUiControlButtonText* m_move;
    CUiCommands* m_commands;
};
