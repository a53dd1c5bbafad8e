#pragma once
// The sound library folder and the library-relative form of paths that sessions and presets
// store. The folder is set once at start-up by the services layer (or by a test).

#include <string>

/// The installation folder (data such as "Internals/Noise"), ending in "/"; set at start-up.
void SetInstallationFolder(const std::string& folder);
const std::string& InstallationFolder();

void SetSoundLibraryFolder(const std::string& folder);
/// The sound library folder, ending in "/"; empty until set.
const std::string& SoundLibraryFolder();
/// When `path` starts with the sound library folder (exact comparison, case included), removes
/// that prefix and returns true; otherwise leaves `path` unchanged and returns false.
bool ToLibraryRelative(std::string& path);
/// Prefixes the sound library folder when `isRelative` is set.
std::string FromLibraryRelative(const std::string& path, bool isRelative);
