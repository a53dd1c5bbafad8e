// The update transfers against the local HTTP server: reading the version page, the download
// with its checks (size and time bounds, the required "<file>.sha256"), cancelling, and the
// dialog logic up to
// starting the updater (a shell script made by the test that records its arguments).

#include "services/UpdateDownload.h"
#include "services/UpdateDialogController.h"

#include "TestHome.h"
#include "TestHttpServer.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The same marker the checker tests use to build version pages.
const std::string kMarker = CUpdateClient::kVersionMarker;

// A full page with the marker in the head and other text around it, so the marker must be found
// inside ordinary markup.
std::string Page(const std::string& version) {
    return "<html><head>" + kMarker + version + "\"></head><body>What is new</body></html>";
}

// Bytes derived from each index, so equal sizes give equal content and the served digest matches
// the one computed in checks.
std::string Installer(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

// Lower-case hex digest through Qt, the form the vendor serves by default.
std::string Sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The updater script runs on its own. This polls every 10 ms for up to 2000 rounds, about 20
// seconds, and reports whether the file appeared.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 2000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

/// A vendor site: the version page, one update file and optionally its checksum file.
class CFakeVendor {
public:
    // The version the page announces; 7.13 against local 7.12 selects fileName below.
    std::string version = "7.13";
    std::string file = Installer(300000);
    std::string fileName = "Varnu_Studio_Update_7-13.exe";
    // Starts as the correct digest of file; cases reset or replace it.
    std::optional<std::string> checksum; // body of "<file>.sha256"; none: 404
    // Passed on as contentLength. -1 announces the real size, and a larger value makes the server
    // cut the body short.
    long long announcedLength = -1;
    // Any status other than 200 sends "missing" instead of the file.
    int fileStatus = 200;
    // The server handles one connection at a time, so blocking here holds back the whole transfer
    // until it returns.
    std::function<void()> beforeFile; // runs on the server thread before the file is sent

    explicit CFakeVendor(CTestHttpServer& server) : checksum(Sha256(file)) {
        // The responder captures this and reads every field per request, so tests can change the
        // vendor after construction. m_vendor is declared after m_server, so the server exists
        // when this runs.
        server.SetResponder([this](const TestHttpRequest& request) {
            TestHttpResponse response;
            if (request.path == "/studio-whats-new") {
                response.body = Page(version);
            } else if (request.path == "/downloads/" + fileName) {
                if (beforeFile)
                    beforeFile();
                response.status = fileStatus;
                response.body = fileStatus == 200 ? file : "missing";
                response.contentLength = announcedLength;
            } else if (request.path == "/downloads/" + fileName + ".sha256" && checksum) {
                response.body = *checksum;
            } else {
                response.status = 404;
            }
            return response;
        });
    }
};

class UpdateDownloadTest : public ::testing::Test {
protected:
    // Points the download at the local server and the temporary folder. A zero progress interval
    // puts no delay between reports.
    UpdateDownloadOptions Options() const {
        UpdateDownloadOptions options;
        options.endpoints = UpdateEndpoints::ForBaseUrl(m_server.Url(""));
        options.folder = m_folder.Path();
        options.progressInterval = std::chrono::milliseconds(0);
        return options;
    }
    // Every name in the download folder, used to check what a download leaves behind.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    CTempDir m_folder;
    CTestHttpServer m_server;
    CFakeVendor m_vendor{m_server};
};

// Covers each result code of FetchRemoteVersion: success in both modes, a redirect followed to the
// page, a page without the marker, a 404, a refused connection, and plain http to a remote host.
TEST_F(UpdateDownloadTest, VersionPageResultCodes) {
    CUpdateClient client;
    RemoteVersion version;
    EXPECT_EQ(client.FetchRemoteVersion(m_server.Url("/studio-whats-new"),
                                        CUpdateClient::FetchMode::Quick, version),
              UpdateResult::Success);
    EXPECT_EQ(version.majorVersion, 7);
    EXPECT_EQ(version.minorVersion, 13);

    m_server.SetResponder([&](const TestHttpRequest& request) {
        if (request.path == "/moved")
            return TestHttpResponse{302, "/studio-whats-new"};
        if (request.path == "/studio-whats-new")
            return TestHttpResponse{200, "", Page("8.0")};
        if (request.path == "/plain")
            return TestHttpResponse{200, "", "<html>no version here</html>"};
        return TestHttpResponse{404, ""};
    });
    // "/moved" answers 302 with a relative Location, and the client ends on the 8.0 page.
    EXPECT_EQ(client.FetchRemoteVersion(m_server.Url("/moved"), CUpdateClient::FetchMode::Normal,
                                        version),
              UpdateResult::Success);
    EXPECT_EQ(version.majorVersion, 8);
    EXPECT_EQ(version.minorVersion, 0);
    EXPECT_EQ(client.FetchRemoteVersion(m_server.Url("/plain"), CUpdateClient::FetchMode::Normal,
                                        version),
              UpdateResult::NoVersion);
    EXPECT_EQ(
        client.FetchRemoteVersion(m_server.Url("/gone"), CUpdateClient::FetchMode::Normal, version),
        UpdateResult::HttpError);

    // Nobody listens on a port that was just closed.
    std::string closedPort;
    {
        // The server is destroyed at the end of the block, closing its listener, so the URL names
        // a port nobody listens on.
        CTestHttpServer other;
        closedPort = other.Url("/studio-whats-new");
    }
    EXPECT_EQ(client.FetchRemoteVersion(closedPort, CUpdateClient::FetchMode::Quick, version),
              UpdateResult::ConnectFailed);
    // Unencrypted transfers go to the local machine only.
    EXPECT_EQ(client.FetchRemoteVersion("http://example.com/studio-whats-new",
                                        CUpdateClient::FetchMode::Quick, version),
              UpdateResult::TransferFailed);
}

// After success, the only file in the folder is the installer. It is byte-identical to the served
// file and has mode 0700 (owner only, executable); the checksum file is not kept.
TEST_F(UpdateDownloadTest, DownloadsIntoThePrivateFolderWithProgress) {
    std::vector<UpdateProgress> reports;
    CUpdateDownload download(Options());
    ASSERT_EQ(download.Run([&](const UpdateProgress& p) { reports.push_back(p); }),
              UpdateResult::Success);

    const std::string path = m_folder.Path() + "/Varnu_Studio_Update_7-13.exe";
    EXPECT_EQ(download.InstallerPath(), path);
    EXPECT_EQ(ReadWholeFile(path), m_vendor.file);
    EXPECT_EQ(ModeOf(path), 0700);
    EXPECT_EQ(Files(), std::vector<std::string>{"Varnu_Studio_Update_7-13.exe"});

    ASSERT_FALSE(reports.empty());
    // Between consecutive reports the fraction never decreases and the remaining bytes never grow.
    for (size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].fraction, reports[i - 1].fraction);
        EXPECT_LE(reports[i].bytesRemaining, reports[i - 1].bytesRemaining);
    }
    for (const UpdateProgress& p : reports) {
        // Fraction and remaining bytes describe the same state: with 300000 bytes and 75000 left,
        // the fraction is 0.75.
        EXPECT_NEAR(p.fraction, 1.0 - static_cast<double>(p.bytesRemaining) / m_vendor.file.size(),
                    1e-12);
        EXPECT_GE(p.elapsedMilliseconds, 0);
    }
}

