#pragma once
// Starts the updater program with the path of a downloaded installer as its only argument and
// does not wait for it: the updater waits for this program to end, installs and starts the
// studio again. The program is started directly from an argument vector, never through a shell.
// Any thread.

#include <string>

class CUpdaterLauncher {
public:
    static constexpr char kUpdaterName[] = "varnu-studio-updater";

    /// `updaterPath` empty: the updater beside this program's executable.
    explicit CUpdaterLauncher(std::string updaterPath = {});

    /// Starts the updater; true when its process was created.
    bool Start(const std::string& installerPath) const;

    /// The folder of the running executable + "/varnu-studio-updater" ("" when unknown).
    static std::string DefaultUpdaterPath();

private:
    std::string m_updaterPath;
};
