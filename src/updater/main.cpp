// varnu-studio-updater --wait-pid PID <installer>: installs a downloaded update once the studio
// process PID has ended, then starts the studio again. See updater/Updater.h.

#include "updater/Updater.h"

int main(int argc, char** argv) {
    UpdaterOptions options = CUpdater::ParseArguments(argc, argv);
    options.studioPath = CUpdater::DefaultStudioPath();
    return CUpdater(options).Run();
}