// The digest may stand alone or begin a sha256sum-style "digest  name" line, in either letter
// case. A wrong digest, other text, an empty body or a missing file gives NotVerified, and the
// folder ends empty.
TEST_F(UpdateDownloadTest, ChecksumIsRequiredAndVerified) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> checksumFile;
        int expected;
    };
    const Case cases[] = {
        {"sha256sum line", [](const std::string& f) { return Sha256(f) + "  file.exe\n"; },
         UpdateResult::Success},
        {"upper case",
         [](const std::string& f) {
             return QByteArray::fromStdString(Sha256(f)).toUpper().toStdString();
         },
         UpdateResult::Success},
        {"other digest", [](const std::string& f) { return Sha256(f + "x"); },
         UpdateResult::NotVerified},
        {"not a digest", [](const std::string&) { return std::string("sorry"); },
         UpdateResult::NotVerified},
        {"empty", [](const std::string&) { return std::string(); }, UpdateResult::NotVerified},
        // No checksum file (404): nothing vouches for the installer, so it is never run.
        {"missing", nullptr, UpdateResult::NotVerified},
    };
    for (const Case& c : cases) {
        // Cleared first, so the "missing" case really gets a 404.
        m_vendor.checksum.reset();
        if (c.checksumFile)
            m_vendor.checksum = c.checksumFile(m_vendor.file);
        CUpdateDownload download(Options());
        EXPECT_EQ(download.Run({}), c.expected) << c.name;
        if (c.expected == UpdateResult::Success)
            EXPECT_EQ(Files(), std::vector<std::string>{"Varnu_Studio_Update_7-13.exe"}) << c.name;
        else
            EXPECT_TRUE(Files().empty()) << c.name;
    }
}

