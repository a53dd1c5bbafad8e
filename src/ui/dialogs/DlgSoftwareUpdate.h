#pragma once
// The update dialog "Software Update": the installed and the available version, a description
// and the buttons "Update now", "What's new?" and "Remind me later". "Update now" swaps the
// buttons for "Cancel" and shows the progress bar with "Time remaining" and "Size remaining"
// while the download runs; Escape is then swallowed and closing only cancels the download. The
// behaviour lives in CUpdateDialogController; this widget shows it and forwards the buttons.
//
// Threads: the dialog lives on the user-interface thread; RequestPoll may be called from any
// thread (the download thread) and queues the controller's Poll on the dialog's thread.

#include "services/UpdateDialogController.h"
#include "ui/kit/UiDialog.h"

#include <functional>
#include <memory>
#include <string>

class CUiControlButtonText;
class CUiControlLabel;
class CUiControlProgress;

class CDlgSoftwareUpdate : public CUiDialog, public IUpdateDialogView {
    Q_OBJECT
public:
    /// Opens a web page in the default browser (used by "What's new?").
    using OpenUrlFunction = std::function<void(const std::string& url)>;

    /// `downloadFolder` empty: the program's temporary folder.
    CDlgSoftwareUpdate(const UpdateOffer& offer, OpenUrlFunction openUrl,
                       CUpdaterLauncher launcher = CUpdaterLauncher(),
                       std::string downloadFolder = {}, QWidget* parent = nullptr);
    /// Cancels a running download and waits for it.
    ~CDlgSoftwareUpdate() override;

    /// Runs the modal dialog; returns its result code (0 when the updater was started, 1 for
    /// "Remind me later" or a cancelled download, otherwise the download's failure code).
    static int Run(const UpdateOffer& offer, OpenUrlFunction openUrl, QWidget* parent = nullptr);

    CUpdateDialogController& Controller() { return *m_controller; }
    CUiControlLabel* InstalledVersion() const { return m_installedValue; }
    CUiControlLabel* AvailableVersion() const { return m_availableValue; }
    CUiControlLabel* Description() const { return m_description; }
    CUiControlLabel* TimeRemaining() const { return m_timeValue; }
    CUiControlLabel* SizeRemaining() const { return m_sizeValue; }
    CUiControlProgress* ProgressBar() const { return m_progress; }
    CUiControlButtonText* UpdateNowButton() const { return m_updateNow; }
    CUiControlButtonText* WhatsNewButton() const { return m_whatsNew; }
    CUiControlButtonText* RemindLaterButton() const { return m_remindLater; }
    CUiControlButtonText* CancelButton() const { return m_cancel; }

    // IUpdateDialogView
    void RequestPoll() override;
    void ShowDownloading() override;
    void ShowProgress(double fraction, const std::string& timeRemaining,
                      const std::string& sizeRemaining) override;
    void CloseDialog(int result) override;

    /// Escape and the window's close button: "Remind me later", or cancelling the download.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CUiControlLabel* m_installedLabel;
    CUiControlLabel* m_installedValue;
    CUiControlLabel* m_availableLabel;
    CUiControlLabel* m_availableValue;
    CUiControlLabel* m_description;
    CUiControlProgress* m_progress;
    CUiControlLabel* m_timeLabel;
    CUiControlLabel* m_timeValue;
    CUiControlLabel* m_sizeLabel;
    CUiControlLabel* m_sizeValue;
    CUiControlButtonText* m_updateNow;
    CUiControlButtonText* m_whatsNew;
    CUiControlButtonText* m_remindLater;
    CUiControlButtonText* m_cancel;
    OpenUrlFunction m_openUrl;
    std::unique_ptr<CUpdateDialogController> m_controller;
};
