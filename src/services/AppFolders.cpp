/*
 * Resolves the folders the application reads and writes. The installation folder is taken from the
 * environment, then the local machine settings, then the executable's location, then the compiled
 * default. User document folders are created with mode 0755 and shared data with 0700. Temporary
 * and crash report folders are returned only after checks that leave them owned by this user and
 * private, and they come back empty when those checks fail.
 */
#include "services/AppFolders.h"

#include "model/LibraryPaths.h"
#include "services/SettingsStore.h"
#include "services/XdgPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
using namespace XdgPaths;

constexpr char kVendorFolder[] = "/Keltrona/VARNU Studio";

/// Creates every missing component of `path` with `mode`; true when it ends up a directory.
bool MakePath(const std::string& path, mode_t mode) {
    if (path.empty())
        return false;
    // Each prefix up to a slash is created in turn, so "/a/b" makes "/a" and then "/a/b". An
    // existing entry is accepted even if it is a file, and the final stat decides the result.
    for (size_t pos = 0; pos != std::string::npos;) {
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// Creates the folder if needed and makes sure it is a real directory of this user with mode
/// 0700. Installers and crash files are written there, so nobody else may place files in it.
bool EnsurePrivateFolder(const std::string& path) {
    if (!MakePath(path, 0700))
        return false;
    // O_NOFOLLOW refuses a symbolic link as the last component. The checks then run on the opened
    // descriptor, so ownership, type and mode are all tested on the same directory that was
    // opened, and a wrong mode is corrected rather than rejected.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                    ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ok;
}

/// <prefix>/share/varnu-studio beside an installed executable (<prefix>/bin), or the "data"
/// folder of the CMake build tree the executable was built in.
std::string InstallationFromExecutable() {
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty())
        return {};
    QDir dir = QFileInfo(exe).absoluteDir();
    // The search checks the executable's folder and up to four of its parents; /usr/bin leads to
    // /usr/share at level 1. A build tree's data path is returned without checking that it exists.
    for (int level = 0; level < 5; ++level) {
        const QFileInfo installed(dir.filePath(QStringLiteral("share/varnu-studio")));
        if (installed.isDir())
            return StripSlash(installed.canonicalFilePath().toStdString());
        if (QFileInfo(dir.filePath(QStringLiteral("CMakeCache.txt"))).isFile())
            return StripSlash(dir.filePath(QStringLiteral("data")).toStdString());
        if (!dir.cdUp())
            break;
    }
    return {};
}
} // namespace

std::string CAppFolders::Installation() {
    // The environment variable overrides every other source.
    if (std::string fromEnv = EnvPath("VARNU_INSTALL_DIR"); !fromEnv.empty())
        return fromEnv;
    std::string fromSettings;
    if (CSettingsStore().ReadString(SettingsRoot::LocalMachine, "InstallPath", fromSettings) &&
        !fromSettings.empty())
        return StripSlash(fromSettings);
    if (std::string found = InstallationFromExecutable(); !found.empty())
        return found;
    if (QFileInfo(QStringLiteral(VARNU_DEFAULT_INSTALL_DIR)).isDir())
        return StripSlash(VARNU_DEFAULT_INSTALL_DIR);
    return {};
}

std::string CAppFolders::Soundfonts() {
    const std::string install = Installation();
    return install.empty() ? std::string() : install + "/Soundfonts";
}

std::string CAppFolders::UserRoot() {
    const std::string root = DocumentsHome() + "/VARNU Studio";
    MakePath(root, 0755);
    return root;
}

std::string CAppFolders::SoundLibrary() {
    return UserRoot() + "/Sound Library/";
}

std::string CAppFolders::Recordings() {
    const std::string folder = UserRoot() + "/My Recordings";
    MakePath(folder, 0755);
    return folder;
}

std::string CAppFolders::ChosenOr(std::string chosen, std::string (*fallback)()) {
    // Trailing slashes are removed, but a lone "/" is kept; an empty choice uses the fallback.
    while (chosen.size() > 1 && chosen.back() == '/')
        chosen.pop_back();
    return chosen.empty() ? fallback() : chosen;
}

std::string CAppFolders::SharedData() {
    const std::string folder = DataHome() + kVendorFolder;
    MakePath(folder, 0700);
    return folder + "/";
}

std::string CAppFolders::Temporary() {
    const std::string folder = StateHome() + kVendorFolder + "/Temp";
    return EnsurePrivateFolder(folder) ? folder : std::string();
}

std::string CAppFolders::CrashReports() {
    const std::string folder = StateHome() + kVendorFolder + "/Crash Report";
    return EnsurePrivateFolder(folder) ? folder : std::string();
}

std::string CAppFolders::UserSettingsFile() {
    return XdgPaths::UserSettingsFile();
}

std::string CAppFolders::SystemSettingsFile() {
    return XdgPaths::SystemSettingsFile();
}

void CAppFolders::Initialize() {
    SetSoundLibraryFolder(SoundLibrary());
}
