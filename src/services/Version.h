#pragma once
// The program's version: build number 7012, major version 7, minor version = build % 1000.
// Versions are shown as "major.minor" and compared as the pair (major, minor).
// Constant data; safe from any thread.

#include <compare>
#include <string>

inline constexpr int kBuildNumber = 7012;
inline constexpr int kMajorVersion = 7;
inline constexpr int kMinorVersion = kBuildNumber % 1000;

/// A program version. Ordering and equality look at (majorVersion, minorVersion) only.
struct ProgramVersion {
    int build = 0;
    int majorVersion = 0;
    int minorVersion = 0;

    friend constexpr bool operator==(const ProgramVersion& a, const ProgramVersion& b) {
        return a.majorVersion == b.majorVersion && a.minorVersion == b.minorVersion;
    }
    friend constexpr std::strong_ordering operator<=>(const ProgramVersion& a,
                                                      const ProgramVersion& b) {
        if (auto c = a.majorVersion <=> b.majorVersion; c != 0)
            return c;
        return a.minorVersion <=> b.minorVersion;
    }
};

/// This program's version: {7012, 7, 12}.
constexpr ProgramVersion CurrentVersion() {
    return {kBuildNumber, kMajorVersion, kMinorVersion};
}

/// "major.minor" ("%d.%d"), e.g. "7.12".
std::string VersionText(const ProgramVersion& version = CurrentVersion());
