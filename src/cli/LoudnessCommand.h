#pragma once
// `varnu loudness FILE`: the integrated loudness, loudness range and true peak (EBU R128) of a
// sound file of any format the engine reads.

#include <string>
#include <vector>

/// `args` are the arguments after the command name. Exit status: 0 measured, 1 the file cannot
/// be read, 2 a usage error.
int RunLoudnessCommand(const std::vector<std::string>& args);
