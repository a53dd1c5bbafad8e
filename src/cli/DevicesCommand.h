#pragma once
// `varnu devices`: lists the output and recording devices with the numbers the options and
// `varnu play --device` take, and marks the default and disabled ones.

#include <string>
#include <vector>

/// Runs the command; `args` are the arguments after "devices" (none are taken). Main thread.
int RunDevicesCommand(const std::vector<std::string>& args);
