#include "services/LibraryInstaller.h"

#include "services/AppFolders.h"
#include "services/SettingsStore.h"
#include "services/Version.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

/// Copies `from` into a hidden temporary file beside `to`, then gives it its name without ever
/// replacing what may have appeared there meanwhile. 1 = copied, 0 = kept, -1 = failed.
int CopyFile(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return -1;
    std::string temp = (to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string();
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return -1;
    }
    bool ok = ::fchmod(out, 0644) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(out, buffer, static_cast<size_t>(n));
    }
    ::close(in);
    ok = ::close(out) == 0 && ok;
    int result = -1;
    if (ok) {
        // link() refuses an existing name; renameat2 with RENAME_NOREPLACE does the same on
        // file systems without hard links.
        if (::link(temp.c_str(), to.c_str()) == 0)
            result = 1;
        else if (errno == EEXIST)
            result = 0;
        else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 1;
        else
            result = errno == EEXIST ? 0 : -1;
    }
    ::unlink(temp.c_str());
    return result;
}

} // namespace

CLibraryInstaller::Result CLibraryInstaller::CopyMissing(const std::string& source,
                                                         const std::string& target) {
    Result result;
    std::error_code ec;
    const fs::path from(source), to(target);
    if (!fs::is_directory(fs::status(from, ec)))
        return result;
    fs::create_directories(to, ec);
    if (!fs::is_directory(fs::status(to, ec))) {
        ++result.failed;
        return result;
    }
    fs::recursive_directory_iterator it(from, fs::directory_options::none, ec), end;
    if (ec) {
        ++result.failed;
        return result;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            ++result.failed;
            break;
        }
        const fs::file_status status = it->symlink_status(ec);
        const fs::path destination = to / it->path().lexically_relative(from);
        if (fs::is_directory(status)) {
            if (::mkdir(destination.c_str(), 0755) != 0) {
                const int error = errno;
                // Something other than a folder in the way is the user's: it stays, and so
                // does everything the installation has below it. (A link to a folder counts as
                // the folder the user put there.)
                if (error != EEXIST || !fs::is_directory(fs::status(destination, ec))) {
                    if (error != EEXIST)
                        ++result.failed;
                    it.disable_recursion_pending();
                }
            }
        } else if (fs::is_regular_file(status)) {
            if (Exists(destination)) {
                ++result.kept;
                continue;
            }
            switch (CopyFile(it->path(), destination)) {
            case 1:
                ++result.copied;
                break;
            case 0:
                ++result.kept;
                break;
            default:
                ++result.failed;
                break;
            }
        }
    }
    return result;
}

namespace {
// The build number and the shape of the installed library (files and bytes): a new build or new
// data in the installation is offered to the user once.
std::string LibrarySignature(const std::string& source) {
    std::uintmax_t files = 0, bytes = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            ++files;
            bytes += it->file_size(sizeError);
        }
    }
    return std::to_string(kBuildNumber) + ":" + std::to_string(files) + ":" + std::to_string(bytes);
}
} // namespace

bool CLibraryInstaller::InstallForUser(const CSettingsStore& settings) {
    // No library in the installation (yet): nothing to do, and nothing to remember.
    const std::string installation = CAppFolders::Installation();
    const std::string source = installation + "/Sound Library";
    std::error_code ec;
    if (installation.empty() || !fs::is_directory(source, ec))
        return true;
    const std::string build = LibrarySignature(source);
    std::string installed;
    if (settings.ReadString(kSettingName, installed) && installed == build)
        return true;
    const Result result = CopyMissing(source, CAppFolders::SoundLibrary());
    if (result.failed > 0)
        return false;
    settings.WriteString(kSettingName, build);
    return true;
}

bool CLibraryInstaller::InstallForUser() {
    return InstallForUser(CSettingsStore());
}
