#pragma once
// The end-of-export dialog: "The sound file was successfully created", the file's name (edit it
// and press Enter to rename) and folder, "Play file", "Move to folder", the list of actions
// (export video, write an audio CD, open the folder, delete, finish), and the status line and
// progress bar that follow a CD being prepared and written or a video being exported. The
// actions are ExportEndController's; a 100 ms timer polls it, so the worker threads never touch
// the window. While a CD or video job runs, the controls are disabled and closing is refused.
// UI thread only.

#include "media/export/ExportEndController.h"
#include "ui/kit/UiDialog.h"
#include "ui/media/MediaFileChooser.h"

#include <QTimer>

class CUiCommands;
class CUiControlButtonText;
class CUiControlEdit;
class CUiControlLabel;
class CUiControlProgress;

class CDlgExportEnd : public CUiDialog {
    Q_OBJECT
public:
    /// Esc and the close button.
    void reject() override;
    /// The action list, in its order.
    enum Action { ExportVideo, WriteCd, OpenFolder, DeleteAndFinish, Finish, ActionCount };
    static constexpr int kPollMs = 100;

    CDlgExportEnd(ExportEndSetup setup, ExportEndHooks hooks, QWidget* parent = nullptr);
    ~CDlgExportEnd() override;

    /// Another folder chooser for "Move to folder" (tests); the Qt dialog by default.
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    /// An action of the list, as a click on it.
    void RunAction(int action);
    void TogglePlay();
    void MoveToFolder();
    /// The name field's Enter.
    void Rename(const QString& stem);
    /// The timer: polls the controller and shows its state.
    void Poll();

    ExportEndController& Controller() { return m_controller; }
    CUiCommands* Actions() const { return m_actions; }
    CUiControlEdit* NameEdit() const { return m_name; }
    CUiControlButtonText* PlayButton() const { return m_play; }
    CUiControlButtonText* MoveButton() const { return m_move; }
    QString StatusText() const;
    QString FolderText() const;
    double ProgressPosition() const;

private:
    void Refresh();

    ExportEndController m_controller;
    FolderChooser m_chooseFolder;
    QTimer m_poll;
    QTimer m_playTimer;

    CUiControlLabel* m_headline;
    CUiControlEdit* m_name;
    CUiControlLabel* m_folder;
    CUiControlButtonText* m_play;
    CUiControlButtonText* m_move;
    CUiCommands* m_actions;
    CUiControlProgress* m_progress;
    CUiControlLabel* m_status;
};
