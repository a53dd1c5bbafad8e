// Render speed of whole sessions to WAV through the export path: (a) a 20-minute tone with a
// binaural beat, (b) tone + filtered noise with effects and session bilateral sound. Reports
// real-time factor and peak memory. Needs the generated noise loops in <build>/data.
#include "audio/AudioMixer.h"
#include "audio/ExportJob.h"
#include "model/LibraryPaths.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include "BenchSessions.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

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

void RenderToWav(benchmark::State& state, void (*build)(CVarnuDoc&)) {
    SetInstallationFolder(std::string(VARNU_BINARY_DIR) + "/data");
    CVarnuDoc doc;
    build(doc);
    std::string path = "/tmp/varnu-render-bench-" + std::to_string(getpid()) + ".wav";
    for (auto _ : state) {
        CAudioMixer mixer;
        MixerStartInfo info;
        info.tracks = &doc.m_tracks;
        info.sampleRate = 44100;
        info.sessionSeconds = doc.m_sessionSeconds;
        info.brainwaves = &doc.m_brainwaves;
        info.bilateral = &doc.m_bilateral;
        info.volumeGraph = &doc.m_volumeGraph;
        mixer.StartExport(info);
        ExportSettings settings;
        settings.path = path;
        settings.format = 0;
        ExportJob job(mixer, settings);
        if (job.Run() != ExportResult::Finished)
            state.SkipWithError("export failed");
        mixer.StopExport();
    }
    unlink(path.c_str());
    state.counters["x_realtime"] =
        benchmark::Counter(doc.m_sessionSeconds * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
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

BENCHMARK(BM_RenderTone)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenderToneNoise)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenderFourKinds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
