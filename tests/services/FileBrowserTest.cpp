// Showing a file in the file browser, against a private dbus-daemon started for this test
// program (the session bus address points at it before any test runs). A fake
// org.freedesktop.FileManager1, served from its own thread, records the calls it receives.

#include "services/FileBrowser.h"

#include "TestHome.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// Returns the first PATH entry holding an executable `name`, or an empty string when none does.
// For example, PATH "/a:/b" tries "/a/name" and then "/b/name".
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // Without PATH, the two usual system folders are searched instead.
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The `<=` lets the entry after the last colon be tried: its `find` gives npos, so `end`
    // becomes the string's size.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Set only by CPrivateBus::SetUp once the daemon's socket exists. Every test checks it in SetUp
// before it touches D-Bus.
std::string g_busAddress; // empty when no dbus-daemon could be started

struct RecordedCall {
    QString member;
    QVariantList arguments;
};

// Answers every call on the object path with an empty reply and records its member and arguments.
// Calls arrive on the service thread while the test reads them from the main thread, so both sides
// take `m_mutex`.
class CFakeFileManager : public QDBusVirtualObject {
public:
    // Offers no introspection data, so callers get no interface description and must call methods
    // by name.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back({message.member(), message.arguments()});
        }
        // The reply answers the call at once, so a caller that waits for one is not held until its
        // timeout.
        connection.send(message.createReply());
        return true;
    }
    std::vector<RecordedCall> Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::vector<RecordedCall> m_calls;
};

/// Serves the fake file manager on the private bus from a thread with its own event loop.
class CFakeFileManagerService {
public:
    // Starts the thread and moves the object to it before registering, so incoming calls are
    // handled on that thread. The named connection "fake-fm" is separate from the session
    // connection used by the code under test, so its calls really cross the private bus.
    CFakeFileManagerService() {
        m_thread.start();
        m_object.moveToThread(&m_thread);
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(g_busAddress), "fake-fm"));
        // Both the object path and the well-known name are needed before callers can find the
        // fake.
        m_registered = m_bus->registerVirtualObject("/org/freedesktop/FileManager1", &m_object) &&
                       m_bus->registerService("org.freedesktop.FileManager1");
    }
    // Unregisters and drops the connection before stopping the thread, so no call is delivered to
    // the object after its thread's event loop has ended.
    ~CFakeFileManagerService() {
        m_bus->unregisterService("org.freedesktop.FileManager1");
        m_bus->unregisterObject("/org/freedesktop/FileManager1");
        m_bus.reset();
        QDBusConnection::disconnectFromBus("fake-fm");
        m_thread.quit();
        m_thread.wait();
    }
    bool Registered() const { return m_registered; }
    std::vector<RecordedCall> Calls() { return m_object.Calls(); }

private:
    QThread m_thread;
    CFakeFileManager m_object;
    std::unique_ptr<QDBusConnection> m_bus;
    bool m_registered = false;
};

// SetUp skips every test when no private bus was started. TearDown clears the folder opener, so
// each test starts with none.
class FileBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (g_busAddress.empty())
            GTEST_SKIP() << "dbus-daemon is not available";
    }
    void TearDown() override { SetFolderOpener({}); }
};

// One ShowItems call carries the file as a one-element URI list plus an empty string. In the path,
// the space becomes %20 and '#' becomes %23. The folder opener is not used while the file manager
// answers.
TEST_F(FileBrowserTest, ShowItemsGetsTheFileUri) {
    CFakeFileManagerService service;
    ASSERT_TRUE(service.Registered());
    bool openerCalled = false;
    SetFolderOpener([&](const std::string&) { return openerCalled = true; });

    EXPECT_TRUE(ShowInFileBrowser("/home/user/VARNU Studio/Export", "Calm #1.mp3"));
    const auto calls = service.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].member, "ShowItems");
    ASSERT_EQ(calls[0].arguments.size(), 2);
    EXPECT_EQ(calls[0].arguments[0].toStringList(),
              QStringList{"file:///home/user/VARNU%20Studio/Export/Calm%20%231.mp3"});
    EXPECT_EQ(calls[0].arguments[1].toString(), "");
    EXPECT_FALSE(openerCalled);
}

