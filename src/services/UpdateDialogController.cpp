/*
 * Drives the update dialog. The view forwards button presses to UpdateNow, RemindLater and
 * RequestClose, and calls Poll when asked. The download's callbacks only store progress or the
 * result under m_mutex and call RequestPoll. Poll then takes them out on the view's side, updates
 * the display and, once the result arrives, joins the download, starts the updater on success and
 * closes the dialog with the final code.
 */
#include "services/UpdateDialogController.h"

#include "services/UpdateProgressText.h"

namespace {
UpdateDownloadOptions DownloadOptions(const UpdateOffer& offer, std::string folder) {
    UpdateDownloadOptions options;
    options.endpoints = offer.endpoints;
    options.local = offer.local;
    options.folder = std::move(folder);
    return options;
}
} // namespace

CUpdateDialogController::CUpdateDialogController(const UpdateOffer& offer, IUpdateDialogView& view,
                                                 CUpdaterLauncher launcher,
                                                 std::string downloadFolder)
    : m_offer(offer), m_view(view), m_launcher(std::move(launcher)),
      m_download(DownloadOptions(offer, std::move(downloadFolder))) {}

// Cancel before Join, so no download callback can reach this object after it is gone.
CUpdateDialogController::~CUpdateDialogController() {
    m_download.Cancel();
    m_download.Join();
}

std::string CUpdateDialogController::InstalledVersionText() const {
    return VersionText(m_offer.local);
}

std::string CUpdateDialogController::AvailableVersionText() const {
    // No padding: major 4 with minor 10 gives 4.10.
    return std::to_string(m_offer.remote.majorVersion) + "." +
           std::to_string(m_offer.remote.minorVersion);
}

std::string CUpdateDialogController::DescriptionText() {
    return std::string("A new software update is available.\n\n") +
           "- Click 'Update Now' to download and install the new software update.\n" +
           "- Click What's New to read more about the recent changes in the software.\n\n" +
           "Update now to stay current with the latest software improvements.";
}

void CUpdateDialogController::UpdateNow() {
    // A second click while downloading is ignored.
    if (m_downloading)
        return;
    m_downloading = true;
    m_waiting = true;
    m_view.ShowDownloading();
    m_download.Start(
        [this](const UpdateProgress& progress) {
            {
                std::lock_guard lock(m_mutex);
                m_progress = progress;
            }
            m_view.RequestPoll();
        },
        [this](int result) {
            {
                std::lock_guard lock(m_mutex);
                m_result = result;
            }
            m_view.RequestPoll();
        });
}

void CUpdateDialogController::RemindLater() {
    // Ignored during a download; the dialog closes only once the download's result arrives.
    if (!m_downloading)
        m_view.CloseDialog(UpdateResult::Cancelled);
}

void CUpdateDialogController::RequestClose() {
    // During a download the close only cancels; the dialog closes later, when Poll receives the
    // cancelled download's result.
    if (m_downloading)
        m_download.Cancel();
    else
        m_view.CloseDialog(UpdateResult::Cancelled);
}

void CUpdateDialogController::Poll() {
    std::optional<UpdateProgress> progress;
    std::optional<int> result;
    {
        std::lock_guard lock(m_mutex);
        // Swapping empties the slots, so each value is shown once; if progress arrived twice
        // between polls, only the latest is shown.
        progress.swap(m_progress);
        result.swap(m_result);
    }
    if (progress)
        m_view.ShowProgress(
            progress->fraction,
            DownloadTimeRemainingText(progress->fraction, progress->elapsedMilliseconds),
            SizeRemainingText(progress->bytesRemaining));
    // m_waiting makes sure the result is acted on only once.
    if (!result || !m_waiting)
        return;
    m_waiting = false;
    // Joined before InstallerPath is read, so the download has fully finished.
    m_download.Join();
    m_downloading = false;
    if (*result == UpdateResult::Success) {
        // Without a running updater nothing would install the update or start the program
        // again: the program stays open and says so.
        if (m_launcher.Start(m_download.InstallerPath()))
            m_updateInstalled = true;
        else
            *result = UpdateResult::UpdaterNotStarted;
    }
    m_view.CloseDialog(*result);
}
