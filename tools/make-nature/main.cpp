// make-nature OUTDIR [--seconds S] [--seed N]
// Writes the nature soundscapes of the sound library ("Rain.ogg", "Ocean Waves.ogg",
// "Wind.ogg", "Stream.ogg", "Night Insects.ogg", "Birds.ogg": seamless loops, stereo,
// 44100 Hz, Ogg Vorbis) into OUTDIR, creating it if needed. The same seed always gives the same
// sound.

#include "NatureScenes.h"
#include "common/LoopToolArgs.h"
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

} // namespace

int main(int argc, char** argv) {
#if defined(__SSE__)
    // Decaying filter and reverb tails in quiet passages would otherwise crawl through
    // denormal numbers.
    _mm_setcsr(_mm_getcsr() | 0x8040); // flush to zero, denormals are zero
#endif
    LoopToolArgs args;
    args.seconds = 90.0;
    args.seed = 5309;
    if (int status = ParseLoopToolArgs(argc, argv, "make-nature", 5.0, args))
        return status;
    const std::string& outDir = args.outDir;
    const double seconds = args.seconds;
    const unsigned long long seed = args.seed;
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
