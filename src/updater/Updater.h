#pragma once
// The updater program's work: wait until the studio process named on its command line has ended,
// run the downloaded installer silently ("<installer> /SILENT /SP-") and wait for it, then start
// the studio again, with "/Updated" when the installer succeeded. Every failure is passed over; the
// studio is always started again. Programs are started from argument vectors, never through a
// shell, and an installer is only run from a file and folder that nobody else can change.
// Single-threaded.

#include <string>
#include <sys/types.h>

struct UpdaterOptions {
    /// The installer to run; empty: nothing is installed.
    std::string installerPath;
    /// The studio program to start at the end.
    std::string studioPath;
    /// The studio process to wait for, as given on the command line; 0: none.
    pid_t studioPid = 0;
};

class CUpdater {
public:
    static constexpr char kStudioName[] = "varnu-studio";
    static constexpr char kUpdatedArgument[] = "/Updated";

    explicit CUpdater(UpdaterOptions options) : m_options(std::move(options)) {}

    /// The whole run; returns the program's exit status (always 0: failures are passed over).
    int Run();

    static constexpr char kWaitOption[] = "--wait-pid";

    /// Waits without time limit until process `pid` has ended, whoever its parent is (the
    /// updater may be handed to another parent, or started through another program). False
    /// when there is no such process to wait for (0, 1, this process, or already gone).
    static bool WaitForProcess(pid_t pid);
    /// Reads "--wait-pid PID INSTALLER..." (the whole remaining argument text is the installer
    /// path; a path with blanks given unquoted arrives as several arguments). Without the
    /// option every argument is the installer path and nothing is waited for.
    static UpdaterOptions ParseArguments(int argc, const char* const* argv);
    /// True for a regular file (not a link) owned by this user and not writable by others, in a
    /// folder owned by this user and not writable by others.
    static bool IsTrustedInstaller(const std::string& path);
    /// Runs `path` with "/SILENT" and "/SP-" and waits for it. Its exit code, or -1 when it could
    /// not be run or did not exit normally.
    static int RunInstaller(const std::string& path);
    /// Starts the studio (with "/Updated" when `updated`) without waiting; true when started.
    static bool StartStudio(const std::string& studioPath, bool updated);
    /// The folder of the running executable + "/varnu-studio" ("" when unknown).
    static std::string DefaultStudioPath();

private:
    UpdaterOptions m_options;
};
