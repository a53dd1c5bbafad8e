/*
 * Builds and runs the start-up version checks. Each check compares the version that the headers
 * gave the build with the version the loaded library reports, both packed by PackVersion. Checks
 * that other code adds through RegisterLibraryVersionCheck are appended to the built-in ones.
 * CheckLibraryVersions stops at the first mismatch and shows the stop message.
 */
#include "audio/device/LibraryVersions.h"

#include "model/MessageBox.h"

#include <SDL2/SDL.h>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace {

std::vector<LibraryVersionCheck>& Registered() {
    // Being a function-local static, the list is built on first use. A registration made during
    // another file's static initialization still finds it.
    static std::vector<LibraryVersionCheck> checks;
    return checks;
}

std::uint32_t FromFfmpeg(unsigned version) {
    // This repacks FFmpeg's own version integer into the PackVersion layout, so all the libraries
    // compare the same way.
    return PackVersion(AV_VERSION_MAJOR(version), AV_VERSION_MINOR(version),
                       AV_VERSION_MICRO(version));
}

} // namespace

bool IsCompatibleVersion(std::uint32_t expected, std::uint32_t linked) {
    // The patch level is ignored. Example: expected 4.2.1 passes with 4.3.0 and 4.2.0, but fails
    // with 4.1.9 or 5.0.0.
    return (expected >> 16) == (linked >> 16) && ((linked >> 8) & 0xFF) >= ((expected >> 8) & 0xFF);
}

std::vector<LibraryVersionCheck> AudioLibraryChecks() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    std::vector<LibraryVersionCheck> checks = {
        {"SDL2", PackVersion(SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL),
         PackVersion(sdl.major, sdl.minor, sdl.patch), " (unexpected library version)."},
        {"libavformat", FromFfmpeg(LIBAVFORMAT_VERSION_INT), FromFfmpeg(avformat_version()),
         " (unexpected decoder version)."},
        {"libavcodec", FromFfmpeg(LIBAVCODEC_VERSION_INT), FromFfmpeg(avcodec_version()),
         " (unexpected decoder version)."},
        {"libswresample", FromFfmpeg(LIBSWRESAMPLE_VERSION_INT), FromFfmpeg(swresample_version()),
         " (unexpected mixer version)."},
    };
    // Registered checks run after the four built-in ones, in the order they were registered.
    for (const LibraryVersionCheck& check : Registered())
        checks.push_back(check);
    return checks;
}

void RegisterLibraryVersionCheck(LibraryVersionCheck check) {
    Registered().push_back(std::move(check));
}

bool CheckLibraryVersions(const std::vector<LibraryVersionCheck>& checks) {
    for (const LibraryVersionCheck& check : checks) {
        if (IsCompatibleVersion(check.expected, check.linked))
            continue;
        ShowMessage("Audio Library", "Found a problem in the audio system" + check.problem,
                    "Please re-install the software. If you still get this error message, please "
                    "contact us.\n\nThe program will close now.",
                    MessageIcon::Stop, MB_OK);
        return false;
    }
    return true;
}
