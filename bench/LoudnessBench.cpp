// The cost of the loudness pass: the 20-minute tone + noise session exported to WAV and to MP3
// as mixed, and again normalised to -16 LUFS (render into a float file while measuring, then
// scale and encode from it). Wall-clock seconds per export; the ratio of the two is the cost.
#include "audio/engine/AudioMixer.h"
#include "audio/engine/ExportJob.h"
#include "audio/engine/LoudnessExport.h"
#include "audio/io/ExportFormat.h"
#include "model/LibraryPaths.h"
#include "model/VarnuDoc.h"

#include "BenchSessions.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

namespace {

void Export(benchmark::State& state, int format, bool normalise) {
    SetInstallationFolder(std::string(VARNU_BINARY_DIR) + "/data");
    CVarnuDoc doc;
    bench_sessions::ToneNoiseSession(doc);
    const std::string path = "/tmp/varnu-loudness-bench-" + std::to_string(getpid()) +
                             (format == kFormatMp3 ? ".mp3" : ".wav");
    for (auto _ : state) {
        CAudioMixer mixer;
        MixerStartInfo info;
        info.tracks = &doc.m_tracks;
        info.sampleRate = 44100;
        info.sessionSeconds = doc.m_sessionSeconds;
        info.brainwaves = &doc.m_brainwaves;
        info.bilateral = &doc.m_bilateral;
        info.volumeGraph = &doc.m_volumeGraph;
        if (!mixer.StartExport(info)) {
            state.SkipWithError("the mixer did not start");
            break;
        }
        ExportSettings settings;
        settings.path = path;
        settings.format = format;
        settings.sampleRate = 44100;
        ExportResult result;
        if (normalise) {
            LoudnessExport job(mixer, settings, {-16.0, -1.0});
            result = job.Run();
            state.counters["lufs"] = job.Outcome().result.integratedLufs;
        } else {
            ExportJob job(mixer, settings);
            result = job.Run();
        }
        mixer.StopExport();
        if (result != ExportResult::Finished) {
            state.SkipWithError("export failed");
            break;
        }
    }
    unlink(path.c_str());
}

void BM_WavAsMixed(benchmark::State& state) {
    Export(state, kFormatWav, false);
}
void BM_WavLoudness(benchmark::State& state) {
    Export(state, kFormatWav, true);
}
void BM_Mp3AsMixed(benchmark::State& state) {
    Export(state, kFormatMp3, false);
}
void BM_Mp3Loudness(benchmark::State& state) {
    Export(state, kFormatMp3, true);
}

} // namespace

BENCHMARK(BM_WavAsMixed)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WavLoudness)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Mp3AsMixed)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Mp3Loudness)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
