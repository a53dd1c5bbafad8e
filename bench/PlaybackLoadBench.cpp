// Playback load: the share of each device period spent rendering (GetLoad) while a 20-minute
// session of a tone (200 Hz, 2 overtones, 10 Hz binaural beat) and a filtered noise with reverb
// and session bilateral sound plays at 44100 Hz through SDL's dummy driver, which asks for
// blocks at real-time pace. Plays 6 s at each of four places of the session and reports the
// mean and the highest load after the first second, and the process's CPU time over the same
// time (which, unlike the load, does not count waiting for a core on a busy machine). Needs the
// generated noise loops in <build>/data (the noise_data target).
#include "audio/device/AudioDevice.h"
#include "audio/engine/AudioMixer.h"
#include "audio/device/PlaybackStream.h"
#include "model/LibraryPaths.h"
#include "model/SegmentNoise.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include "BenchSessions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <time.h>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BM_PlaybackLoad(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string data = std::string(VARNU_BINARY_DIR) + "/data";
    if (!std::filesystem::exists(data + "/Internals/Noise/Pink.ogg")) {
        state.SkipWithError("no noise loops: build the noise_data target first");
        return;
    }
    SetInstallationFolder(data);
    CVarnuDoc doc;
    bench_sessions::ToneNoiseSession(doc);
    AudioDevice device;
    if (!device.Init(-1, 44100)) {
        state.SkipWithError("the output device cannot be opened");
        return;
    }
    std::atomic<bool> failed{false};
    double sum = 0.0, highest = 0.0, cpu = 0.0, wall = 0.0;
    int samples = 0;
    for (auto _ : state) {
        for (double from : {0.0, 0.25, 0.5, 0.75}) {
            CAudioMixer mixer;
            PlaybackStream playback(device);
            MixerStartInfo info;
            info.tracks = &doc.m_tracks;
            info.sampleRate = 44100;
            info.sessionSeconds = static_cast<uint32_t>(doc.m_sessionSeconds);
            info.startFraction = from;
            info.brainwaves = &doc.m_brainwaves;
            info.bilateral = &doc.m_bilateral;
            info.volumeGraph = &doc.m_volumeGraph;
            info.notify = [&failed](const char*) { failed = true; };
            if (!playback.Start(mixer, info)) {
                state.SkipWithError("playback did not start");
                return;
            }
            std::this_thread::sleep_for(std::chrono::seconds(1)); // the smoothing settles
            const double cpuStart = CpuSeconds(), wallStart = WallSeconds();
            for (int i = 0; i < 50; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const double load = playback.GetLoad();
                sum += load;
                highest = std::max(highest, load);
                ++samples;
            }
            cpu += CpuSeconds() - cpuStart;
            wall += WallSeconds() - wallStart;
            playback.Stop();
        }
    }
    if (failed)
        state.SkipWithError("a sound source failed");
    state.counters["load_mean_pct"] = 100.0 * sum / samples;
    state.counters["load_max_pct"] = 100.0 * highest;
    state.counters["process_cpu_pct"] = 100.0 * cpu / wall;
}

} // namespace

BENCHMARK(BM_PlaybackLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
