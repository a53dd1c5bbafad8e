// varnu_fuzz_seeds DIR: writes the seed corpus of the fuzz targets, DIR/session/*.vsx and
// DIR/preset/*.vsxp (used by scripts/fuzz-long.sh).

#include "SeedCorpus.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
// Writes each seed to the folder as its name plus the extension and stops at the first failed
// write. A failure to create the folder is ignored and shows up as that write failure.
bool WriteAll(const std::filesystem::path& folder, const std::vector<FuzzSeed>& seeds,
              const char* extension) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const FuzzSeed& seed : seeds) {
        std::ofstream out(folder / (seed.name + extension), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                  static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            // The message names the seed without its extension.
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnu_fuzz_seeds DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    // The && skips the preset seeds once the session seeds fail. The exit code is 1 on any write
    // failure and 2 on wrong usage.
    bool ok = WriteAll(dir / "session", SessionSeeds(), ".vsx") &&
              WriteAll(dir / "preset", PresetSeeds(), ".vsxp");
    return ok ? 0 : 1;
}
