#pragma once
// The behaviour of the update dialog ("Software Update"), without widgets: the texts it shows,
// "Update now" starting the download thread, Cancel and closing, the progress texts, and at the
// end starting the updater. The dialog widget implements IUpdateDialogView and forwards its
// buttons here.
//
// Threads: everything on the user-interface thread, except that the download thread calls
// IUpdateDialogView::RequestPoll; the dialog answers that by calling Poll on its own thread.

#include "services/UpdateDownload.h"
#include "services/UpdaterLauncher.h"

#include <mutex>
#include <optional>
#include <string>

/// A newer version offered to the user.
struct UpdateOffer {
    ProgramVersion local = CurrentVersion();
    RemoteVersion remote;
    UpdateEndpoints endpoints;
};

/// Implemented by the update dialog.
class IUpdateDialogView {
public:
    virtual ~IUpdateDialogView() = default;
    /// Any thread: asks for CUpdateDialogController::Poll to be called soon on the UI thread.
    virtual void RequestPoll() = 0;
    /// Shows the progress bar, "Time remaining" and "Size remaining", hides "Update now",
    /// "What's new?" and "Remind me later" and shows "Cancel".
    virtual void ShowDownloading() = 0;
    /// New progress: the bar's fraction and the two remaining texts.
    virtual void ShowProgress(double fraction, const std::string& timeRemaining,
                              const std::string& sizeRemaining) = 0;
    /// Ends the modal dialog with a result code.
    virtual void CloseDialog(int result) = 0;
};

class CUpdateDialogController {
public:
    static constexpr char kCaption[] = "Software Update";
    static constexpr char kInstalledLabel[] = "Your installed version";
    static constexpr char kAvailableLabel[] = "Available new version";

    /// `downloadFolder` empty: the program's temporary folder.
    CUpdateDialogController(const UpdateOffer& offer, IUpdateDialogView& view,
                            CUpdaterLauncher launcher = CUpdaterLauncher(),
                            std::string downloadFolder = {});
    /// Cancels a running download and waits for it.
    ~CUpdateDialogController();
    CUpdateDialogController(const CUpdateDialogController&) = delete;
    CUpdateDialogController& operator=(const CUpdateDialogController&) = delete;

    std::string InstalledVersionText() const;
    std::string AvailableVersionText() const;
    static std::string DescriptionText();
    /// The page "What's new?" opens in the browser.
    const std::string& WhatsNewUrl() const { return m_offer.endpoints.versionPageUrl; }

    /// "Update now": switches the view to downloading and starts the download thread.
    void UpdateNow();
    /// "Remind me later": closes with result 1 (ignored while downloading).
    void RemindLater();
    /// "Cancel", Escape or closing the window. While downloading this only sets the cancel flag
    /// (the dialog closes when the download has ended); otherwise it is "Remind me later".
    void RequestClose();
    /// Whether Escape is swallowed (while downloading).
    bool IsDownloading() const { return m_downloading; }

    /// Shows the latest progress and, once, acts on the download's end: result 0 starts the
    /// updater with the installer and closes with 0; any other result closes with that code.
    void Poll();

    /// True once a downloaded update was handed to the updater.
    bool UpdateInstalled() const { return m_updateInstalled; }

private:
    UpdateOffer m_offer;
    IUpdateDialogView& m_view;
    CUpdaterLauncher m_launcher;
    CUpdateDownload m_download;
    bool m_downloading = false;
    bool m_waiting = false;
    bool m_updateInstalled = false;

    std::mutex m_mutex; // guards the two values the download thread leaves
    std::optional<UpdateProgress> m_progress;
    std::optional<int> m_result;
};
