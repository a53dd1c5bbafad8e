/*
 * Helpers for saving through a temporary file: FinalWriteTarget finds the file a link chain ends
 * at, ModeForReplacement picks the permissions for its replacement, and RenameNoReplace, falling
 * back to LinkNoReplace, moves a finished file under a name only while that name is free.
 */
#include "model/WriteTarget.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string FinalWriteTarget(const std::string& path) {
    std::string current = path;
    // The kernel gives up after 40 links; so does this.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        // A name that does not exist also ends the walk, so a dangling link yields the path it
        // points at.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        // One byte is kept back for the terminating NUL, which readlink does not write.
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return current;
        target[n] = '\0';
        if (target[0] == '/') {
            current = target;
        } else {
            const std::size_t slash = current.find_last_of('/');
            current = slash == std::string::npos ? std::string(target)
                                                 : current.substr(0, slash + 1) + target;
        }
    }
    return path;
}

mode_t ModeForReplacement(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    // umask can only be read by setting it, so the old mask is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS)
        return LinkNoReplace(from, to);
    return false;
}

bool LinkNoReplace(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    if (::unlink(from.c_str()) != 0) {
        // errno from the failed unlink is kept so the caller sees it rather than whatever removing
        // the new link leaves behind.
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}
