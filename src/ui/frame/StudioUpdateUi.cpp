/*
 * Gives the update checker its ties to the studio: hiding the splash, writing to the event log,
 * opening web links and running the update dialog. Each call does nothing when its hook is absent.
 */
#include "ui/frame/StudioUpdateUi.h"

#include "services/EventLog.h"
#include "services/UpdateClient.h"
#include "ui/dialogs/DlgSoftwareUpdate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

CStudioUpdateUi::CStudioUpdateUi(CEventLog* log, std::function<void()> hideSplash)
    : m_log(log), m_hideSplash(std::move(hideSplash)) {}

void CStudioUpdateUi::HideSplash() {
    // An empty hideSplash function is skipped.
    if (m_hideSplash)
        m_hideSplash();
}

void CStudioUpdateUi::OpenUrl(const std::string& url) {
    const QUrl target(QString::fromStdString(url));
    // Only valid http and https links are opened; any other scheme is ignored without notice.
    if (target.isValid() && (target.scheme() == "https" || target.scheme() == "http"))
        QDesktopServices::openUrl(target);
}

int CStudioUpdateUi::RunUpdateDialog(const UpdateOffer& offer) {
    // The dialog is parented to the active window, and links inside it go through OpenUrl's scheme
    // check.
    return CDlgSoftwareUpdate::Run(
        offer, [this](const std::string& url) { OpenUrl(url); }, QApplication::activeWindow());
}

void CStudioUpdateUi::LogEvent(const std::string& message) {
    if (m_log)
        m_log->LogEvent("", "", "%s", message.c_str());
}
