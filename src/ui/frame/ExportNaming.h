#pragma once
// The default file name of an export: "<session title without extension> - export
// YYYY-MM-DD HH-MM-SS.<wav|mp3|ogg>". Pure function; any thread.

#include <ctime>
#include <string>

/// The name for a session titled `title` exported in `format` (0 WAV, 1 MP3, 2 OGG) at the
/// local time `when`.
std::string DefaultExportName(const std::string& title, int format, const std::tm& when);