// A 404 gives HttpError, and announcing 400000 bytes for a 300000-byte body gives TransferFailed.
// In each case InstallerPath is empty and the folder is emptied, including the stale "old"
// installer.
TEST_F(UpdateDownloadTest, FailedDownloadLeavesNothingToRun) {
    // An installer left by an earlier download must not survive a failed one either.
    WriteWholeFile(m_folder.Path() + "/Varnu_Studio_Update_7-13.exe", "old");

    struct Case {
        const char* name;
        int status;
        long long announced;
        int expected;
    };
    const Case cases[] = {
        {"missing on the server", 404, -1, UpdateResult::HttpError},
        {"cut short", 200, 400000, UpdateResult::TransferFailed},
    };
    for (const Case& c : cases) {
        m_vendor.fileStatus = c.status;
        m_vendor.announcedLength = c.announced;
        CUpdateDownload download(Options());
        EXPECT_EQ(download.Run({}), c.expected) << c.name;
        EXPECT_TRUE(download.InstallerPath().empty()) << c.name;
        EXPECT_TRUE(Files().empty()) << c.name;
    }

    m_vendor.fileStatus = 200;
    m_vendor.announcedLength = -1;
    // An empty body is TransferFailed rather than NotVerified, even though checksum still holds
    // the earlier file's digest.
    m_vendor.file.clear();
    CUpdateDownload empty(Options());
    EXPECT_EQ(empty.Run({}), UpdateResult::TransferFailed);
    EXPECT_TRUE(Files().empty());
}

// The download is bounded in size (the announced length, and a maximum whatever the server
// says) and in total time; an endless or slow body ends with nothing to run.
TEST_F(UpdateDownloadTest, SizeAndTimeAreBounded) {
    struct Case {
        const char* name;
        int64_t maxBytes;
        long totalSeconds;
        long long announced;
        int delayMs;
        int expected;
    };
    // A 100000-byte maximum against the 300000-byte body is TooLarge whether or not the length is
    // announced, so the bound holds while reading. A 2500 ms stall against a 1 s total gives
    // TimedOut. A maximum of exactly 300000 still succeeds, so the bound includes the file's own
    // size.
    const Case cases[] = {
        {"larger than the maximum, announced", 100000, 60, -1, 0, UpdateResult::TooLarge},
        {"larger than the maximum, unannounced", 100000, 60, TestHttpResponse::kNoLength, 0,
         UpdateResult::TooLarge},
        {"too slow in total", int64_t(512) << 20, 1, -1, 2500, UpdateResult::TimedOut},
        {"within both", 300000, 60, -1, 0, UpdateResult::Success},
    };
    for (const Case& c : cases) {
        // The success case leaves an installer behind. Clearing first keeps each case's
        // empty-folder check about that case alone.
        for (const std::string& f : Files())
            fs::remove(m_folder.Path() + "/" + f);
        m_vendor.announcedLength = c.announced;
        // The delay is captured by value; the lambda runs on the server thread before the file is
        // sent.
        m_vendor.beforeFile = [delay = c.delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        };
        UpdateDownloadOptions options = Options();
        options.limits.maxBytes = c.maxBytes;
        options.limits.totalSeconds = c.totalSeconds;
        CUpdateDownload download(options);
        EXPECT_EQ(download.Run({}), c.expected) << c.name;
        if (c.expected != UpdateResult::Success)
            EXPECT_TRUE(Files().empty()) << c.name;
    }
    // The default maximum is sane for an installer.
    EXPECT_EQ(DownloadLimits().maxBytes, int64_t(512) << 20);
    EXPECT_GT(DownloadLimits().totalSeconds, 0);
}

