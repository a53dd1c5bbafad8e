/*
 * Waits for a given process to exit, runs an installer whose path passes ownership checks, then
 * starts the studio again. The studio gets an extra argument when the installer exited with status
 * 0. ParseArguments reads an optional wait option with a pid and joins the remaining arguments
 * into the installer path. Run uses these options in that fixed order. Children are started with
 * posix_spawn and an empty signal mask, and only the installer is waited for.
 */
#include "updater/Updater.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
constexpr int kProcessPollMs = 200;

/// Starts `argv[0]` with the given arguments; the child's pid, or -1.
pid_t Spawn(std::vector<std::string> arguments) {
    // argv points into the strings of the by-value `arguments`, which live until Spawn returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0)
        return -1;
    sigset_t none;
    // The child starts with an empty signal mask instead of inheriting this process's blocked
    // signals.
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    // posix_spawn does no PATH search, so argv[0] must be a path to the program.
    const int error = ::posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return error == 0 ? child : -1;
}

bool NotWritableByOthers(const struct stat& st) {
    // The file must be owned by the effective user and carry no group or other write bits.
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace

int CUpdater::Run() {
    WaitForProcess(m_options.studioPid);
    int exitCode = -1;
    // Without an installer path, or when the checks fail, exitCode stays -1 and the studio starts
    // without the updated argument.
    if (!m_options.installerPath.empty() && IsTrustedInstaller(m_options.installerPath))
        exitCode = RunInstaller(m_options.installerPath);
    StartStudio(m_options.studioPath, exitCode == 0);
    // Run reports 0 whatever the installer or the restart did.
    return 0;
}

bool CUpdater::WaitForProcess(pid_t pid) {
    // Pids 0 and 1 and this process's own pid are refused, since waiting on itself would never
    // end.
    if (pid <= 1 || pid == ::getpid())
        return false;
    // A pidfd becomes readable when the process exits. poll with timeout -1 blocks until then and
    // retries when a signal interrupts it.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        ::close(pidfd);
        return true;
    }
    // ESRCH from pidfd_open means the process is already gone. Other errors fall back to polling
    // with kill.
    if (errno == ESRCH)
        return false;
    // Without process descriptors: ask until the process is gone.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    // Any result other than ESRCH, including EPERM, counts as still running. poll with no
    // descriptors serves as a 200 ms sleep.
    while (::kill(pid, 0) == 0 || errno != ESRCH)
        ::poll(nullptr, 0, kProcessPollMs);
    return true;
}

UpdaterOptions CUpdater::ParseArguments(int argc, const char* const* argv) {
    UpdaterOptions options;
    int first = 1;
    // For argv {program, kWaitOption, "1234", "/opt/a", "b"}, the pid is 1234 and the installer
    // path is "/opt/a b".
    if (argc >= 3 && std::string(argv[1]) == kWaitOption) {
        const std::string text = argv[2];
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
        // Text that is not a whole number above 1 leaves studioPid unset, but the two option words
        // are still skipped.
        if (error == std::errc() && end == text.data() + text.size() && pid > 1)
            options.studioPid = pid;
        first = 3;
    }
    for (int i = first; i < argc; ++i) {
        if (i > first)
            options.installerPath += ' ';
        options.installerPath += argv[i];
    }
    return options;
}

bool CUpdater::IsTrustedInstaller(const std::string& path) {
    if (path.empty() || path.front() != '/')
        return false;
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || !NotWritableByOthers(file))
        return false;
    // The folder is everything before the last slash; for "/setup", rfind gives 0, raised to 1, so
    // the folder is "/".
    const std::string folder = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
    struct stat dir {};
    return ::lstat(folder.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode) && NotWritableByOthers(dir);
}

int CUpdater::RunInstaller(const std::string& path) {
    const pid_t child = Spawn({path, "/SILENT", "/SP-"});
    if (child < 0)
        return -1;
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    // A failed wait or a child ended by a signal yields -1, which Run treats as not updated.
    if (waited != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool CUpdater::StartStudio(const std::string& studioPath, bool updated) {
    if (studioPath.empty())
        return false;
    if (updated)
        return Spawn({studioPath, kUpdatedArgument}) > 0;
    return Spawn({studioPath}) > 0;
}

std::string CUpdater::DefaultStudioPath() {
    char exe[PATH_MAX];
    // readlink does not add a terminator, so only the returned n bytes are used. The buffer keeps
    // one byte spare.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    const std::string path(exe, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    // The studio is expected beside this executable, in the same directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + kStudioName;
}
