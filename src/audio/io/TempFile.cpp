/*
 * Creates hidden temporary files beside a target, locks each live one with flock, and removes
 * leftovers of killed runs; also builds folder and error texts for writers' messages. A writer
 * keeps the descriptor from CreateTempFile open while it writes. A later RemoveStaleTempFiles
 * skips any file whose lock is still held or that changed within the last ten seconds.
 */
#include "audio/io/TempFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A part file younger than this may belong to a writer between creating and locking it.
constexpr time_t kStaleAfterSeconds = 10;

} // namespace

// Examples: "a/b.wav" gives "a", "b.wav" gives ".", and "/b.wav" gives "/".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int CreateTempFile(const std::string& folder, const char* prefix, std::string& tempPath) {
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/.%s-%08x.part", prefix, device());
        const std::string candidate = folder + name;
        // O_EXCL makes the open fail with EEXIST instead of reusing a name that exists, so an
        // existing file is never truncated.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tempPath = candidate;
            ::flock(fd, LOCK_EX | LOCK_NB);
        }
        // Only a name clash draws another attempt; any other failure returns -1 at once, with
        // errno from open.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int RemoveStaleTempFiles(const std::string& folder, const char* prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::string head = std::string(".") + prefix + "-";
    const std::string tail = ".part";
    const time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The name needs at least one character between the head and ".part": with prefix "mix",
        // ".mix-.part" is skipped.
        if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string path = folder + "/" + name;
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of that name from
        // blocking the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // Only this user's own regular files, quiet for a while and locked by no writer.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now - st.st_mtime >= kStaleAfterSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

std::string WriteErrorText(int code) {
    if (code > 0)
        return std::strerror(code);
    if (code < 0)
        return "Code = " + std::to_string(code);
    return {};
}

std::string AbsoluteFolderOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(FolderOf(path), ec);
    if (ec)
        return FolderOf(path);
    std::string text = folder.lexically_normal().string();
    // Trailing slashes are dropped, but a lone "/" for the root is kept.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}
