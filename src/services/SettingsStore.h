#pragma once
// The program's settings: string values in INI files kept through QSettings, organisation
// "Keltrona", application "VARNU Studio 7". Two roots exist: the current user's file, which the
// program reads and writes, and the machine-wide file written by the installer ("InstallPath").
// A store only names the two files; every call opens them afresh, so stores may be used from
// any thread at the same time.

#include <string>

enum class SettingsRoot { CurrentUser, LocalMachine };

/// Value names used in the settings.
namespace SettingNames {
inline constexpr char FolderSessions[] = "FolderSessions";
inline constexpr char FolderExport[] = "FolderExport";
inline constexpr char FolderRecording[] = "FolderRecording";
inline constexpr char FolderVoice[] = "FolderVoice";
inline constexpr char FolderNature[] = "FolderNature";
inline constexpr char FolderExternalMusic[] = "FolderExternalMusic";
inline constexpr char FolderVideo[] = "FolderVideo";
inline constexpr char InstallPath[] = "InstallPath";
/// Host (optionally with ":port") of the event-log endpoint; no value means no uploads.
inline constexpr char EventLogHost[] = "EventLogHost";
} // namespace SettingNames

class CSettingsStore {
public:
    /// The standard files (see XdgPaths::UserSettingsFile and SystemSettingsFile).
    CSettingsStore();
    /// Explicit files, for tests and tools.
    CSettingsStore(std::string userFile, std::string machineFile);

    /// Reads a string value. Succeeds only when the value exists and holds text; a missing
    /// value, a list, a byte array or any other typed value (a number written as such through
    /// QSettings) fails and leaves `text` unchanged, so the caller's default stands.
    bool ReadString(SettingsRoot root, const std::string& name, std::string& text) const;
    bool ReadString(const std::string& name, std::string& text) const {
        return ReadString(SettingsRoot::CurrentUser, name, text);
    }
    /// Writes a string value to the current user's file (created when missing). Failures are
    /// dropped quietly. The machine-wide file belongs to the installer and is never written.
    void WriteString(const std::string& name, const std::string& text) const;

    const std::string& UserFile() const { return m_userFile; }
    const std::string& MachineFile() const { return m_machineFile; }

private:
    std::string m_userFile;
    std::string m_machineFile;
};
