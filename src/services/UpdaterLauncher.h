#pragma once
// Starts the updater program as "varnu-studio-updater --wait-pid <this program's pid>
// <installer>" and does not wait for it: the updater waits for this process to end, installs
// and starts the studio again. The program is started directly from an argument vector, never
// through a shell. Any thread.

#include <string>

class CUpdaterLauncher {
public:
    static constexpr char kUpdaterName[] = "varnu-studio-updater";
    /// Followed by the process id the updater waits for.
    static constexpr char kWaitOption[] = "--wait-pid";

    /// `updaterPath` empty: the updater beside this program's executable.
    explicit CUpdaterLauncher(std::string updaterPath = {});

    /// Starts the updater; true when its process was created.
    bool Start(const std::string& installerPath) const;

    /// The folder of the running executable + "/varnu-studio-updater" ("" when unknown).
    static std::string DefaultUpdaterPath();

private:
    std::string m_updaterPath;
};
