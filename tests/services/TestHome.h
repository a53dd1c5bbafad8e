#pragma once
// Test helpers: a temporary folder removed afterwards, and an environment variable set (or
// unset) for the lifetime of an object, restored afterwards.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

class CTempDir {
public:
    CTempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varnu-services-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = std::filesystem::canonical(pattern).string();
    }
    ~CTempDir() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

class CScopedEnv {
public:
    /// Sets `name` to `value`, or removes it when `value` is null.
    CScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~CScopedEnv() {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

/// Permission bits of a path (the link itself for a symbolic link); -1 when it does not exist.
inline int ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

/// A whole file as bytes ("" when missing).
std::string ReadWholeFile(const std::string& path);
/// Writes `text` to `path`, creating the parent folders.
void WriteWholeFile(const std::string& path, const std::string& text);
