// Peak memory of a mixer for sessions of many tracks: each case runs in a child process (this
// program again, with the case's arguments) that builds the session in memory, starts the
// mixer for export and renders its first 10 seconds; the parent reports the child's peak
// resident size. Cases: 200 tracks of tones (each track 2 segments), 200 tracks of which only one
// holds segments, and 2000 tracks of which only one holds segments. Target: under 300 MB for 200
// tracks.
#include "audio/engine/AudioMixer.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include "ChildRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;

// A session of `tracks` tone tracks (beside the 7 of a new session) of which `filled` hold two
// tone segments with some reverb and echo (at least one, or there is nothing to render).
void ManyTracksSession(CVarnuDoc& doc, int tracks, int filled) {
    doc.NewSession();
    doc.m_sessionSeconds = 600;
    for (int i = 0; i < tracks; ++i)
        doc.m_tracks.InsertTrack(-1, 3);
    for (int i = 0; i < filled && i < doc.m_tracks.GetCount(); ++i) {
        CTrack* track = doc.m_tracks.Get(doc.m_tracks.GetCount() - 1 - i);
        for (double start : {0.0, 0.5}) {
            auto s = CreateSegment(3);
            auto* tone = static_cast<CSegmentTone*>(s.get());
            tone->m_start = start;
            tone->m_end = start + 0.5;
            tone->m_carrier.SetValue(100 + i);
            tone->m_volume.SetValue(1);
            tone->m_effects.m_effects[CEffectsLocal::Reverb].SetValue(30);
            tone->m_effects.m_effects[CEffectsLocal::Echo].SetValue(20);
            track->m_segments.AddSegment(std::move(s));
        }
    }
}

int RunChild(int tracks, int filled) {
    CVarnuDoc doc;
    ManyTracksSession(doc, tracks, filled);
    MixerStartInfo info;
    info.tracks = &doc.m_tracks;
    info.sampleRate = kRate;
    info.sessionSeconds = static_cast<uint32_t>(doc.m_sessionSeconds);
    info.brainwaves = &doc.m_brainwaves;
    info.bilateral = &doc.m_bilateral;
    info.volumeGraph = &doc.m_volumeGraph;
    CAudioMixer mixer;
    if (!mixer.StartExport(info))
        return 1;
    std::vector<float> block(2 * 1000);
    for (unsigned done = 0; done < 10 * kRate;) {
        const unsigned n = mixer.PullFrames(block.data(), 1000);
        if (n == 0)
            return 1;
        done += n;
    }
    mixer.StopExport();
    return 0;
}

std::string g_self;

void BM_MixerPeakMemory(benchmark::State& state) {
    const int tracks = static_cast<int>(state.range(0));
    const int filled = static_cast<int>(state.range(1));
    bench_child::ChildRun run;
    for (auto _ : state) {
        run = bench_child::Run({g_self, "--child", std::to_string(tracks), std::to_string(filled)});
        if (!run.succeeded) {
            state.SkipWithError("the child render failed");
            return;
        }
    }
    state.counters["peakMB"] = run.peakMB;
    state.counters["seconds"] = run.seconds;
}
BENCHMARK(BM_MixerPeakMemory)
    ->Args({200, 200})
    ->Args({200, 1})
    ->Args({2000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(std::atoi(argv[2]), std::atoi(argv[3]));
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    g_self = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
