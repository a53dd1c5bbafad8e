#pragma once
// The start-up check that the sound libraries the program runs with are the ones it was built
// for: SDL2 (output device), FFmpeg's libavformat and libavcodec (decoding) and libswresample
// (resampling), plus any library another part of the engine registers (the synthesizer).
// Versions are packed as major << 16 | minor << 8 | patch. UI thread.

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t PackVersion(unsigned major, unsigned minor, unsigned patch) {
    return major << 16 | minor << 8 | patch;
}

/// One library: the version the build was compiled against, the one loaded at run time, and the
/// headline suffix shown when they do not fit (" (unexpected library version).").
struct LibraryVersionCheck {
    std::string library;
    std::uint32_t expected = 0;
    std::uint32_t linked = 0;
    std::string problem;
};

/// True when a library loaded at run time serves a build made against `expected`: the same
/// major version and at least the expected minor version.
bool IsCompatibleVersion(std::uint32_t expected, std::uint32_t linked);

/// The checks in the order they run: SDL2, libavformat, libavcodec, libswresample, then the
/// registered ones.
std::vector<LibraryVersionCheck> AudioLibraryChecks();

/// Adds a library to the start-up check (the music engine registers FluidSynth with
/// " (unexpected synthesizer version)."). Call before the check runs.
void RegisterLibraryVersionCheck(LibraryVersionCheck check);

/// Runs `checks` in order; on the first library that does not fit shows the stop message
/// ("Found a problem in the audio system" + its problem) and returns false.
bool CheckLibraryVersions(const std::vector<LibraryVersionCheck>& checks);
