// varnu-studio-updater <installer>: installs a downloaded update once the studio that started
// it has ended, then starts the studio again. See updater/Updater.h.

#include "updater/Updater.h"

#include <unistd.h>

int main(int argc, char** argv) {
    // The parent first, before anything else can take time: the studio closes right after
    // starting the updater.
    UpdaterOptions options;
    options.parentPid = ::getppid();
    // The whole argument text is the installer path (a path with blanks given unquoted on a
    // command line arrives as several arguments).
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            options.installerPath += ' ';
        options.installerPath += argv[i];
    }
    options.studioPath = CUpdater::DefaultStudioPath();
    return CUpdater(options).Run();
}
