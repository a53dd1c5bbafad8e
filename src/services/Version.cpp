/*
 * Formats only the major and minor numbers; the build number never appears in the text.
 */
#include "services/Version.h"

std::string VersionText(const ProgramVersion& version) {
    return std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion);
}
