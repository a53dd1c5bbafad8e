// make-noise OUTDIR [--seconds S] [--seed N]
// Writes the four noise loops that noise segments play ("Brown.ogg", "Pink.ogg", "White.ogg",
// "Smooth.ogg": stereo, 44100 Hz, Ogg Vorbis) into OUTDIR, creating it if needed. The same seed
// always gives the same sound.

#include "NoiseLoopGenerator.h"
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

int Usage() {
    std::fprintf(stderr, "usage: make-noise OUTDIR [--seconds S] [--seed N]\n");
    return 2;
}

double Db(double v) {
    return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir;
    double seconds = 30.0;
    unsigned long long seed = 7012;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
            outDir = arg;
        } else {
            return Usage();
        }
    }
    if (outDir.empty() || !(seconds >= 1.0 && seconds <= 600.0))
        return Usage();

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "make-noise: cannot create %s: %s\n", outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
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
