#include "audio/io/TempFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>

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
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            tempPath = candidate;
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}
