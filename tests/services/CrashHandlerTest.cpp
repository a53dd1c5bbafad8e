// Crash reports: each test forks a child that installs the crash handler and then really
// crashes (bad pointer, abort, division by zero, illegal instruction, bus error, stack
// overflow, a crash on another thread); the parent checks how the child died and the files it
// left. The crashing functions are extern "C" and the binary exports its symbols, so the
// backtrace must name them.

#include "services/CrashHandler.h"
#include "services/CrashReport.h"
#include "services/SettingsStore.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" {
__attribute__((noinline)) void VarnuTestWriteBadPointer() {
    volatile uintptr_t address = 0x18;
    *reinterpret_cast<volatile int*>(address) = 1;
}
// Kept as a frame of its own instead of a jump into abort().
__attribute__((noinline, optimize("no-optimize-sibling-calls"))) void VarnuTestAbort() {
    std::abort();
}
__attribute__((noinline)) void VarnuTestDivideByZero() {
    volatile int dividend = 1;
    volatile int zero = 0;
    volatile int result = dividend / zero;
    (void)result;
}
__attribute__((noinline)) void VarnuTestIllegalInstruction() {
    __builtin_trap();
}
__attribute__((noinline)) void VarnuTestBusError() {
    // Touching a page of a mapping beyond the end of its (empty) file.
    FILE* file = std::tmpfile();
    void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, ::fileno(file), 0);
    volatile char c = *static_cast<volatile char*>(page);
    (void)c;
}
volatile int g_recursionLimit = 1 << 30; // far beyond any stack
__attribute__((noinline)) int VarnuTestRecurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return depth < g_recursionLimit ? VarnuTestRecurse(depth + 1) + frame[0] : 0;
}
__attribute__((noinline)) void VarnuTestStackOverflow() {
    VarnuTestRecurse(0);
}
__attribute__((noinline)) void VarnuTestCrashOnWorkerThread() {
    std::thread worker(VarnuTestWriteBadPointer);
    worker.join();
}
}

namespace {
struct CrashCase {
    const char* name;
    void (*crash)();
    int signalNumber;
    const char* function; // expected in the backtrace
};

class CrashHandlerTest : public ::testing::Test {
protected:
    /// Forks a child that installs the handler with `options`, runs `body` and exits with 0 if
    /// it returns. Returns the child's wait status.
    static int RunChild(const CrashHandlerOptions& options, void (*body)()) {
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            if (!CCrashHandler::Install(options))
                ::_exit(90);
            body();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    /// Waits (up to a generous limit) for a file written by another process.
    static bool WaitForFile(const std::string& path) {
        for (int i = 0; i < 2000 && !fs::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(path);
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempDir m_dir;
    std::string m_folder = m_dir.Path() + "/Crash Report";
    void SetUp() override { fs::create_directory(m_folder); }
};

class CrashKindsTest : public CrashHandlerTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashKindsTest, LeavesTheThreeFilesAndEndsByTheSameSignal) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer takes the fault signals for its own reports in this build.
    GTEST_SKIP() << "fault signals belong to AddressSanitizer here";
#endif
    const CrashCase& crash = GetParam();
    const int status = RunChild({m_folder, ""}, crash.crash);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), crash.signalNumber);

    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 3u);
    const std::string report = files[0];
    EXPECT_TRUE(report.starts_with("CrashReport_") && report.ends_with(".dmp")) << report;
    const std::string digits = report.substr(12, report.size() - 16);
    EXPECT_FALSE(digits.empty());
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << report;
    EXPECT_EQ(files[1], "lastcrash.info");
    EXPECT_EQ(files[2], "version.info");

    EXPECT_EQ(ReadWholeFile(m_folder + "/lastcrash.info"), m_folder + "/" + report);
    EXPECT_EQ(ReadWholeFile(m_folder + "/version.info"), "7.12");

    const std::string text = ReadWholeFile(m_folder + "/" + report);
    EXPECT_NE(text.find("Version: 7.12\n"), std::string::npos);
    EXPECT_NE(text.find("Signal: " + std::to_string(crash.signalNumber) + " (" +
                        CCrashReport::SignalName(crash.signalNumber) + ")"),
              std::string::npos)
        << text.substr(0, 400);
    EXPECT_NE(text.find("\nRegisters:\n"), std::string::npos);
#if defined(__x86_64__)
    EXPECT_NE(text.find("  rip 0x"), std::string::npos);
