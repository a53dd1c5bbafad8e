/*
 * Runs the automatic and the manual update check. Check fetches the remote version and decides
 * between announcing a major release, saying that nothing is new, or handing over to
 * RunUpdateRoutine, which opens the update dialog through IUpdateUi. Result codes from the client
 * and the dialog become status-line text and message boxes through FailureText and FailureAdvice.
 * The bool passed back up is true only when the dialog reported Success, telling the caller to
 * close.
 */
#include "services/UpdateChecker.h"

#include "model/MessageBox.h"

// ui is held by reference, so it must outlive the checker.
CUpdateChecker::CUpdateChecker(UpdateEndpoints endpoints, IUpdateUi& ui, ProgramVersion local)
    : m_endpoints(std::move(endpoints)), m_ui(ui), m_local(local) {}

bool CUpdateChecker::IsUpdatedLaunch(const std::vector<std::string>& arguments) {
    // arguments[0] is the program name; the flag only counts in the first place after it.
    return arguments.size() >= 2 && arguments[1] == kUpdatedArgument;
}

std::string CUpdateChecker::FailureText(int code) {
    // Every text ends with the code, e.g. " (error 6)." for TimedOut, which falls to the generic
    // connect text.
    const std::string number = " (error " + std::to_string(code) + ").";
    switch (code) {
    case UpdateResult::NotVerified:
        return "The downloaded software update could not be verified" + number;
    case UpdateResult::TooLarge:
        return "The software update download was larger than an update can be" + number;
    case UpdateResult::UpdaterNotStarted:
        return "The updater program could not be started" + number;
    default:
        return "Automatic software update failed to connect to the Varnu server" + number;
    }
}

std::string CUpdateChecker::FailureAdvice(int code) {
    switch (code) {
    case UpdateResult::NotVerified:
        return "The checksum of the update is missing on the server or does not match the "
               "downloaded file. Nothing was installed.";
    case UpdateResult::TooLarge:
        return "The download was stopped. Nothing was installed.";
    case UpdateResult::TimedOut:
        return "The server did not answer in time, or the download took too long. Nothing was "
               "installed.";
    case UpdateResult::UpdaterNotStarted:
        return "The update was downloaded but not installed; Varnu Studio stays open.";
    default:
        return {};
    }
}

bool CUpdateChecker::CheckAutomatic(bool launchedAfterUpdate) {
    // A launch after an update only confirms it: no request is made, and the splash is hidden here
    // because Check is not reached.
    if (launchedAfterUpdate) {
        m_ui.ShowStatusMessage(kUpdatedText);
        ShowMessage(kCaption, kUpdatedText, {}, MessageIcon::Information, MB_OK);
        m_ui.HideSplash();
        return false;
    }
    return Check(true);
}

bool CUpdateChecker::CheckManual() {
    return Check(false);
}

bool CUpdateChecker::Check(bool automatic) {
    if (!m_endpoints.IsConfigured()) {
        if (automatic)
            m_ui.HideSplash();
        return false;
    }
    RemoteVersion remote;
    int result;
    {
        CUpdateClient client;
        // The client is scoped so its transfer handle is released before any dialog opens; Quick
        // limits keep the start-up fetch to about 10 s.
        result = client.FetchRemoteVersion(
            m_endpoints.versionPageUrl,
            automatic ? CUpdateClient::FetchMode::Quick : CUpdateClient::FetchMode::Normal, remote);
    }
    // Hidden only after the fetch, so the splash stays up while the automatic check waits.
    if (automatic)
        m_ui.HideSplash();

    // A failed fetch isn't reported here: it falls through to RunUpdateRoutine, which fetches
    // again with normal limits and reports its own code.
    if (result == UpdateResult::Success) {
        // With local 4.2, remote 5.0 lands here and only offers the download page; 4.3 goes on to
        // the update dialog; 4.2 or 3.9 counts as nothing new.
        if (remote.majorVersion > m_local.majorVersion) {
            if (ShowMessage(kCaption, kMajorHeadline, kMajorText, MessageIcon::Question,
                            MB_Yes | MB_No) == MB_Yes &&
                !m_endpoints.downloadPageUrl.empty())
                m_ui.OpenUrl(m_endpoints.downloadPageUrl);
            return false;
        }
        const bool newer = remote.majorVersion == m_local.majorVersion &&
                           remote.minorVersion > m_local.minorVersion;
        if (!newer) {
            if (!automatic)
                ShowMessage(kCaption, kNoUpdatesText, {}, MessageIcon::Information, MB_OK);
            return false;
        }
    }

    result = RunUpdateRoutine();
    switch (result) {
    // Only this path returns true, meaning the updater was started and the program must close.
    case UpdateResult::Success:
        if (automatic)
            m_ui.LogEvent(kRestartEvent);
        return true;
    case UpdateResult::Cancelled:
        return false;
    // Silent in the automatic check, so start-up is not interrupted when the program is already
    // current.
    case UpdateResult::NoNewerVersion:
        if (!automatic)
            ShowMessage(kCaption, kNoUpdatesText, {}, MessageIcon::Information, MB_OK);
        return false;
    default: {
        const std::string text = FailureText(result);
        m_ui.ShowStatusMessage(text);
        ShowMessage(kCaption, text, FailureAdvice(result), MessageIcon::Exclamation, MB_OK);
        return false;
    }
    }
}

int CUpdateChecker::RunUpdateRoutine() {
    RemoteVersion remote;
    {
        CUpdateClient client;
        if (const int result = client.FetchRemoteVersion(m_endpoints.versionPageUrl,
                                                         CUpdateClient::FetchMode::Normal, remote);
            result != UpdateResult::Success)
            return result;
    }
    // Compared again on the freshly fetched version; unlike in Check, a higher major version also
    // counts as newer here.
    const bool newer =
        remote.majorVersion > m_local.majorVersion ||
        (remote.majorVersion == m_local.majorVersion && remote.minorVersion > m_local.minorVersion);
    if (!newer)
        return UpdateResult::NoNewerVersion;
    return m_ui.RunUpdateDialog({m_local, remote, m_endpoints});
}
