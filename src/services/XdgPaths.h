#pragma once
// The user's base folders after the XDG rules, and the two settings files that live in them.
// The environment variable VARNU_HOME, when set, stands in for the user's home directory:
// Documents, .local/share, .local/state, .config and the system settings (etc/xdg) are then
// taken under it, so tests and portable set-ups never touch the real user's files. Every call
// resolves the location afresh from the environment; no folder is created. Any thread.

#include <string>
#include <vector>

namespace XdgPaths {

/// `path` without trailing "/" (a lone "/" stays).
std::string StripSlash(std::string path);
/// The environment variable's value without trailing "/"; empty when unset.
std::string EnvPath(const char* name);
/// VARNU_HOME, or empty.
std::string HomeOverride();
std::string HomeDir();
/// The documents folder, the data home, the state home and the config home, without "/".
std::string DocumentsHome();
std::string DataHome();
std::string StateHome();
std::string ConfigHome();
/// The system configuration folders in order of preference (at least one).
std::vector<std::string> SystemConfigDirs();

/// The user's settings file ("Keltrona/VARNU Studio 7.ini" under the config home).
std::string UserSettingsFile();
/// The machine-wide settings file written by the installer ("Keltrona/VARNU Studio 7.ini"
/// under the first system config folder that has it, normally /etc/xdg).
std::string SystemSettingsFile();

} // namespace XdgPaths
