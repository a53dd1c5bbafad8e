// The update check's decisions against the local HTTP server: what is shown, opened or started
// for each remote version in the automatic and the manual check, the "/Updated" launch, a host
// that is not configured, and the pure pieces (version page parsing, endpoints, progress texts).

#include "services/UpdateChecker.h"
#include "services/UpdateProgressText.h"

#include "model/MessageBox.h"
#include "services/SettingsStore.h"

#include "TestHome.h"
#include "TestHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// The text a version page must contain just before "major.minor". Pages here are built as kMarker
// + version + a closing quote.
const std::string kMarker = CUpdateClient::kVersionMarker;

// Keeps every message request in the order shown and answers each one with m_answer.
class CRecordingMessageBox : public IMessageBox {
public:
    int Show(const MessageRequest& request) override {
        m_shown.push_back(request);
        return m_answer;
    }
    std::vector<MessageRequest> m_shown;
    // Defaults to No, so a question such as opening the download page is declined unless a test
    // sets MB_Yes.
    int m_answer = MB_No;
};

/// The user interface as the check sees it. The update dialog is answered with a fixed result,
/// or with the real dialog logic pressing "Update now".
class CFakeUpdateUi : public IUpdateUi {
public:
    // Counted rather than flagged, so a test can tell one call from several. Only the automatic
    // check is expected to call it.
    void HideSplash() override { ++m_splashHidden; }
    void ShowStatusMessage(const std::string& text) override { m_status.push_back(text); }
    void OpenUrl(const std::string& url) override { m_opened.push_back(url); }
    int RunUpdateDialog(const UpdateOffer& offer) override {
        m_offers.push_back(offer);
        return m_dialogResult;
    }
    void LogEvent(const std::string& message) override { m_events.push_back(message); }

    // Defaults to Cancelled, which keeps the program open. Cases that reach the dialog without
    // setting a result behave as if the user dismissed it.
    int m_dialogResult = UpdateResult::Cancelled;
    int m_splashHidden = 0;
    std::vector<std::string> m_status, m_opened, m_events;
    std::vector<UpdateOffer> m_offers;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    // The responder captures this and reads m_page and m_pageStatus when each request arrives. A
    // test may therefore change them after SetUp, and the next check sees the new page. Any other
    // path gets a 404 whose body is the default "ok".
    void SetUp() override {
        // The message box is installed globally. TearDown removes it again, so nothing shown after
        // the test reaches the destroyed recorder.
        SetMessageBox(&m_messages);
        m_server.SetResponder([this](const TestHttpRequest& request) {
            if (request.path == "/studio-whats-new")
                return TestHttpResponse{m_pageStatus, "", m_page};
            return TestHttpResponse{404, ""};
        });
    }
    void TearDown() override { SetMessageBox(nullptr); }

    // Each call builds a fresh checker against the local server's base URL with local major 7,
    // minor 12. The remote versions in the cases are compared against that.
    CUpdateChecker Checker() {
        return CUpdateChecker(UpdateEndpoints::ForBaseUrl(m_server.Url("")), m_ui,
                              ProgramVersion{7012, 7, 12});
    }
    // Only headlines are compared, which still checks how many messages appeared and in which
    // order.
    std::vector<std::string> Headlines() const {
        std::vector<std::string> headlines;
        for (const MessageRequest& m : m_messages.m_shown)
            headlines.push_back(m.headline);
        return headlines;
    }

    CRecordingMessageBox m_messages;
    CFakeUpdateUi m_ui;
    CTestHttpServer m_server;
    // By default the page names the local version itself, so a check finds no newer version.
    std::string m_page = "<html>" + kMarker + "7.12\"></html>";
    int m_pageStatus = 200;
};

// Settings read from an empty home give no host. Both checks then return false without a request
// or a message, yet the automatic one still hides the splash once.
TEST_F(UpdateCheckTest, WithoutAHostNothingIsAskedOrShown) {
    CTempDir home;
    CScopedEnv env("VARNU_HOME", home.Path().c_str());
    const CSettingsStore settings(home.Path() + "/user.ini", home.Path() + "/machine.ini");
    const UpdateEndpoints endpoints = UpdateEndpoints::FromSettings(settings);
    EXPECT_FALSE(endpoints.IsConfigured());

    CUpdateChecker checker(endpoints, m_ui);
    // The return value says whether the program should close, as
    // DialogResultDecidesWhetherTheProgramCloses shows; false keeps it open.
    EXPECT_FALSE(checker.CheckAutomatic(false));
    EXPECT_FALSE(checker.CheckManual());
    EXPECT_TRUE(m_messages.m_shown.empty());
    EXPECT_TRUE(m_ui.m_status.empty());
    EXPECT_TRUE(m_ui.m_offers.empty());
    EXPECT_EQ(m_ui.m_splashHidden, 1); // the automatic check still ends the splash screen
    EXPECT_TRUE(m_server.Requests().empty());
}

