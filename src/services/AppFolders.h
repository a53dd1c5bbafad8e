#pragma once
// Where the program's files live. Locations follow the XDG base directories of the user:
//   user root      Documents folder + "/VARNU Studio" (created on first use)
//   sound library  user root + "/Sound Library/"
//   recordings     user root + "/My Recordings" (created on first use)
//   shared data    data home + "/Keltrona/VARNU Studio/" (the event log; created on first use)
//   temporary      state home + "/Keltrona/VARNU Studio/Temp" (private, 0700)
//   crash reports  state home + "/Keltrona/VARNU Studio/Crash Report" (private, 0700)
//   installation   VARNU_INSTALL_DIR, else "InstallPath" of the system settings, else found
//                  from the executable's location (<prefix>/share/varnu-studio, or the build
//                  tree's "data" folder)
//   soundfonts     installation + "/Soundfonts"
// The environment variable VARNU_HOME, when set, stands in for the user's home directory:
// Documents, .local/share, .local/state, .config and the system settings (etc/xdg) are then
// taken under it, so tests and portable set-ups never touch the real user's files.
// Every call resolves the location afresh from the environment. Safe from any thread.

#include <string>

class CAppFolders {
public:
    /// The installation folder, without a trailing "/"; empty when it cannot be found.
    static std::string Installation();
    /// Installation() + "/Soundfonts"; empty when the installation is unknown.
    static std::string Soundfonts();
    /// The user's documents folder + "/VARNU Studio", both created when missing.
    static std::string UserRoot();
    /// UserRoot() + "/Sound Library/" (with the trailing "/").
    static std::string SoundLibrary();
    /// UserRoot() + "/My Recordings", created when missing: where recordings go while no
    /// recording folder was chosen.
    static std::string Recordings();
    /// The chosen folder (a "FolderRecording" or "FolderExport" setting) when there is one,
    /// else the default `fallback()`; a trailing "/" is dropped.
    static std::string ChosenOr(std::string chosen, std::string (*fallback)());
    /// The folder of the event log, ending in "/"; created (0700) when missing.
    static std::string SharedData();
    /// The private download folder; created when missing and always left with mode 0700 and
    /// owned by the user. Empty when that cannot be ensured (a symbolic link, another owner).
    static std::string Temporary();
    /// The private crash-report folder, with the same guarantees as Temporary().
    static std::string CrashReports();

    /// The user's settings file ("Keltrona/VARNU Studio 7.ini" under the config home).
    static std::string UserSettingsFile();
    /// The machine-wide settings file written by the installer ("Keltrona/VARNU Studio 7.ini"
    /// under the first XDG config dir that has it, normally /etc/xdg).
    static std::string SystemSettingsFile();

    /// Start-up step: hands the sound library folder to the session model, which stores
    /// library files relative to it (see model/LibraryPaths.h). Call on the main thread.
    static void Initialize();
};