// For local 7.12, a newer minor within major 7 gets the "Update" name and a newer major gets the
// full-program name. Major and minor are joined by a hyphen. An equal or older version yields an
// empty name.
TEST_F(UpdateDownloadTest, ChoosesTheFileByTheRemoteVersion) {
    const ProgramVersion local{7012, 7, 12};
    const struct {
        RemoteVersion remote;
        const char* name;
    } cases[] = {{{7, 13}, "Varnu_Studio_Update_7-13.exe"},
                 {{8, 0}, "Varnu_Studio_8-0.exe"},
                 {{10, 101}, "Varnu_Studio_10-101.exe"},
                 {{7, 12}, ""},
                 {{7, 11}, ""},
                 {{6, 99}, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CUpdateDownload::FileName(local, c.remote), c.name)
            << c.remote.majorVersion << "." << c.remote.minorVersion;

    // A page that names no newer version downloads nothing.
    m_vendor.version = "7.12";
    CUpdateDownload download(Options());
    EXPECT_EQ(download.Run({}), UpdateResult::NoNewerVersion);
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

/// The update dialog without widgets: records what it is told and pumps Poll like the UI
/// thread's event loop.
class CHeadlessDialog : public IUpdateDialogView {
public:
    // May be called from the download thread, so the flag is set under the mutex before Pump is
    // woken.
    void RequestPoll() override {
        std::lock_guard lock(m_mutex);
        m_pollRequested = true;
        m_wake.notify_all();
    }
    void ShowDownloading() override { m_downloadingShown = true; }
    void ShowProgress(double fraction, const std::string&, const std::string&) override {
        m_fractions.push_back(fraction);
    }
    // Storing the result is what ends Pump's loop.
    void CloseDialog(int result) override { m_result = result; }

    /// Runs the event loop until the dialog closes.
    int Pump(CUpdateDialogController& controller) {
        // Each round waits for a poll request, clears it, and drops the lock before calling Poll.
        // That way Poll can call RequestPoll without deadlocking on the non-recursive mutex. If no
        // poll is ever requested while no result is set, this blocks.
        while (!m_result) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_pollRequested; });
            m_pollRequested = false;
            lock.unlock();
            controller.Poll();
        }
        return *m_result;
    }

    std::optional<int> m_result;
    bool m_downloadingShown = false;
    std::vector<double> m_fractions;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pollRequested = false;
};

class UpdateDialogTest : public UpdateDownloadTest {
protected:
    // Writes an executable shell script that records its argument count and then each argument,
    // one per line. It writes a .tmp file and renames it, so WaitForFile never sees a half-written
    // record.
    void SetUp() override {
        WriteWholeFile(m_updater, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + m_record +
                                      ".tmp\"\nmv \"" + m_record + ".tmp\" \"" + m_record + "\"\n");
        // owner_all gives the owner read, write and execute permission, which launching the script
        // needs.
        fs::permissions(m_updater, fs::perms::owner_all);
    }
    // Local 7.12 is offered remote 7.13, with endpoints at the local server.
    UpdateOffer Offer() const {
        return {ProgramVersion{7012, 7, 12}, RemoteVersion{7, 13},
                UpdateEndpoints::ForBaseUrl(m_server.Url(""))};
    }

    CTempDir m_tools;
    std::string m_updater = m_tools.Path() + "/varnu-studio-updater";
    std::string m_record = m_tools.Path() + "/updater-arguments";
};