// Only a host name with an optional port is accepted. A path or query, user information, a
// fragment or an empty value leaves every URL empty. An accepted host yields https URLs for the
// version page, the download folder and the download page.
TEST_F(UpdateCheckTest, HostSettingMustBeAPlainHost) {
    CTempDir home;
    const CSettingsStore settings(home.Path() + "/user.ini", home.Path() + "/machine.ini");
    const struct {
        const char* host;
        const char* versionPage; // "" when not configured
    } cases[] = {{"updates.example.com", "https://updates.example.com/studio-whats-new"},
                 {"updates.example.com:8443", "https://updates.example.com:8443/studio-whats-new"},
                 {"", ""},
                 {"evil.example/x?", ""},
                 {"user@updates.example.com", ""},
                 {"updates.example.com#x", ""}};
    for (const auto& c : cases) {
        settings.WriteString(UpdateEndpoints::kHostSetting, c.host);
        const UpdateEndpoints endpoints = UpdateEndpoints::FromSettings(settings);
        EXPECT_EQ(endpoints.versionPageUrl, c.versionPage) << c.host;
        // Configured exactly when the expected version page URL is non-empty.
        EXPECT_EQ(endpoints.IsConfigured(), *c.versionPage != '\0') << c.host;
        if (endpoints.IsConfigured()) {
            EXPECT_EQ(endpoints.DownloadUrl("Varnu_Studio_Update_7-13.exe"),
                      "https://" + std::string(c.host) + "/downloads/Varnu_Studio_Update_7-13.exe");
            EXPECT_EQ(endpoints.downloadPageUrl, "https://" + std::string(c.host) + "/studio-try");
        }
    }
}

TEST_F(UpdateCheckTest, LaunchAfterAnUpdateOnlyReportsSuccess) {
    // Only the exact, case-sensitive "/Updated" counts, and only as the sole argument after the
    // program name; after a document argument it does not.
    EXPECT_TRUE(CUpdateChecker::IsUpdatedLaunch({"varnu-studio", "/Updated"}));
    EXPECT_FALSE(CUpdateChecker::IsUpdatedLaunch({"varnu-studio", "/updated"}));
    EXPECT_FALSE(CUpdateChecker::IsUpdatedLaunch({"varnu-studio", "a.vsx", "/Updated"}));
    EXPECT_FALSE(CUpdateChecker::IsUpdatedLaunch({"varnu-studio"}));

    // Passing true shows the success text both as a message and as a status line and hides the
    // splash. It never asks the server for a version.
    EXPECT_FALSE(Checker().CheckAutomatic(true));
    EXPECT_EQ(Headlines(),
              std::vector<std::string>{"Your Varnu Studio software was successfully updated."});
    EXPECT_EQ(m_messages.m_shown[0].caption, "Software Update");
    EXPECT_EQ(m_ui.m_status,
              std::vector<std::string>{"Your Varnu Studio software was successfully updated."});
    EXPECT_EQ(m_ui.m_splashHidden, 1);
    EXPECT_TRUE(m_server.Requests().empty());
}

// For local 7.12: an equal or older remote gets the "no updates" headline in the manual check
// only. A new major (8.0) shows the major headline in both checks and no dialog. A newer minor
// (7.13) opens the update dialog with no message. Nothing is opened, because the message box
// answers No and the dialog answers Cancelled.
TEST_F(UpdateCheckTest, RemoteVersionDecidesWhatHappens) {
    const std::string none = "There are no updates available at this time.";
    const std::string major = "A new major software update is available!";
    const struct {
        const char* remote;
        bool automatic;
        std::vector<std::string> headlines;
        bool dialog;
    } cases[] = {
        {"7.12", false, {none}, false}, {"7.12", true, {}, false},
        {"7.11", false, {none}, false}, {"6.40", true, {}, false},
        {"8.0", false, {major}, false}, {"8.0", true, {major}, false},
        {"7.13", false, {}, true},      {"7.13", true, {}, true},
    };
    for (const auto& c : cases) {
        m_messages.m_shown.clear();
        // Recordings are reset between cases, so each case's counts start at zero.
        m_ui = CFakeUpdateUi();
        // The responder reads m_page per request, so this page is the one served to the checker
        // built next.
        m_page = "<html>" + kMarker + c.remote + "\"></html>";
        CUpdateChecker checker = Checker();
        EXPECT_FALSE(c.automatic ? checker.CheckAutomatic(false) : checker.CheckManual())
            << c.remote;
        EXPECT_EQ(Headlines(), c.headlines) << c.remote << (c.automatic ? " automatic" : "");
        EXPECT_EQ(m_ui.m_offers.size(), c.dialog ? 1u : 0u) << c.remote;
        EXPECT_TRUE(m_ui.m_opened.empty()) << c.remote;
        EXPECT_EQ(m_ui.m_splashHidden, c.automatic ? 1 : 0) << c.remote;
    }
    // After the loop m_ui holds only the last case ("7.13", automatic). Its single offer carries
    // remote 7.13 and local minor 12.
    ASSERT_EQ(m_ui.m_offers.size(), 1u);
    EXPECT_EQ(m_ui.m_offers[0].remote.majorVersion, 7);
    EXPECT_EQ(m_ui.m_offers[0].remote.minorVersion, 13);
    EXPECT_EQ(m_ui.m_offers[0].local.minorVersion, 12);
}

