#include "services/CrashHandler.h"

#include "services/AppFolders.h"
#include "services/CrashReport.h"
#include "services/SettingsStore.h"
#include "services/Version.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
// The crashing thread waits this long for the watcher; a watcher stuck on a lock that the
// crashed thread held must not keep a dead program alive forever.
constexpr int kWatcherWaitMs = 30000;
constexpr size_t kAltStackSize = 64 * 1024;

// Process-wide crash state: set up once by Install and never freed.
sem_t g_crashSemaphore;
std::atomic<int> g_crashFlag{0};
std::atomic<int> g_handlingThread{0}; // thread id of the first crashing thread
std::atomic<bool> g_installed{false};
std::atomic<bool> g_watcherRunning{false};
pthread_t g_watcher;
std::atomic<pid_t> g_watcherThreadId{0};
int g_donePipe[2] = {-1, -1}; // the watcher closes the write end when it is done
CrashRecord g_record;
CCrashReport g_report;
struct sigaction g_previous[kSignalCount];
char g_notifierPath[PATH_MAX] = {};
char* g_notifierArgv[2] = {g_notifierPath, nullptr};
posix_spawnattr_t g_notifierAttributes;
alignas(16) char g_altStack[kAltStackSize];

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

pid_t CurrentThreadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

int SignalIndex(int signalNumber) {
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signalNumber)
            return i;
    return -1;
}

/// Puts back the action that was in place before Install and sends the signal again; it is
/// delivered as soon as the handler returns (a fault also repeats by itself).
void PassOn(int signalNumber) {
    const int index = SignalIndex(signalNumber);
    if (index >= 0)
        ::sigaction(signalNumber, &g_previous[index], nullptr);
    ::raise(signalNumber);
}

void WaitForWatcher() {
    pollfd p{g_donePipe[0], POLLIN, 0};
    int left = kWatcherWaitMs;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (left > 0) {
        if (::poll(&p, 1, left) >= 0 || errno != EINTR)
            return;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        left = kWatcherWaitMs - static_cast<int>((now.tv_sec - start.tv_sec) * 1000 +
                                                 (now.tv_nsec - start.tv_nsec) / 1000000);
    }
}

void OnCrashSignal(int signalNumber, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const pid_t self = CurrentThreadId();
    int expected = 0;
    if (!g_watcherRunning.load() || self == g_watcherThreadId.load()) {
        // No watcher any more, or the watcher itself crashed: nothing more can be written.
        PassOn(signalNumber);
        errno = savedErrno;
        return;
    }
    if (!g_handlingThread.compare_exchange_strong(expected, self)) {
        // Another thread is already being reported: let that report finish first. The same
        // thread crashing again inside the handler goes straight on.
        if (expected != self)
            WaitForWatcher();
        PassOn(signalNumber);
        errno = savedErrno;
        return;
    }

    g_record.signalNumber = signalNumber;
    g_record.signalCode = info ? info->si_code : 0;
    g_record.faultAddress = info ? info->si_addr : nullptr;
    g_record.processId = ::getpid();
    g_record.threadId = self;
    if (context) {
        std::memcpy(&g_record.context, context, sizeof(ucontext_t));
        g_record.hasContext = true;
    }
    g_record.frameCount = ::backtrace(g_record.frames, CrashRecord::kMaxFrames);

    g_crashFlag.store(1);
    ::sem_post(&g_crashSemaphore);
    WaitForWatcher();
    PassOn(signalNumber);
    errno = savedErrno;
}

void StartNotifier() {
    if (g_notifierPath[0] == '\0')
        return;
    pid_t child;
    ::posix_spawn(&child, g_notifierPath, nullptr, &g_notifierAttributes, g_notifierArgv, environ);
}

void* WatcherMain(void*) {
    while (::sem_wait(&g_crashSemaphore) != 0 && errno == EINTR) {
    }
    if (g_crashFlag.load() == 0)
        return nullptr;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    g_report.Write(g_record, static_cast<int64_t>(now.tv_sec));
    StartNotifier();
    ::close(g_donePipe[1]);
    return nullptr;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool PrepareNotifier(const std::string& path) {
    g_notifierPath[0] = '\0';
    ::posix_spawnattr_init(&g_notifierAttributes);
    if (path.empty())
        return true;
    if (!IsExecutableFile(path) || path.size() >= sizeof g_notifierPath)
        return false;
    std::memcpy(g_notifierPath, path.c_str(), path.size() + 1);
    // The notifier starts with no blocked signals, default crash actions and its own process
    // group, so that it outlives the program that is ending.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signalNumber : kSignals)
        sigaddset(&defaults, signalNumber);
    ::posix_spawnattr_setsigmask(&g_notifierAttributes, &none);
    ::posix_spawnattr_setsigdefault(&g_notifierAttributes, &defaults);
    ::posix_spawnattr_setpgroup(&g_notifierAttributes, 0);
    ::posix_spawnattr_setflags(&g_notifierAttributes, POSIX_SPAWN_SETSIGMASK |
                                                          POSIX_SPAWN_SETSIGDEF |
                                                          POSIX_SPAWN_SETPGROUP);
    return true;
}

void* WatcherEntry(void* argument) {
    g_watcherThreadId.store(CurrentThreadId());
    return WatcherMain(argument);
}
} // namespace

CrashHandlerOptions CCrashHandler::OptionsFromSettings(const CSettingsStore& settings) {
    CrashHandlerOptions options;
    options.folder = CAppFolders::CrashReports();
    std::string notifier;
    if (settings.ReadString(kNotifierSetting, notifier) && IsExecutableFile(notifier))
        options.notifierPath = notifier;
    return options;
}

bool CCrashHandler::Install(const CrashHandlerOptions& options) {
    if (g_installed.load())
        return false;
    if (!g_report.Prepare(options.folder, VersionText()) || !PrepareNotifier(options.notifierPath))
        return false;
    if (::pipe2(g_donePipe, O_CLOEXEC) != 0)
        return false;
    if (::sem_init(&g_crashSemaphore, 0, 0) != 0) {
        ::close(g_donePipe[0]);
        ::close(g_donePipe[1]);
        return false;
    }
    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    // The watcher takes no asynchronous signals; those belong to the program's other threads.
    sigset_t all, old;
    sigfillset(&all);
    for (int signalNumber : kSignals)
        sigdelset(&all, signalNumber);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    g_watcherRunning.store(true);
    const int created = ::pthread_create(&g_watcher, nullptr, WatcherEntry, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (created != 0) {
        g_watcherRunning.store(false);
        ::sem_destroy(&g_crashSemaphore);
        ::close(g_donePipe[0]);
        ::close(g_donePipe[1]);
        return false;
    }

    stack_t altStack{};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof g_altStack;
    ::sigaltstack(&altStack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed.store(true);
    return true;
}

void CCrashHandler::ReleaseWatcher() {
    if (!g_watcherRunning.exchange(false))
        return;
    ::sem_post(&g_crashSemaphore);
    ::pthread_join(g_watcher, nullptr);
}

bool CCrashHandler::IsInstalled() {
    return g_installed.load();
}
