/*
 * Parses a loop tool's "OUTDIR [--seconds S] [--seed N]" command line into LoopToolArgs, creates
 * OUTDIR, and supplies a linear-to-dBFS helper.
 */
#include "common/LoopToolArgs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

int ParseLoopToolArgs(int argc, char** argv, const char* tool, double minSeconds,
                      LoopToolArgs& args) {
    auto usage = [tool] {
        std::fprintf(stderr, "usage: %s OUTDIR [--seconds S] [--seed N]\n", tool);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given as the last argument, with no value after it, falls through to usage.
        // atof yields 0 for text that is not a number, which then fails the range check.
        if (arg == "--seconds" && i + 1 < argc) {
            args.seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            args.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (!arg.empty() && arg[0] != '-' && args.outDir.empty()) {
            args.outDir = arg;
        } else {
            return usage();
        }
    }
    // The negated form also rejects NaN seconds.
    if (args.outDir.empty() || !(args.seconds >= minSeconds && args.seconds <= 600.0))
        return usage();
    std::error_code ec;
    std::filesystem::create_directories(args.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", tool, args.outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    return 0;
}

double Db(double v) {
    return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY;
}