// Answering Yes to the major-version question opens the download page on the same base URL instead
// of offering the update dialog, and nothing is downloaded.
TEST_F(UpdateCheckTest, NewMajorVersionOffersTheDownloadPage) {
    m_page = "<html>" + kMarker + "8.0\"></html>";
    m_messages.m_answer = MB_Yes;
    EXPECT_FALSE(Checker().CheckManual());
    ASSERT_EQ(m_messages.m_shown.size(), 1u);
    const MessageRequest& question = m_messages.m_shown[0];
    EXPECT_EQ(question.caption, "Software Update");
    EXPECT_EQ(question.text, "Please download the new software from the Varnu website.\n\n"
                             "Would you like to open the download page?");
    EXPECT_EQ(question.buttons, MB_Yes | MB_No);
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(m_ui.m_opened, std::vector<std::string>{m_server.Url("/studio-try")});
    EXPECT_TRUE(m_ui.m_offers.empty());
    // Nothing but the version page was asked for: no download.
    for (const TestHttpRequest& request : m_server.Requests())
        EXPECT_EQ(request.path, "/studio-whats-new");
}

// In both checks, a page without the marker and a 500 status each end in the same failure text,
// which differs only in its numeric code. That text appears both as a message and as a status
// line.
TEST_F(UpdateCheckTest, FailuresAreReportedWithTheirCode) {
    const struct {
        const char* name;
        std::string page;
        int status;
        int code;
    } cases[] = {{"no version on the page", "<html>soon</html>", 200, UpdateResult::NoVersion},
                 {"server error", "", 500, UpdateResult::HttpError}};
    for (bool automatic : {false, true}) {
        for (const auto& c : cases) {
            m_messages.m_shown.clear();
            m_ui = CFakeUpdateUi();
            m_page = c.page;
            m_pageStatus = c.status;
            CUpdateChecker checker = Checker();
            EXPECT_FALSE(automatic ? checker.CheckAutomatic(false) : checker.CheckManual());
            const std::string text = "Automatic software update failed to connect to the Varnu "
                                     "server (error " +
                                     std::to_string(c.code) + ").";
            EXPECT_EQ(Headlines(), std::vector<std::string>{text}) << c.name;
            EXPECT_EQ(m_ui.m_status, std::vector<std::string>{text}) << c.name;
            EXPECT_TRUE(m_ui.m_offers.empty()) << c.name;
        }
    }
}

// A 7.13 page always reaches the dialog, and the dialog's result decides the return value. Only
// Success closes the program, and only the automatic check then logs the restart event. Cancelled
// is silent, NoNewerVersion is reported by the manual check only, and the failures show their own
// texts in either check.
TEST_F(UpdateCheckTest, DialogResultDecidesWhetherTheProgramCloses) {
    m_page = "<html>" + kMarker + "7.13\"></html>";
    const struct {
        int dialogResult;
        bool automatic;
        bool close;
        std::vector<std::string> headlines;
        std::vector<std::string> events;
    } cases[] = {
        {UpdateResult::Success, true, true, {}, {CUpdateChecker::kRestartEvent}},
        {UpdateResult::Success, false, true, {}, {}},
        {UpdateResult::Cancelled, false, false, {}, {}},
        {UpdateResult::NoNewerVersion,
         false,
         false,
         {"There are no updates available at this time."},
         {}},
        {UpdateResult::NoNewerVersion, true, false, {}, {}},
        {UpdateResult::TransferFailed, true, false, {CUpdateChecker::FailureText(4)}, {}},
        // The updater did not start: the program stays open and says so.
        {UpdateResult::UpdaterNotStarted,
         false,
         false,
         {"The updater program could not be started (error 14)."},
         {}},
        {UpdateResult::NotVerified,
         true,
         false,
         {"The downloaded software update could not be verified (error 12)."},
         {}},
    };
    for (const auto& c : cases) {
        m_messages.m_shown.clear();
        m_ui = CFakeUpdateUi();
        m_ui.m_dialogResult = c.dialogResult;
        CUpdateChecker checker = Checker();
        EXPECT_EQ(c.automatic ? checker.CheckAutomatic(false) : checker.CheckManual(), c.close)
            << c.dialogResult;
        EXPECT_EQ(Headlines(), c.headlines) << c.dialogResult;
        EXPECT_EQ(m_ui.m_events, c.events) << c.dialogResult;
    }
    EXPECT_EQ(std::string(CUpdateChecker::kRestartEvent),
              "New version is available - restarting the program.");
}

