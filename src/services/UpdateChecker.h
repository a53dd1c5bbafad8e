#pragma once
// The update check: automatically once shortly after start-up and on "Help Check Updates". It
// reads the remote version from the vendor's version page; a newer major version is only
// announced (with an offer to open the download page), a newer minor version is offered in the
// update dialog, which downloads it and hands it to the updater. Messages go through the
// program's message box (model/MessageBox.h); the rest of the user interface is reached through
// IUpdateUi. Without a configured host (UpdateEndpoints) the check does nothing and says
// nothing.
//
// Threads: the user-interface thread. The version page is fetched on it (at most about 10 s in
// the automatic check, 20 s otherwise), as the start-up splash screen is shown meanwhile.

#include "services/UpdateDialogController.h"

#include <string>
#include <vector>

/// What the update check needs from the user interface.
class IUpdateUi {
public:
    virtual ~IUpdateUi() = default;
    /// Hides the start-up splash screen (automatic check only).
    virtual void HideSplash() {}
    /// Writes a text into the main view's message line.
    virtual void ShowStatusMessage(const std::string& text) {}
    /// Opens a web page in the default browser.
    virtual void OpenUrl(const std::string& url) = 0;
    /// Shows the modal update dialog (driven by a CUpdateDialogController) and returns its result
    /// code.
    virtual int RunUpdateDialog(const UpdateOffer& offer) = 0;
    /// Writes an event to the event log.
    virtual void LogEvent(const std::string& message) {}
};

class CUpdateChecker {
public:
    static constexpr char kUpdatedArgument[] = "/Updated";
    static constexpr char kCaption[] = "Software Update";
    static constexpr char kUpdatedText[] = "Your Varnu Studio software was successfully updated.";
    static constexpr char kMajorHeadline[] = "A new major software update is available!";
    static constexpr char kMajorText[] = "Please download the new software from the Varnu "
                                         "website.\n\nWould you like to open the download page?";
    static constexpr char kNoUpdatesText[] = "There are no updates available at this time.";
    static constexpr char kRestartEvent[] = "New version is available - restarting the program.";

    CUpdateChecker(UpdateEndpoints endpoints, IUpdateUi& ui,
                   ProgramVersion local = CurrentVersion());

    /// The automatic check. `launchedAfterUpdate`: the program was started with "/Updated" (see
    /// IsUpdatedLaunch); then only the success message is shown. True when the program must close
    /// because the updater was started.
    bool CheckAutomatic(bool launchedAfterUpdate);
    /// "Help Check Updates". True when the program must close.
    bool CheckManual();

    /// Whether the first command-line argument (after the program name) is exactly "/Updated".
    static bool IsUpdatedLaunch(const std::vector<std::string>& arguments);
    /// "Automatic software update failed to connect to the Varnu server (error <code>).", or for
    /// an unverified or oversized download and an updater that did not start, what happened.
    static std::string FailureText(int code);
    /// Why it failed, for the message box's text; empty when the code says all there is.
    static std::string FailureAdvice(int code);

private:
    bool Check(bool automatic);
    int RunUpdateRoutine();

    UpdateEndpoints m_endpoints;
    IUpdateUi& m_ui;
    ProgramVersion m_local;
};
