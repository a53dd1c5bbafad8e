#pragma once
// The command line shared by the loop generators: "TOOL OUTDIR [--seconds S] [--seed N]".

#include <string>

struct LoopToolArgs {
    std::string outDir;
    double seconds = 30.0;
    unsigned long long seed = 0;
};

/// Parses the arguments into `args` (which holds the defaults) and creates OUTDIR. Returns 0 on
/// success, 2 after printing the usage line (seconds outside minSeconds..600 included), 1 when
/// the folder cannot be created.
int ParseLoopToolArgs(int argc, char** argv, const char* tool, double minSeconds,
                      LoopToolArgs& args);

/// Level in dBFS of a linear amplitude (minus infinity for 0).
double Db(double v);
