// varnu-studio: the studio program. Needs a window system; without one it says so and ends
// with exit status 2, before any window or sound device is touched.

#include "music/Composer.h"
#include "ui/frame/VarnuApp.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (!CVarnuApp::HasDisplay()) {
        std::fprintf(stderr,
                     "varnu-studio: no display is available (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or set "
                     "QT_QPA_PLATFORM (for example QT_QPA_PLATFORM=offscreen) to run without "
                     "a screen.\n");
        return 2;
    }
    // New and loaded music segments are composed from here on.
    InstallMusicComposer();
    std::vector<std::string> arguments(argv, argv + argc);
    QApplication app(argc, argv);
    return CVarnuApp(app, std::move(arguments)).Run();
}
