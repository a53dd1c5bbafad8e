// Render speed of whole sessions to WAV through the export path, each render in a child process
// of its own (this program run with --render NAME PATH), so that its wall clock, processor time
// and peak memory are its own and not those of earlier benchmarks:
//   (a) a 20-minute 200 Hz tone with a 10 Hz binaural beat and no overtones, against ffmpeg
//       generating the same two sines (195 Hz left, 205 Hz right) and sox doing the same into
//       16-bit samples; five runs alternating with ffmpeg, medians and their ratio;
//   (b) the same tone with two overtones, against ffmpeg generating the same six partials (one
//       sine source per partial, mixed per channel at weights 1, 0.9, 0.81);
//   (c) tone + filtered noise with effects and session bilateral sound;
//   (d) one segment each of voice, nature, breathwork and external audio;
//   (e) the demo session (10 minutes).
// Every render must succeed and hold sound. Needs the generated data in <build>/data.
// `taskset -c 0 bench_render` measures on one core.
#include "audio/engine/AudioMixer.h"
#include "audio/engine/ExportJob.h"
#include "model/DemoSession.h"
#include "model/LibraryPaths.h"
#include "model/Random.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"
#include "music/Composer.h"

#include "BenchSessions.h"
#include "ChildRun.h"
#include "FileLevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string g_self; // this program, for the child renders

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

void ToneWithoutOvertones(CVarnuDoc& doc) {
    bench_sessions::ToneSession(doc);
    static_cast<CSegmentTone*>(doc.m_tracks.Get(3)->m_segments.Get(0))->m_overtones.SetValue(0);
}

void DemoSession(CVarnuDoc& doc) {
    InstallMusicComposer();
    SetSoundLibraryFolder(std::string(VARNU_BINARY_DIR) + "/data/Sound Library/");
    BuildDemoSession(doc);
}

struct SessionEntry {
    const char* name;
    void (*build)(CVarnuDoc&);
};
constexpr SessionEntry kSessions[] = {{"tone0", ToneWithoutOvertones},
                                      {"tone2", bench_sessions::ToneSession},
                                      {"tonenoise", bench_sessions::ToneNoiseSession},
                                      {"fourkinds", FourKindsSession},
                                      {"demo", DemoSession}};

// The child: renders session `name` to `path`. Exit code 0 only when the render finished with
// no source failing.
int RenderChild(const std::string& name, const std::string& path) {
    SetInstallationFolder(std::string(VARNU_BINARY_DIR) + "/data");
    RandomFixSeed(29); // file orders and shuffles as in every other run: the same work each time
    CVarnuDoc doc;
    const auto* entry = std::find_if(std::begin(kSessions), std::end(kSessions),
                                     [&](const SessionEntry& e) { return name == e.name; });
    if (entry == std::end(kSessions))
        return 2;
    entry->build(doc);
    std::mutex failureMutex;
    std::string failure;
    CAudioMixer mixer;
    MixerStartInfo info;
    info.tracks = &doc.m_tracks;
    info.sampleRate = 44100;
    info.sessionSeconds = doc.m_sessionSeconds;
    info.brainwaves = &doc.m_brainwaves;
    info.bilateral = &doc.m_bilateral;
    info.volumeGraph = &doc.m_volumeGraph;
    // A source that fails leaves the rest of the render silent and fast: that is no measurement.
    info.notify = [&failure, &failureMutex](const char* text) {
        std::lock_guard lock(failureMutex);
        if (failure.empty())
            failure = text && *text ? text : "a sound source failed";
    };
    if (!mixer.StartExport(info))
        return 3;
    ExportSettings settings;
    settings.path = path;
    settings.format = 0;
    ExportJob job(mixer, settings);
    const ExportResult result = job.Run();
    mixer.StopExport();
    if (result != ExportResult::Finished)
        return 4;
    if (!failure.empty()) {
        std::fprintf(stderr, "a source failed: %s\n", failure.c_str());
        return 5;
    }
    return 0;
}

std::string TempPath(const char* tag) {
    return "/tmp/varnu-render-bench-" + std::to_string(getpid()) + "-" + tag + ".wav";
}

/// Runs one measured program; false (and the benchmark skipped) when it failed or is silent.
bool RunChecked(benchmark::State& state, std::vector<std::string> args, const std::string& path,
                bench_child::ChildRun& run) {
    run = bench_child::Run(std::move(args));
    if (!run.started) {
        state.SkipWithError("the program could not be started");
        return false;
    }
    if (!run.succeeded) {
        state.SkipWithError("the render failed");
        return false;
    }
    const double rms = bench_level::FileRms(path);
    unlink(path.c_str());
    if (!(rms > 1e-3)) {
        state.SkipWithError("the render is silent");
        return false;
    }
    return true;
}

std::vector<std::string> RenderArgs(const char* session, const std::string& path) {
    return {g_self, "--render", session, path};
}

