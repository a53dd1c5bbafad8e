/*
 * Prints the output and recording device lists with the numbers the options take, each list headed
 * by -1 for the system default, and turns a failed write to stdout into exit status 1.
 */
#include "cli/DevicesCommand.h"

#include "audio/device/AudioDevice.h"

#include <cstdio>

namespace {

void List(const char* title, const std::vector<AudioDeviceInfo>& devices) {
    std::printf("%s\n", title);
    // The -1 row comes before the empty check, so it is shown even when no device of that kind is
    // found.
    std::printf("  %3d  (the system's default device)\n", -1);
    if (devices.empty())
        std::printf("       (none found)\n");
    for (size_t i = 0; i < devices.size(); ++i)
        std::printf("  %3zu  %s%s%s\n", i, devices[i].name.c_str(),
                    devices[i].isDefault ? "  [default]" : "",
                    devices[i].enabled ? "" : "  [disabled]");
}

} // namespace

int RunDevicesCommand(const std::vector<std::string>& args) {
    // Any argument at all is a usage error, with status 2.
    if (!args.empty()) {
        std::fprintf(stderr, "varnu: devices takes no arguments\nTry \"varnu --help\".\n");
        return 2;
    }
    List("Output devices:", AudioDevice::OutputDevices());
    List("Recording devices:", AudioDevice::RecordingDevices());
    std::fflush(stdout);
    // Flushing first moves any buffered output to the stream, so a write error it meets is set
    // before ferror is checked.
    return std::ferror(stdout) ? 1 : 0;
}
