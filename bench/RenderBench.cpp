// Render speed of whole sessions to WAV through the export path: (a) a 20-minute tone with a
// binaural beat, compared with sox synthesising the same two sines for 20 minutes, (b) tone +
// filtered noise with effects and session bilateral sound, (c) one segment each of voice,
// nature, breathwork and external audio. Reports real-time factor by wall clock and by the
// processor time of all threads, and peak memory. Needs the generated data in <build>/data.
// `taskset -c 0 bench_render` measures on one core.
#include "audio/engine/AudioMixer.h"
#include "audio/engine/ExportJob.h"
#include "model/LibraryPaths.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include "BenchSessions.h"
#include "ChildRun.h"
#include "FileLevel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// One segment each of voice, nature, breathwork and external audio, from the generated library.
void FourKindsSession(CVarnuDoc& doc) {
    doc.NewSession();
    std::string library = std::string(VARNU_BINARY_DIR) + "/data/Sound Library/";
    SetSoundLibraryFolder(library);
    auto add = [&](int kind) {
        auto s = CreateSegment(kind);
        s->m_start = 0;
        s->m_end = 1;
        CSegment* raw = s.get();
        doc.m_tracks.Get(kind)->m_segments.AddSegment(std::move(s));
        return raw;
    };
    auto* voice = static_cast<CSegmentSuggestions*>(add(0));
    voice->m_files = {
        {"Suggestions/Varnu Voice/01 Let your body settle and become still.ogg", true},
        {"Suggestions/Varnu Voice/02 Let your shoulders soften.ogg", true}};
    voice->m_order = 1;
    auto* nature = static_cast<CSegmentNatureBG*>(add(2));
    nature->m_files = {{"Nature/Rain.ogg", true}, {"Nature/Stream.ogg", true}};
    add(5);
    auto* ext = static_cast<CSegmentMusicExt*>(add(6));
    ext->m_path = library + "Nature/Birds.ogg";
    ext->m_loopMode = 2;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void RenderToWav(benchmark::State& state, void (*build)(CVarnuDoc&)) {
    SetInstallationFolder(std::string(VARNU_BINARY_DIR) + "/data");
    CVarnuDoc doc;
    build(doc);
    std::string path = "/tmp/varnu-render-bench-" + std::to_string(getpid()) + ".wav";
    std::mutex failureMutex;
    std::string failure;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        CAudioMixer mixer;
        MixerStartInfo info;
        info.tracks = &doc.m_tracks;
        info.sampleRate = 44100;
        info.sessionSeconds = doc.m_sessionSeconds;
        info.brainwaves = &doc.m_brainwaves;
        info.bilateral = &doc.m_bilateral;
        info.volumeGraph = &doc.m_volumeGraph;
        // A source that fails leaves the rest of the render silent and fast: that is no
        // measurement.
        info.notify = [&failure, &failureMutex](const char* text) {
            std::lock_guard lock(failureMutex);
            if (failure.empty())
                failure = text && *text ? text : "a sound source failed";
        };
        if (!mixer.StartExport(info)) {
            state.SkipWithError("the mixer did not start");
            break;
        }
        ExportSettings settings;
        settings.path = path;
        settings.format = 0;
        ExportJob job(mixer, settings);
        const ExportResult result = job.Run();
        mixer.StopExport();
        if (result != ExportResult::Finished) {
            state.SkipWithError("export failed");
            break;
        }
        if (!failure.empty()) {
            state.SkipWithError(("a source failed: " + failure).c_str());
            break;
        }
    }
    // The file must hold sound, not just the right number of frames.
    if (!state.error_occurred()) {
        const double rms = bench_level::FileRms(path);
        state.counters["rms"] = rms;
        if (!(rms > 1e-3))
            state.SkipWithError("the render is silent");
    }
    unlink(path.c_str());
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    state.counters["x_realtime_cpu"] =
        doc.m_sessionSeconds * static_cast<double>(state.iterations()) / cpu;
    state.counters["x_realtime"] =
        benchmark::Counter(doc.m_sessionSeconds * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
}

// The reference for (a): sox -n -r 44100 -c 2 out.wav synth 1200 sine 195 sine 205
void BM_SoxTone(benchmark::State& state) {
    const std::string path = "/tmp/varnu-render-bench-sox-" + std::to_string(getpid()) + ".wav";
    std::vector<std::string> args = {"sox",   "-n",   "-r",   "44100", "-c",   "2",  path,
                                     "synth", "1200", "sine", "195",   "sine", "205"};
    double seconds = 0.0, cpu = 0.0, rss = 0.0;
    for (auto _ : state) {
        const bench_child::ChildRun run = bench_child::Run(args);
        if (!run.started) {
            state.SkipWithError("sox is not installed");
            break;
        }
        if (!run.succeeded)
            state.SkipWithError("sox failed");
        seconds = run.seconds;
        cpu = run.cpuSeconds;
        rss = run.peakMB;
    }
    unlink(path.c_str());
    state.counters["x_realtime"] = seconds > 0 ? 1200.0 / seconds : 0.0;
    state.counters["x_realtime_cpu"] = cpu > 0 ? 1200.0 / cpu : 0.0;
    state.counters["peak_MB"] = rss;
}

void BM_RenderTone(benchmark::State& state) {
    RenderToWav(state, bench_sessions::ToneSession);
}
void BM_RenderToneNoise(benchmark::State& state) {
    RenderToWav(state, bench_sessions::ToneNoiseSession);
}
void BM_RenderFourKinds(benchmark::State& state) {
    RenderToWav(state, FourKindsSession);
}

} // namespace

// sox runs first: a program spawned from here starts its peak-memory count from this
// process's, which must still be small then.
BENCHMARK(BM_SoxTone)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenderTone)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenderToneNoise)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenderFourKinds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
