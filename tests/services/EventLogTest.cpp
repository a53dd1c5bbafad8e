// Event log: line format and usage clock with a fake clock, and the uploader against a local
// HTTP server (TestHttpServer) that records each request. Uploads are triggered by Stop (one
// final upload) or by a short interval; the server's responder acts while a request is open.

#include "services/EventLog.h"

#include "services/HttpClient.h"
#include "services/SettingsStore.h"

#include "TestHome.h"
#include "TestHttpServer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {
// Starting reading of the fake clock; tests move m_now forward from it, and every expected log
// line begins with the clock value at the moment the event was logged.
constexpr int64_t kT0 = 1700000000;

// Fixture: a temporary folder for the log file, an atomic fake clock the log reads through
// Options, and a local HTTP server. Declaration order matters, because m_path is built from m_dir
// and m_url from m_server.
class EventLogTest : public ::testing::Test {
protected:
    // The defaults are an empty endpoint and a one-hour interval, so no timed upload fires during
    // a test and only Stop can send anything.
    EventLogOptions Options(const std::string& endpoint = "",
                            std::chrono::milliseconds interval = 1h) {
        EventLogOptions options;
        options.logPath = m_path;
        options.endpointUrl = endpoint;
        options.uploadInterval = interval;
        // The lambda reads m_now on every call, so a test's assignment to m_now is seen by the log
        // at once; the atomic lets another thread read it while the test writes it.
        options.clock = [this] { return m_now.load(); };
        return options;
    }
    // Reads the clock when called, so it must be called while m_now still holds the time at which
    // the event was logged.
    std::string Line(const std::string& message) const {
        return std::to_string(m_now.load()) + "|install|user|" + message + "\n";
    }
    /// Polls until the log file holds `expected` (the uploader rewrites it after answering).
    bool WaitForFile(const std::string& expected) const {
        // Up to 500 tries 10 ms apart, roughly five seconds, before giving up.
        for (int i = 0; i < 500; ++i) {
            if (ReadWholeFile(m_path) == expected)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    CTempDir m_dir;
    std::string m_path = m_dir.Path() + "/Varnu.log";
    std::atomic<int64_t> m_now{kT0};
    CTestHttpServer m_server;
    // Points at the fixture's own server, so uploads from logs built with m_url are recorded in
    // m_server.
    std::string m_url = m_server.Url(CEventLog::kEndpointPath);
};

// The message is printf-formatted; the second event, at kT0 + 61 with empty identities, shows that
// empty fields still keep their separators ("|||").
TEST_F(EventLogTest, LinesAreTimeIdentitiesAndFormattedMessage) {
    CEventLog log(Options());
    ASSERT_TRUE(log.Start());
    EXPECT_TRUE(log.LogEvent("install", "user", "Exported %d files to %s", 3, "/tmp/out"));
    m_now = kT0 + 61;
    EXPECT_TRUE(log.LogEvent("", "", "%s", CEventLog::kUpdateRestartMessage));
    log.Stop();
    EXPECT_EQ(ReadWholeFile(m_path),
              "1700000000|install|user|Exported 3 files to /tmp/out\n"
              "1700000061|||New version is available - restarting the program.\n");
    // The log file must be readable and writable only by its owner.
    EXPECT_EQ(ModeOf(m_path), 0600);
}

// Each message is length - 1 'x's plus "7", exactly `length` characters. For example, 2048 gives
// 2047 x's and "7", so the cases sit on both sides of 2048.
TEST_F(EventLogTest, MessagesLongerThanTheFormatBufferAreWrittenWhole) {
    CEventLog log(Options());
    ASSERT_TRUE(log.Start());
    for (size_t length : {2046u, 2047u, 2048u, 5000u}) {
        const std::string text(length - 1, 'x');
        EXPECT_TRUE(log.LogEvent("install", "user", "%s%d", text.c_str(), 7));
        EXPECT_EQ(ReadWholeFile(m_path), Line(text + "7")) << length;
        // Emptied between rounds so each read holds one line. This relies on the log writing at
        // the end of the file, so the next event starts at offset 0.
        std::filesystem::resize_file(m_path, 0);
    }
}

TEST_F(EventLogTest, LineBreaksAndSeparatorsCannotSplitAnEvent) {
    CEventLog log(Options());
    ASSERT_TRUE(log.Start());
    EXPECT_TRUE(log.LogEvent("in|stall", "us\ner", "one\r\ntwo|three"));
    // '\r' and '\n' each become a space, so "one\r\ntwo" keeps two spaces. '|' becomes a space in
    // the identity fields but stays in the message, the last field.
    EXPECT_EQ(ReadWholeFile(m_path), "1700000000|in stall|us er|one  two|three\n");
}

// The missing folder is not created: Start fails, LogEvent then reports false, and Stop must still
// be callable afterwards.
TEST_F(EventLogTest, AnUnwritableLogDropsEventsQuietly) {
    EventLogOptions options = Options();
    options.logPath = m_dir.Path() + "/missing/folder/Varnu.log";
    CEventLog log(options);
    EXPECT_FALSE(log.Start());
    EXPECT_FALSE(log.LogEvent("a", "b", "lost"));
    log.Stop();
}

// Without options the log path comes from the home in VARNU_HOME, under its .local/share tree.
TEST_F(EventLogTest, DefaultLogLivesInTheSharedDataFolder) {
    CTempDir home;
    CScopedEnv env("VARNU_HOME", home.Path().c_str());
    CEventLog log;
    ASSERT_TRUE(log.Start());
    EXPECT_EQ(log.LogPath(), home.Path() + "/.local/share/Keltrona/VARNU Studio/Varnu.log");
    EXPECT_TRUE(log.LogEvent("a", "b", "%s", "hello"));
    EXPECT_NE(ReadWholeFile(log.LogPath()).find("|a|b|hello\n"), std::string::npos);
}

// Total is active plus idle, minutes are never folded into hours, and seconds always take two
// digits. For example, 59 + 1 gives "1:00" and 7209 gives "120:09".
TEST(UsageText, WholeMinutesAndTwoDigitSeconds) {
    struct Case {
        int64_t active, idle;
        const char* text;
    };
    const Case cases[] = {
        {65, 5, "1:10 (Active 1:05, Idle 0:05)"},
        {0, 0, "0:00 (Active 0:00, Idle 0:00)"},
        {600, 61, "11:01 (Active 10:00, Idle 1:01)"},
        {7209, 0, "120:09 (Active 120:09, Idle 0:00)"}, // no hours field
        {59, 1, "1:00 (Active 0:59, Idle 0:01)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CEventLog::FormatUsageText(c.active, c.idle), c.text);
}

// Trace: active from kT0 to +65 (65 s), idle to +70 (5 s), giving 1:10.
TEST_F(EventLogTest, UsageClockCountsActiveAndIdleIntervals) {
    CEventLog log(Options());
    log.Start();
    m_now = kT0 + 65;
    log.SetActive(false);
    m_now = kT0 + 70;
    EXPECT_EQ(log.UsageText(), "1:10 (Active 1:05, Idle 0:05)");
    // Asking again counts nothing twice.
    EXPECT_EQ(log.UsageText(), "1:10 (Active 1:05, Idle 0:05)");
    log.SetActive(true);
    m_now = kT0 + 80;
    // The log never reads +80. At +75 the active span since +70 adds 5 s: active 70 s (1:10),
    // total 75 s (1:15).
    m_now = kT0 + 75; // a clock set back adds nothing
    EXPECT_EQ(log.ProgramCloseMessage(), "Program close - <b><font color='red'>UsageTime</font>"
                                         "</b>=1:15 (Active 1:10, Idle 0:05)");
    // A restart clears the counters.
    log.Start();
    // After the restart at +75 the state counts as active: two seconds later, 2 s active and
    // nothing idle.
    m_now = kT0 + 77;
    EXPECT_EQ(log.UsageText(), "0:02 (Active 0:02, Idle 0:00)");
}

// The messages carry HTML, quotes, '&', '=', '+', '%' and non-ASCII text. The single upload at
// Stop must carry the whole file as one "payload" field, then leave the file empty.
TEST_F(EventLogTest, UploadSendsTheFileAsOneFormFieldAndEmptiesIt) {
    CEventLog log(Options(m_url));
    ASSERT_TRUE(log.Start());
    ASSERT_TRUE(log.IsUploaderRunning());
    log.LogEvent("install", "user", "%s", "Program start -<b><font color='red'>A</font></b>=\"1\"");
    log.LogEvent("install", "user", "a&b=c+d %% 100%% ünïcode ~._-");
    const std::string content = ReadWholeFile(m_path);
    log.Stop();

    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TestHttpRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, CEventLog::kEndpointPath);
    EXPECT_EQ(request.headers.at("content-type"), "application/x-www-form-urlencoded");
    ASSERT_EQ(request.body.rfind("payload=", 0), 0u);
    const std::string encoded = request.body.substr(8);
    // The earliest of these characters in the body must be a '%'. If none appears, both finds give
    // npos.
    EXPECT_EQ(encoded.find_first_of("&=+ \n\"<>'%|"), encoded.find('%'))
        << "only percent escapes may carry special characters: " << encoded;
    EXPECT_EQ(FormDecode(encoded), content);
    EXPECT_EQ(ReadWholeFile(m_path), "");
}

TEST_F(EventLogTest, AnEventWrittenDuringAnUploadStaysInTheFile) {
    CEventLog log(Options(m_url));
    ASSERT_TRUE(log.Start());
    log.LogEvent("install", "user", "before");
    // The responder runs while the request is open, so "during" is appended after the body was
    // read. Only the bytes that were sent may be cut from the file.
    m_server.SetResponder([&](const TestHttpRequest&) {
        log.LogEvent("install", "user", "during");
        return TestHttpResponse{};
    });
    log.Stop();
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(FormDecode(m_server.Requests()[0].body), "payload=" + Line("before"));
    EXPECT_EQ(ReadWholeFile(m_path), Line("during"));
}

// Both a server error and a not-found count as failures. One shared server, one request per log at
// Stop, hence two requests in all.
TEST_F(EventLogTest, AFailedUploadLeavesTheFileUntouched) {
    for (int status : {500, 404}) {
        CEventLog log(Options(m_url));
        ASSERT_TRUE(log.Start());
        log.LogEvent("install", "user", "kept %d", status);
        const std::string before = ReadWholeFile(m_path);
        m_server.SetResponder([status](const TestHttpRequest&) {
            return TestHttpResponse{status, ""};
        });
        log.Stop();
        EXPECT_EQ(ReadWholeFile(m_path), before) << status;
    }
    EXPECT_EQ(m_server.Requests().size(), 2u);
}

// With a 30 ms interval the first event is sent and the file emptied. The 100 ms sleep spans
// several rounds with an empty file, and the total of exactly two requests shows those rounds sent
// nothing.
TEST_F(EventLogTest, UploadsRepeatEveryIntervalAndSkipAnEmptyFile) {
    CEventLog log(Options(m_url, 30ms));
    ASSERT_TRUE(log.Start());
    log.LogEvent("install", "user", "first");
    ASSERT_TRUE(m_server.WaitForRequests(1, 5s));
    ASSERT_TRUE(WaitForFile(""));
    std::this_thread::sleep_for(100ms); // a few empty rounds
    log.LogEvent("install", "user", "second");
    ASSERT_TRUE(m_server.WaitForRequests(2, 5s));
    ASSERT_TRUE(WaitForFile(""));
    log.Stop();

    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(FormDecode(requests[0].body), "payload=" + Line("first"));
    EXPECT_EQ(FormDecode(requests[1].body), "payload=" + Line("second"));
}

TEST_F(EventLogTest, RedirectsAreFollowedWithTheBody) {
    // A redirected POST that arrived as a bodiless GET must not count as delivered.
    for (int status : {301, 302, 303, 307, 308}) {
        CTestHttpServer server;
        // Only "/moved" is answered with 200; the endpoint path gets the redirect status along
        // with "/moved". Delivery must then end with the same POST body repeated at "/moved".
        server.SetResponder([status](const TestHttpRequest& request) {
            return request.path == "/moved" ? TestHttpResponse{200, ""}
                                            : TestHttpResponse{status, "/moved"};
        });
        CEventLog log(Options(server.Url(CEventLog::kEndpointPath)));
        ASSERT_TRUE(log.Start());
        log.LogEvent("install", "user", "moved on");
        log.Stop();
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u) << status;
        EXPECT_EQ(requests[1].path, "/moved");
        EXPECT_EQ(requests[1].method, "POST") << status;
        EXPECT_EQ(requests[1].body, requests[0].body) << status;
        EXPECT_EQ(ReadWholeFile(m_path), "") << status;
    }
}

// 999-character lines go in by hundreds until the file passes kMaxUploadBytes by 200000 bytes. The
// one upload at Stop must send a prefix of whole lines.
TEST_F(EventLogTest, ALargeBacklogIsSentInWholeLinesAcrossUploads) {
    CEventLog log(Options(m_url));
    ASSERT_TRUE(log.Start());
    const std::string text(999, 'x');
    while (ReadWholeFile(m_path).size() < CEventLog::kMaxUploadBytes + 200000)
        for (int i = 0; i < 100; ++i)
            log.LogEvent("install", "user", "%s", text.c_str());
    const std::string content = ReadWholeFile(m_path);
    log.Stop();

    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string sent = FormDecode(requests[0].body).substr(8);
    EXPECT_LE(sent.size(), CEventLog::kMaxUploadBytes);
    // The prefix falls short of the limit by less than one line, so at most one more line could
    // have fitted; the remainder stays in the file.
    EXPECT_GT(sent.size(), CEventLog::kMaxUploadBytes - Line(text).size());
    EXPECT_EQ(sent.back(), '\n');
    EXPECT_EQ(content.compare(0, sent.size(), sent), 0);
    EXPECT_EQ(ReadWholeFile(m_path), content.substr(sent.size()));
}

// An empty endpoint, plain http to a non-loopback host, a non-http scheme and malformed text all
// leave the uploader stopped.
TEST_F(EventLogTest, WithoutAnEndpointNothingIsSent) {
    for (const std::string& endpoint :
         {std::string(), std::string("http://192.0.2.1/varnu_subscription745/logEvent.php"),
          std::string("ftp://127.0.0.1/x"), std::string("not a url")}) {
        CEventLog log(Options(endpoint, 10ms));
        ASSERT_TRUE(log.Start());
        EXPECT_FALSE(log.IsUploaderRunning()) << endpoint;
        log.LogEvent("install", "user", "stays");
        std::this_thread::sleep_for(50ms);
        log.Stop();
    }
    EXPECT_EQ(m_server.Requests().size(), 0u);
    // The clock never moves and all four logs append to the same file, so four identical lines
    // remain.
    EXPECT_EQ(ReadWholeFile(m_path), Line("stays") + Line("stays") + Line("stays") + Line("stays"));
}

TEST(EventLogEndpoint, OnlyEncryptedOrLoopbackUrlsAreAccepted) {
    EXPECT_TRUE(CHttpClient::IsAcceptableUrl(
        "https://events.example.com/varnu_subscription745/logEvent.php"));
    EXPECT_TRUE(CHttpClient::IsAcceptableUrl("http://127.0.0.1:8080/x"));
    EXPECT_TRUE(CHttpClient::IsAcceptableUrl("http://localhost/x"));
    EXPECT_TRUE(CHttpClient::IsAcceptableUrl("http://[::1]:9/x"));
    EXPECT_FALSE(CHttpClient::IsAcceptableUrl("http://events.example.com/x"));
    EXPECT_FALSE(CHttpClient::IsAcceptableUrl("file:///etc/passwd"));
    EXPECT_FALSE(CHttpClient::IsAcceptableUrl("https:///nohost"));
    EXPECT_FALSE(CHttpClient::IsAcceptableUrl(""));
}

// With no host setting there is no endpoint. A host, with or without a port, becomes an https URL
// with the fixed path, while a path, a query, a user part or a space yields "".
TEST(EventLogEndpoint, ComesFromTheHostSetting) {
    CTempDir dir;
    CSettingsStore settings(dir.Path() + "/user.ini", dir.Path() + "/machine.ini");
    EXPECT_EQ(CEventLog::EndpointFromSettings(settings), "");
    struct Case {
        const char* host;
        const char* url;
    };
    const Case cases[] = {
        {"events.example.com", "https://events.example.com/varnu_subscription745/logEvent.php"},
        {"events.example.com:8443",
         "https://events.example.com:8443/varnu_subscription745/logEvent.php"},
        {"", ""},
        {"evil.example.com/other?", ""},
        {"user@events.example.com", ""},
        {"two words", ""},
    };
    for (const Case& c : cases) {
        settings.WriteString(SettingNames::EventLogHost, c.host);
        EXPECT_EQ(CEventLog::EndpointFromSettings(settings), c.url) << c.host;
    }
}
} // namespace
