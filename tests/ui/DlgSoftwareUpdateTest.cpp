// The "Software Update" dialog on the offscreen platform: its texts and buttons, the ways it
// closes before a download, and "Update now" against a local port where nothing listens, so
// the download thread fails at once and its end reaches the dialog through the queued Poll.

#include "ui/dialogs/DlgSoftwareUpdate.h"

#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlProgress.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

/// A port on 127.0.0.1 that was free a moment ago: connecting to it is refused.
int ClosedPort() {
    // The address is zero-initialised, so the port is 0 and bind lets the system pick a free port,
    // which getsockname reads back. Closing without listen leaves nothing accepting on that port.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class DlgSoftwareUpdateTest : public ::testing::Test {
protected:
    UpdateOffer Offer() const {
        // The installed version 7012 is shown as "7.12" and the offered version as "7.13". All
        // endpoints hang off the closed local port.
        return {ProgramVersion{7012, 7, 12}, RemoteVersion{7, 13},
                UpdateEndpoints::ForBaseUrl("http://127.0.0.1:" + std::to_string(m_port))};
    }
    std::unique_ptr<CDlgSoftwareUpdate> MakeDialog() {
        // The opener only records URLs, and the updater path names a file that the fresh temporary
        // folder does not contain. The download goes into that folder too.
        auto dialog = std::make_unique<CDlgSoftwareUpdate>(
            Offer(), [this](const std::string& url) { m_opened.push_back(url); },
            CUpdaterLauncher(m_folder.path().toStdString() + "/no-updater"),
            m_folder.path().toStdString());
        dialog->show();
        return dialog;
    }

    // Declared first, so the port is known before any offer or dialog is built.
    int m_port = ClosedPort();
    QTemporaryDir m_folder;
    std::vector<std::string> m_opened;
};

TEST_F(DlgSoftwareUpdateTest, ShowsTheOfferWithItsThreeButtons) {
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Software Update"));
    EXPECT_EQ(dialog->InstalledVersion()->Text(), QStringLiteral("7.12"));
    EXPECT_EQ(dialog->AvailableVersion()->Text(), QStringLiteral("7.13"));
    EXPECT_EQ(dialog->Description()->Text().toStdString(),
              CUpdateDialogController::DescriptionText());
    EXPECT_TRUE(dialog->Description()->Text().startsWith("A new software update is available."));
    EXPECT_EQ(dialog->UpdateNowButton()->Text(), QStringLiteral("Update now"));
    EXPECT_EQ(dialog->WhatsNewButton()->Text(), QStringLiteral("What's new?"));
    EXPECT_EQ(dialog->RemindLaterButton()->Text(), QStringLiteral("Remind me later"));
    EXPECT_TRUE(dialog->UpdateNowButton()->isVisible());
    EXPECT_TRUE(dialog->WhatsNewButton()->isVisible());
    EXPECT_TRUE(dialog->RemindLaterButton()->isVisible());
    EXPECT_FALSE(dialog->CancelButton()->isVisible());
    EXPECT_FALSE(dialog->ProgressBar()->isVisible());
    EXPECT_FALSE(dialog->TimeRemaining()->isVisible());

    dialog->WhatsNewButton()->Click();
    ASSERT_EQ(m_opened.size(), 1u);
    // "What's new?" opens the base URL plus "/studio-whats-new" through the recording opener.
    EXPECT_EQ(m_opened[0], "http://127.0.0.1:" + std::to_string(m_port) + "/studio-whats-new");
    EXPECT_TRUE(dialog->isVisible()) << "\"What's new?\" keeps the dialog open";
}

TEST_F(DlgSoftwareUpdateTest, EveryWayOutBeforeDownloadingIsRemindMeLater) {
    const std::vector<std::pair<const char*, std::function<void(CDlgSoftwareUpdate&)>>> ways = {
        {"Remind me later", [](CDlgSoftwareUpdate& d) { d.RemindLaterButton()->Click(); }},
        {"Escape", [](CDlgSoftwareUpdate& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close button", [](CDlgSoftwareUpdate& d) { d.close(); }},
    };
    // Each way out gets a fresh dialog and must finish exactly once, with Cancelled, and without
    // starting a download.
    for (const auto& [name, leave] : ways) {
        auto dialog = MakeDialog();
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        leave(*dialog);
        ASSERT_EQ(finished.count(), 1) << name;
        EXPECT_EQ(finished.at(0).at(0).toInt(), UpdateResult::Cancelled) << name;
        EXPECT_FALSE(dialog->isVisible()) << name;
        EXPECT_FALSE(dialog->Controller().IsDownloading()) << name;
    }
}

TEST_F(DlgSoftwareUpdateTest, UpdateNowShowsTheDownloadAndClosesWithItsResult) {
    auto dialog = MakeDialog();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    // Starts the download thread, which fails on the refused connection.
    dialog->UpdateNowButton()->Click();

    EXPECT_TRUE(dialog->Controller().IsDownloading());
    EXPECT_FALSE(dialog->UpdateNowButton()->isVisible());
    EXPECT_FALSE(dialog->WhatsNewButton()->isVisible());
    EXPECT_FALSE(dialog->RemindLaterButton()->isVisible());
    EXPECT_TRUE(dialog->CancelButton()->isVisible());
    EXPECT_TRUE(dialog->ProgressBar()->isVisible());
    EXPECT_TRUE(dialog->TimeRemaining()->isVisible());
    EXPECT_TRUE(dialog->SizeRemaining()->isVisible());

    // Escape is swallowed while downloading; the dialog's end comes from the download thread.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    // The thread may already have finished, so visibility is checked only while no finished signal
    // has arrived.
    if (finished.isEmpty())
        EXPECT_TRUE(dialog->isVisible());

    // Either the signal already came, or the test waits up to 60 s for the queued end. A refused
    // connection gives ConnectFailed, and nothing is installed.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), UpdateResult::ConnectFailed);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Controller().UpdateInstalled());
}

TEST_F(DlgSoftwareUpdateTest, ShowsProgressTexts) {
    auto dialog = MakeDialog();
    // Switches to the download layout without a download, so ShowProgress can set the bar fraction
    // and both texts directly.
    dialog->ShowDownloading();
    dialog->ShowProgress(0.25, "1 minute 30 seconds", "3MB");
    EXPECT_DOUBLE_EQ(dialog->ProgressBar()->Position(), 0.25);
    EXPECT_EQ(dialog->TimeRemaining()->Text(), QStringLiteral("1 minute 30 seconds"));
    EXPECT_EQ(dialog->SizeRemaining()->Text(), QStringLiteral("3MB"));
}

} // namespace
