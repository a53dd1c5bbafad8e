// make-nature OUTDIR [--seconds S] [--seed N]
// Writes the nature soundscapes of the sound library ("Rain.ogg", "Ocean Waves.ogg",
// "Wind.ogg", "Stream.ogg", "Night Insects.ogg", "Birds.ogg": seamless loops, stereo,
// 44100 Hz, Ogg Vorbis) into OUTDIR, creating it if needed. The same seed always gives the same
// sound.

#include "NatureScenes.h"
#include "common/VorbisFileWriter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

constexpr unsigned kRate = 44100;
constexpr float kQuality = 0.5f;

int Usage() {
    std::fprintf(stderr, "usage: make-nature OUTDIR [--seconds S] [--seed N]\n");
    return 2;
}

double Db(double v) {
    return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY;
}

} // namespace

int main(int argc, char** argv) {
#if defined(__SSE__)
    // Decaying filter and reverb tails in quiet passages would otherwise crawl through
    // denormal numbers.
    _mm_setcsr(_mm_getcsr() | 0x8040); // flush to zero, denormals are zero
#endif
    std::string outDir;
    double seconds = 90.0;
    unsigned long long seed = 5309;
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
    if (outDir.empty() || !(seconds >= 5.0 && seconds <= 600.0))
        return Usage();

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "make-nature: cannot create %s: %s\n", outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    const auto frames = static_cast<std::size_t>(std::llround(seconds * kRate));
    SpectralNoise noise(kRate, frames);
    for (const NatureScene& scene : NatureScenes()) {
        const auto started = std::chrono::steady_clock::now();
        const LoopCanvas loop = RenderNatureScene(scene, kRate, frames, seed, noise);
        const std::string path =
            (std::filesystem::path(outDir) / (std::string(scene.name) + ".ogg")).string();
        if (!VorbisFileWriter::Write(path, kRate, loop.Left(), loop.Right(), kQuality,
                                     scene.name)) {
            std::fprintf(stderr, "make-nature: cannot write %s\n", path.c_str());
            return 1;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        std::printf("%s: %.1f s, RMS %.1f dBFS, peak %.1f dBFS (made in %.1f s)\n", path.c_str(),
                    seconds, Db(loop.Rms()), Db(PeakOf(loop)), took.count());
    }
    return 0;
}
