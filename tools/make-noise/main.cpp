// make-noise OUTDIR [--seconds S] [--seed N]
// Writes the four noise loops that noise segments play ("Brown.ogg", "Pink.ogg", "White.ogg",
// "Smooth.ogg": stereo, 44100 Hz, Ogg Vorbis) into OUTDIR, creating it if needed. The same seed
// always gives the same sound.

#include "NoiseLoopGenerator.h"
#include "common/LoopToolArgs.h"
#include "common/VorbisFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr double kRmsDb = -18.0;
constexpr double kPeakDb = -3.0; // leaves room for the encoder's own overshoot
constexpr float kQuality = 0.5f;

} // namespace

int main(int argc, char** argv) {
    LoopToolArgs args;
    args.seconds = 30.0;
    args.seed = 7012;
    if (int status = ParseLoopToolArgs(argc, argv, "make-noise", 1.0, args))
        return status;
    const std::string& outDir = args.outDir;
    const double seconds = args.seconds;
    const unsigned long long seed = args.seed;
    const auto frames = static_cast<std::size_t>(std::llround(seconds * kRate));
    NoiseLoopGenerator generator(kRate, frames);
    const struct {
        NoiseKind kind;
        const char* title;
    } kinds[] = {{NoiseKind::Brown, "Brown noise"},
                 {NoiseKind::Pink, "Pink noise"},
                 {NoiseKind::White, "White noise"},
                 {NoiseKind::Smooth, "Smooth noise"}};
    std::vector<float> left, right;
    for (unsigned i = 0; i < std::size(kinds); ++i) {
        generator.Generate(kinds[i].kind, seed * 4 + i, kRmsDb, kPeakDb, left, right);
        const std::string path =
            (std::filesystem::path(outDir) / NoiseFileName(kinds[i].kind)).string();
        if (!VorbisFileWriter::Write(path, kRate, left, right, kQuality, kinds[i].title)) {
            std::fprintf(stderr, "make-noise: cannot write %s\n", path.c_str());
            return 1;
        }
        double power = 0.0, peak = 0.0;
        for (const auto* ch : {&left, &right})
            for (float v : *ch) {
                power += static_cast<double>(v) * v;
                peak = std::max(peak, std::abs(static_cast<double>(v)));
            }
        std::printf("%s: %.1f s, RMS %.1f dBFS, peak %.1f dBFS\n", path.c_str(), seconds,
                    Db(std::sqrt(power / (2.0 * frames))), Db(peak));
    }
    return 0;
}