// Nothing owns the file manager's name here, and the bus config has no service folders to start
// one. Without an opener the call fails. With an opener, the result is whatever the opener
// returns, and the opener gets the folder, not the file.
TEST_F(FileBrowserTest, WithoutAFileManagerTheFolderOpenerTakesOver) {
    EXPECT_FALSE(ShowInFileBrowser("/home/user/Export", "a.wav"));

    std::string opened;
    SetFolderOpener([&](const std::string& folder) {
        opened = folder;
        return true;
    });
    EXPECT_TRUE(ShowInFileBrowser("/home/user/Export", "a.wav"));
    EXPECT_EQ(opened, "/home/user/Export");

    SetFolderOpener([](const std::string&) { return false; });
    EXPECT_FALSE(ShowInFileBrowser("/home/user/Export", "a.wav"));
}

/// Starts a private session bus before the tests and stops it afterwards.
class CPrivateBus : public ::testing::Environment {
public:
    // Writes a bus config into a temporary folder, then forks and execs dbus-daemon. It waits for
    // the daemon's socket, and only then publishes the address in DBUS_SESSION_BUS_ADDRESS and
    // `g_busAddress`. Any failure returns early and leaves `g_busAddress` empty.
    void SetUp() override {
        const std::string socket = m_dir.Path() + "/bus";
        const std::string address = "unix:path=" + socket;
        // No service folders: nothing on this bus can start a real file manager.
        const std::string config = m_dir.Path() + "/bus.conf";
        WriteWholeFile(config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                               "Configuration 1.0//EN\"\n"
                               " \"http://www.freedesktop.org/standards/dbus/1.0/"
                               "busconfig.dtd\">\n"
                               "<busconfig><type>session</type><listen>" +
                                   address +
                                   "</listen><policy context=\"default\">"
                                   "<allow send_destination=\"*\"/><allow eavesdrop=\"true\"/>"
                                   "<allow own=\"*\"/>"
                                   "</policy></busconfig>\n");
        const std::string configArg = "--config-file=" + config;
        // argv is built before the fork, so the child only uses data that is already prepared.
        const char* argv[] = {"dbus-daemon", configArg.c_str(), "--nofork", "--nopidfile", nullptr};
        // The daemon dies with this process, even when a test run is killed, and keeps quiet.
        const std::string daemon = FindProgram("dbus-daemon");
        // With O_CLOEXEC, the descriptor itself closes at exec. Only the dup2 copies on stdout and
        // stderr reach the daemon.
        const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (daemon.empty() || devNull < 0)
            return;
        // Read before the fork: if the parent dies before prctl takes effect, no death signal
        // comes. The child sees a different parent and exits instead.
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            ::execv(daemon.c_str(), const_cast<char**>(argv));
            ::_exit(127);
        }
        ::close(devNull);
        // A failed fork keeps `m_pid` at 0, so TearDown has nothing to kill.
        if (m_pid < 0) {
            m_pid = 0;
            return;
        }
        // Polls up to 500 × 10 ms, about 5 s, for the daemon to create its socket.
        for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the socket never appears, the address stays unset and all tests skip. A daemon that
        // is still running is stopped in TearDown.
        if (!std::filesystem::exists(socket))
            return;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        g_busAddress = address;
    }
    // SIGTERM, then waitpid, which reaps the child so no zombie is left.
    void TearDown() override {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    CTempDir m_dir;
    // 0 means no child was started.
    pid_t m_pid = 0;
};
} // namespace

// The QCoreApplication exists before any test runs, for Qt D-Bus. The environment's SetUp runs
// before the first test, so the session bus address is already set when any code first connects.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new CPrivateBus);
    return RUN_ALL_TESTS();
}