// The parser accepts a space before either number, a plus sign, and trailing text after the minor
// number ("14beta" reads as 14). It rejects a missing minor, a comma, a letter prefix, a major of
// 99999999999, nothing after the marker, other meta text and an empty body.
TEST(UpdateVersionPageTest, ReadsTwoNumbersAfterTheMarker) {
    const struct {
        std::string body;
        int result;
        int majorVersion;
        int minorVersion;
    } cases[] = {
        {"<head>" + kMarker + "7.13\"></head>", UpdateResult::Success, 7, 13},
        {kMarker + "8.0", UpdateResult::Success, 8, 0},
        {kMarker + " 7. 14beta", UpdateResult::Success, 7, 14},
        {kMarker + "+7.15", UpdateResult::Success, 7, 15},
        {kMarker + "7\">", UpdateResult::NoVersion, 0, 0},
        {kMarker + "7,13", UpdateResult::NoVersion, 0, 0},
        {kMarker + "v7.13", UpdateResult::NoVersion, 0, 0},
        {kMarker + "99999999999.1", UpdateResult::NoVersion, 0, 0},
        {kMarker, UpdateResult::NoVersion, 0, 0},
        {"<meta name=\"softwareversion\" content=\"7.13\"", UpdateResult::NoVersion, 0, 0},
        {"", UpdateResult::NoVersion, 0, 0},
    };
    // Pins the marker's length, so any change to its text fails here first.
    EXPECT_EQ(kMarker.size(), 38u);
    for (const auto& c : cases) {
        RemoteVersion version;
        EXPECT_EQ(CUpdateClient::ParseVersionPage(c.body, version), c.result) << c.body;
        if (c.result == UpdateResult::Success) {
            EXPECT_EQ(version.majorVersion, c.majorVersion) << c.body;
            EXPECT_EQ(version.minorVersion, c.minorVersion) << c.body;
        }
    }
}

// Up to exactly 1048576 bytes the text is empty. Above that, whole megabytes are shown up to
// 1024MB. Only above 1073741824 bytes does it switch to gigabytes with one decimal: 1610612736 is
// 1.5 times 1073741824 and gives "1.5GB".
TEST(UpdateProgressTextTest, SizeRemaining) {
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {{0, ""},
                 {1048576, ""},
                 {1048577, "1MB"},
                 {10 * 1048576 + 1, "10MB"},
                 {1073741824, "1024MB"},
                 {1073741825, "1.0GB"},
                 {1610612736, "1.5GB"}};
    for (const auto& c : cases)
        EXPECT_EQ(SizeRemainingText(c.bytes), c.text) << c.bytes;
}

// The arguments are the fraction done and the elapsed milliseconds. With hours, the seconds are
// dropped: 3725 s is 1 h 2 min 5 s and shows as "1 hour, 2 minutes ". Minutes carry a trailing
// space, and 1 takes the singular.
TEST(UpdateProgressTextTest, TimeRemaining) {
    // With half done, the remaining seconds equal the elapsed ones.
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{3725, "1 hour, 2 minutes "},
                 {3601, "1 hour"},
                 {7325, "2 hours, 2 minutes "},
                 {3660, "1 hour, 1 minute "},
                 {125, "2 minutes "},
                 {65, "1 minute , 5 seconds"},
                 {60, "1 minute "},
                 {45, "45 seconds"},
                 {1, "1 second"},
                 {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DownloadTimeRemainingText(0.5, c.seconds * 1000), c.text) << c.seconds;
    // 10 s for a quarter means 40 s in total, so 30 seconds remain.
    EXPECT_EQ(DownloadTimeRemainingText(0.25, 10000), "30 seconds");
    // Nothing is shown without elapsed time, with nothing done, or once everything is done.
    EXPECT_EQ(DownloadTimeRemainingText(0.5, 0), "");
    EXPECT_EQ(DownloadTimeRemainingText(0.0, 5000), "");
    EXPECT_EQ(DownloadTimeRemainingText(1.0, 5000), "");
    // A tiny fraction makes the estimate enormous, yet it still yields text rather than an empty
    // string.
    EXPECT_FALSE(DownloadTimeRemainingText(1e-12, 5000).empty());
}
} // namespace
