/*
 * Keeps two process-wide folder strings, each given a trailing "/" by WithSlash when set, and
 * converts sound-library paths to and from their relative form by plain prefix removal and
 * concatenation.
 */
#include "model/LibraryPaths.h"

namespace {
std::string& Folder() {
    static std::string folder;
    return folder;
}

// An empty folder stays empty, so setting "" leaves the folder unset rather than making it "/".
std::string WithSlash(const std::string& folder) {
    std::string f = folder;
    if (!f.empty() && f.back() != '/')
        f += '/';
    return f;
}

std::string& Installation() {
    static std::string folder;
    return folder;
}
} // namespace

void SetInstallationFolder(const std::string& folder) { Installation() = WithSlash(folder); }

const std::string& InstallationFolder() { return Installation(); }

void SetSoundLibraryFolder(const std::string& folder) { Folder() = WithSlash(folder); }

const std::string& SoundLibraryFolder() { return Folder(); }

bool ToLibraryRelative(std::string& path) {
    const std::string& folder = Folder();
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0)
        return false;
    path.erase(0, folder.size());
    return true;
}

std::string FromLibraryRelative(const std::string& path, bool isRelative) {
    return isRelative ? Folder() + path : path;
}