// UpdateNow shows the downloading state and starts the transfer at once. Pump then runs until the
// dialog closes with Success and the updater has been launched.
TEST_F(UpdateDialogTest, UpdateNowDownloadsAndStartsTheUpdater) {
    CHeadlessDialog view;
    CUpdateDialogController controller(Offer(), view, CUpdaterLauncher(m_updater), m_folder.Path());
    EXPECT_EQ(controller.InstalledVersionText(), "7.12");
    EXPECT_EQ(controller.AvailableVersionText(), "7.13");
    EXPECT_EQ(controller.WhatsNewUrl(), m_server.Url("/studio-whats-new"));

    controller.UpdateNow();
    EXPECT_TRUE(view.m_downloadingShown);
    EXPECT_TRUE(controller.IsDownloading());
    EXPECT_EQ(view.Pump(controller), UpdateResult::Success);
    EXPECT_TRUE(controller.UpdateInstalled());
    EXPECT_FALSE(controller.IsDownloading());

    const std::string installer = m_folder.Path() + "/Varnu_Studio_Update_7-13.exe";
    // ASSERT, so the record is only read once the script has written it.
    ASSERT_TRUE(WaitForFile(m_record));
    // The updater is told which process to wait for: this one.
    EXPECT_EQ(ReadWholeFile(m_record),
              "3\n--wait-pid\n" + std::to_string(::getpid()) + "\n" + installer + "\n");
    // The installer the updater was pointed at is the downloaded file, unchanged.
    EXPECT_EQ(ReadWholeFile(installer), m_vendor.file);
}

// A wrong digest closes the dialog with NotVerified. The folder ends empty and the script never
// writes its record.
TEST_F(UpdateDialogTest, FailedDownloadClosesWithItsCodeAndStartsNothing) {
    m_vendor.checksum = Sha256("something else");
    CHeadlessDialog view;
    CUpdateDialogController controller(Offer(), view, CUpdaterLauncher(m_updater), m_folder.Path());
    controller.UpdateNow();
    EXPECT_EQ(view.Pump(controller), UpdateResult::NotVerified);
    EXPECT_FALSE(controller.UpdateInstalled());
    EXPECT_TRUE(Files().empty());
    EXPECT_FALSE(fs::exists(m_record));
}

// A path with no program behind it yields UpdaterNotStarted and no installed update.
TEST_F(UpdateDialogTest, AnUpdaterThatCannotStartKeepsTheProgramOpen) {
    CHeadlessDialog view;
    CUpdateDialogController controller(Offer(), view, CUpdaterLauncher(m_tools.Path() + "/none"),
                                       m_folder.Path());
    controller.UpdateNow();
    EXPECT_EQ(view.Pump(controller), UpdateResult::UpdaterNotStarted);
    EXPECT_FALSE(controller.UpdateInstalled());
}

TEST_F(UpdateDialogTest, ClosingWhileDownloadingCancels) {
    // The file is held back until the user has asked to close, so the cancel always comes
    // during the transfer.
    std::promise<void> closed;
    // shared_future is copyable, which std::function needs for beforeFile; a plain future could
    // not be captured there.
    std::shared_future<void> closedFuture = closed.get_future().share();
    // 4 MiB, so the transfer is still running when the cancel arrives.
    m_vendor.file = Installer(4 * 1024 * 1024);
    m_vendor.beforeFile = [closedFuture] { closedFuture.wait(); };

    CHeadlessDialog view;
    CUpdateDialogController controller(Offer(), view, CUpdaterLauncher(m_updater), m_folder.Path());
    controller.UpdateNow();
    controller.RequestClose(); // the window's close button while downloading
    EXPECT_FALSE(view.m_result.has_value()) << "closing must wait for the download to end";
    controller.RemindLater(); // hidden while downloading: no effect
    EXPECT_FALSE(view.m_result.has_value());
    // Releases the server thread so the transfer proceeds and the download can end on the pending
    // cancel.
    closed.set_value();
    // Ends Cancelled, and the partial file is removed from the folder.
    EXPECT_EQ(view.Pump(controller), UpdateResult::Cancelled);
    EXPECT_FALSE(controller.UpdateInstalled());
    EXPECT_TRUE(Files().empty());
}

// Before any download, closing ends the dialog at once with Cancelled, and no request is made.
TEST_F(UpdateDialogTest, ClosingBeforeDownloadingIsRemindMeLater) {
    CHeadlessDialog view;
    CUpdateDialogController controller(Offer(), view, CUpdaterLauncher(m_updater), m_folder.Path());
    controller.RequestClose();
    EXPECT_EQ(view.m_result, UpdateResult::Cancelled);
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_EQ(CUpdateDialogController::DescriptionText(),
              "A new software update is available.\n\n"
              "- Click 'Update Now' to download and install the new software update.\n"
              "- Click What's New to read more about the recent changes in the software.\n\n"
              "Update now to stay current with the latest software improvements.");
}
} // namespace
