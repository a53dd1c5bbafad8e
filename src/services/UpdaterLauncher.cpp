/*
 * Finds the updater beside the running executable and spawns it without waiting, passing this
 * process's id and the installer path.
 */
#include "services/UpdaterLauncher.h"

#include <climits>
#include <csignal>
#include <spawn.h>
#include <string>
#include <unistd.h>

extern char** environ;

CUpdaterLauncher::CUpdaterLauncher(std::string updaterPath)
    : m_updaterPath(updaterPath.empty() ? DefaultUpdaterPath() : std::move(updaterPath)) {}

std::string CUpdaterLauncher::DefaultUpdaterPath() {
    char exe[PATH_MAX];
    // /proc/self/exe is the Linux link to the running executable; readlink adds no terminator, so
    // the returned length n bounds the string.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    std::string path(exe, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // Keeps the trailing slash: "/opt/app/bin/studio" becomes "/opt/app/bin/" plus the updater
    // name.
    return path.substr(0, slash + 1) + kUpdaterName;
}

bool CUpdaterLauncher::Start(const std::string& installerPath) const {
    // posix_spawn does not search PATH, so only an absolute updater path is tried.
    if (m_updaterPath.empty() || m_updaterPath.front() != '/' || installerPath.empty())
        return false;
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0)
        return false;
    // The updater outlives this program: its own process group, and none of the signal
    // blocking of the thread that starts it.
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    // argv needs mutable char pointers, so the strings are copied into locals that live until
    // posix_spawn returns.
    std::string updater = m_updaterPath;
    std::string waitOption = kWaitOption;
    std::string pid = std::to_string(::getpid());
    std::string installer = installerPath;
    char* argv[] = {updater.data(), waitOption.data(), pid.data(), installer.data(), nullptr};
    pid_t child;
    // The child is never waited for; environ passes this program's environment on unchanged.
    const int error = ::posix_spawn(&child, updater.c_str(), nullptr, &attributes, argv, environ);
    ::posix_spawnattr_destroy(&attributes);
    return error == 0;
}