#endif
    const size_t backtrace = text.find("\nBacktrace:\n  #0 0x");
    const size_t stack = text.find("\nStack:\n");
    const size_t map = text.find("\nMemory map:\n");
    ASSERT_NE(backtrace, std::string::npos);
    ASSERT_NE(stack, std::string::npos);
    ASSERT_NE(map, std::string::npos);
    EXPECT_LT(backtrace, stack);
    EXPECT_LT(stack, map);
    EXPECT_NE(text.substr(backtrace, stack - backtrace).find(crash.function), std::string::npos)
        << text.substr(backtrace, stack - backtrace);
    EXPECT_NE(text.find("[stack]", map), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashKindsTest,
    ::testing::Values(
        CrashCase{"BadPointer", VarnuTestWriteBadPointer, SIGSEGV, "VarnuTestWriteBadPointer"},
        CrashCase{"Abort", VarnuTestAbort, SIGABRT, "VarnuTestAbort"},
        CrashCase{"DivideByZero", VarnuTestDivideByZero, SIGFPE, "VarnuTestDivideByZero"},
        CrashCase{"IllegalInstruction", VarnuTestIllegalInstruction, SIGILL,
                  "VarnuTestIllegalInstruction"},
        CrashCase{"BusError", VarnuTestBusError, SIGBUS, "VarnuTestBusError"},
        CrashCase{"StackOverflow", VarnuTestStackOverflow, SIGSEGV, "VarnuTestRecurse"},
        CrashCase{"WorkerThread", VarnuTestCrashOnWorkerThread, SIGSEGV,
                  "VarnuTestWriteBadPointer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrashHandlerTest, ReportNamesTheFaultAddressAndTheCrashingThread) {
    ASSERT_TRUE(WIFSIGNALED(RunChild({m_folder, ""}, VarnuTestCrashOnWorkerThread)));
    const std::string last = ReadWholeFile(m_folder + "/lastcrash.info");
    const std::string text = ReadWholeFile(last);
    EXPECT_NE(text.find("address 0x0000000000000018\n"), std::string::npos);
    // The worker thread, not the main thread, crashed.
    const size_t process = text.find("Process: ");
    const size_t thread = text.find("Thread: ");
    ASSERT_NE(process, std::string::npos);
    ASSERT_NE(thread, std::string::npos);
    EXPECT_NE(std::stol(text.substr(process + 9)), std::stol(text.substr(thread + 8)));
}

TEST_F(CrashHandlerTest, NotifierIsStartedWithoutArgumentsAfterTheFilesAreWritten) {
    const std::string marker = m_dir.Path() + "/notified";
    const std::string notifier = m_dir.Path() + "/notifier";
    // Records its argument count and whether the report was already there.
    WriteWholeFile(notifier, "#!/bin/sh\nif [ -s \"" + m_folder +
                                 "/lastcrash.info\" ]; then w=written; else w=missing; fi\n"
                                 "echo \"$# $w\" > \"" +
                                 marker + ".tmp\"\nmv \"" + marker + ".tmp\" \"" + marker + "\"\n");
    fs::permissions(notifier, fs::perms::owner_all);

    const int status = RunChild({m_folder, notifier}, VarnuTestAbort);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
    ASSERT_TRUE(WaitForFile(marker));
    EXPECT_EQ(ReadWholeFile(marker), "0 written\n");
}

TEST_F(CrashHandlerTest, ReleasedWatcherWritesNothingAndSignalsKeepTheirDefault) {
    // A normal end: nothing written, the child exits normally.
    int status = RunChild({m_folder, ""}, [] { CCrashHandler::ReleaseWatcher(); });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(Files().empty());

    // A crash after the release (say, in a static destructor) still ends the process.
    status = RunChild({m_folder, ""}, [] {
        CCrashHandler::ReleaseWatcher();
        VarnuTestAbort();
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
    EXPECT_TRUE(Files().empty());
}

TEST_F(CrashHandlerTest, InstallRefusesAFolderThatCannotBeUsed) {
    const int status = RunChild({m_dir.Path() + "/missing", ""}, [] {});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 90);
    // A symbolic link in place of the folder is not followed.
    fs::create_directory_symlink(m_folder, m_dir.Path() + "/link");
    const int linked = RunChild({m_dir.Path() + "/link", ""}, [] {});
    EXPECT_TRUE(WIFEXITED(linked) && WEXITSTATUS(linked) == 90);
}

TEST_F(CrashHandlerTest, NotifierSettingMustNameAnExecutableByAbsolutePath) {
    CScopedEnv home("VARNU_HOME", m_dir.Path().c_str());
    const std::string program = m_dir.Path() + "/notifier";
    const std::string plain = m_dir.Path() + "/plain";
    WriteWholeFile(program, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    WriteWholeFile(plain, "text");
    const CSettingsStore settings(m_dir.Path() + "/user.ini", m_dir.Path() + "/machine.ini");

    const struct {
        std::string value;
        std::string expected;
    } cases[] = {{program, program}, {"notifier", ""}, {plain, ""}, {m_dir.Path() + "/nope", ""}};
    for (const auto& c : cases) {
        settings.WriteString(CCrashHandler::kNotifierSetting, c.value);
        const CrashHandlerOptions options = CCrashHandler::OptionsFromSettings(settings);
        EXPECT_EQ(options.notifierPath, c.expected) << c.value;
        EXPECT_EQ(options.folder,
                  m_dir.Path() + "/.local/state/Keltrona/VARNU Studio/Crash Report");
    }
}
} // namespace
