#pragma once
// The sound library folder and the library-relative form of paths that sessions and presets
// store. The folder is set once at start-up by the services layer (or by a test).

#include <string>

void SetSoundLibraryFolder(const std::string& folder);
/// The sound library folder, ending in "/"; empty until set.
const std::string& SoundLibraryFolder();
/// When `path` starts with the sound library folder (exact comparison, case included), removes
/// that prefix and returns true; otherwise leaves `path` unchanged and returns false.
bool ToLibraryRelative(std::string& path);
/// Prefixes the sound library folder when `isRelative` is set.
std::string FromLibraryRelative(const std::string& path, bool isRelative);