void Report(benchmark::State& state, double sessionSeconds, const bench_child::ChildRun& run,
            const char* prefix = "") {
    const std::string p = prefix;
    state.counters[p + "x_realtime"] = run.seconds > 0 ? sessionSeconds / run.seconds : 0.0;
    state.counters[p + "x_realtime_cpu"] =
        run.cpuSeconds > 0 ? sessionSeconds / run.cpuSeconds : 0.0;
    state.counters[p + "peak_MB"] = run.peakMB;
    state.SetIterationTime(run.seconds);
}

void RenderSession(benchmark::State& state, const char* session, double sessionSeconds) {
    const std::string path = TempPath(session);
    for (auto _ : state) {
        bench_child::ChildRun run;
        if (!RunChecked(state, RenderArgs(session, path), path, run))
            break;
        Report(state, sessionSeconds, run);
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// ffmpeg generating `partials` sines per channel (at 195 and 205 Hz and their multiples, each
// weighted like the tone's partials), mixed per channel, into a 16-bit WAV.
std::vector<std::string> FfmpegArgs(int partials, const std::string& path) {
    std::vector<std::string> args = {"ffmpeg", "-y", "-v", "error"};
    for (double base : {195.0, 205.0})
        for (int i = 1; i <= partials; ++i) {
            args.insert(args.end(), {"-f", "lavfi", "-i",
                                     "sine=frequency=" + std::to_string(base * i) +
                                         ":sample_rate=44100:duration=1200"});
        }
    std::string graph;
    if (partials == 1) {
        graph = "amerge=inputs=2"; // the command the comparison was first made with
    } else {
        std::string weights;
        double w = 1.0;
        for (int i = 0; i < partials; ++i, w *= 0.9)
            weights += (i ? " " : "") + std::to_string(w);
        for (int ch = 0; ch < 2; ++ch) {
            for (int i = 0; i < partials; ++i)
                graph += "[" + std::to_string(ch * partials + i) + "]";
            graph += "amix=inputs=" + std::to_string(partials) + ":weights='" + weights + "'[" +
                     (ch ? "r" : "l") + "];";
        }
        graph += "[l][r]join=inputs=2:channel_layout=stereo";
    }
    args.insert(args.end(), {"-filter_complex", graph, "-c:a", "pcm_s16le", path});
    return args;
}

// Five runs of ours alternating with five of ffmpeg; the ratio of the medians (above 1: ours
// is faster).
void ToneAgainstFfmpeg(benchmark::State& state, const char* session, int partials) {
    const std::string ours = TempPath(session);
    const std::string theirs = TempPath("ffmpeg");
    for (auto _ : state) {
        std::vector<double> oursSeconds, ffmpegSeconds;
        bench_child::ChildRun run, ref;
        for (int i = 0; i < 5; ++i) {
            if (!RunChecked(state, RenderArgs(session, ours), ours, run) ||
                !RunChecked(state, FfmpegArgs(partials, theirs), theirs, ref))
                return;
            oursSeconds.push_back(run.seconds);
            ffmpegSeconds.push_back(ref.seconds);
        }
        Report(state, 1200.0, run);
        state.counters["ffmpeg_peak_MB"] = ref.peakMB;
        const double o = Median(oursSeconds), f = Median(ffmpegSeconds);
        state.counters["median_s"] = o;
        state.counters["ffmpeg_median_s"] = f;
        state.counters["ratio_vs_ffmpeg"] = o > 0 ? f / o : 0.0;
        state.SetIterationTime(o);
    }
}

// sox -n -r 44100 -c 2 -b 16 out.wav synth 1200 sine 195 sine 205: the two sines of (a).
void BM_SoxTone(benchmark::State& state) {
    const std::string path = TempPath("sox");
    for (auto _ : state) {
        bench_child::ChildRun run;
        if (!RunChecked(state,
                        {"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1200",
                         "sine", "195", "sine", "205"},
                        path, run))
            break;
        Report(state, 1200.0, run);
    }
}

void BM_ToneVsFfmpeg(benchmark::State& state) {
    ToneAgainstFfmpeg(state, "tone0", 1);
}
void BM_ToneOvertonesVsFfmpeg(benchmark::State& state) {
    ToneAgainstFfmpeg(state, "tone2", 3);
}
void BM_RenderToneNoise(benchmark::State& state) {
    RenderSession(state, "tonenoise", 1200.0);
}
void BM_RenderFourKinds(benchmark::State& state) {
    RenderSession(state, "fourkinds", 1200.0);
}
void BM_RenderDemo(benchmark::State& state) {
    RenderSession(state, "demo", 600.0);
}

} // namespace

BENCHMARK(BM_SoxTone)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ToneVsFfmpeg)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ToneOvertonesVsFfmpeg)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_RenderToneNoise)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_RenderFourKinds)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_RenderDemo)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--render") == 0)
        return RenderChild(argv[2], argv[3]);
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    g_self = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
