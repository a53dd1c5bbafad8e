#pragma once
// Crash reports. Install() puts a handler on SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS and
// starts a watcher thread that waits for a crash. The handler only records the signal, the
// registers and the backtrace, wakes the watcher and waits for it; the watcher writes the crash
// files (see CCrashReport) and starts the optional notifier program. The handler then hands the
// signal on to the action that was in place before (normally the default: the process ends,
// with a core dump where the system keeps them). At a normal program end ReleaseWatcher() lets
// the watcher return without doing anything.
//
// Install and ReleaseWatcher: the main thread, once each, early at start-up and at the very end.

#include <string>

class CSettingsStore;

struct CrashHandlerOptions {
    /// The crash folder (must exist); see CAppFolders::CrashReports().
    std::string folder;
    /// Absolute path of a program started after a crash has been written, without arguments;
    /// empty for none.
    std::string notifierPath;
};

class CCrashHandler {
public:
    /// Value name of the notifier program in the user's settings.
    static constexpr char kNotifierSetting[] = "CrashNotifier";

    /// The crash folder of the program and the notifier named by the "CrashNotifier" setting
    /// (ignored unless it is an absolute path to an executable file).
    static CrashHandlerOptions OptionsFromSettings(const CSettingsStore& settings);

    /// Starts the watcher thread and installs the signal handlers (with an alternate signal
    /// stack for the calling thread, so that a stack overflow is reported too). False, with
    /// nothing installed, when the folder cannot be used or the handler is already installed.
    static bool Install(const CrashHandlerOptions& options);

    /// Wakes the watcher without a crash so that it returns, and waits for it. Signals that
    /// arrive afterwards take their previous action directly.
    static void ReleaseWatcher();

    static bool IsInstalled();
};
