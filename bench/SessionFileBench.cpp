// Load and save time of a large session (2000 segments spread over seven tracks), in memory and
// through the file system.
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

void BuildLargeSession(CVarnuDoc& doc, int segments) {
    doc.NewSession();
    for (int i = 0; i < segments; ++i) {
        int kind = i % 7;
        auto s = CreateSegment(kind);
        s->m_start = static_cast<double>(i / 7) / (segments / 7 + 1);
        s->m_end = s->m_start + 0.5 / (segments / 7 + 1);
        s->m_name = "Segment " + std::to_string(i);
        s->m_volume.SetMode(PropertyMode::Graph);
        std::vector<CDPoint> pts;
        for (int p = 0; p <= 20; ++p)
            pts.push_back({p / 20.0, (p % 5) / 5.0});
        s->m_volume.m_graph.SetPoints(pts);
        s->m_volume.m_graph.SetCurved(true);
        doc.m_tracks.Get(kind)->m_segments.AddSegment(std::move(s));
    }
}

void BM_StoreSession(benchmark::State& state) {
    CVarnuDoc doc;
    BuildLargeSession(doc, static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> b = doc.StoreToBytes();
        bytes = b.size();
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_LoadSession(benchmark::State& state) {
    CVarnuDoc doc;
    BuildLargeSession(doc, static_cast<int>(state.range(0)));
    std::vector<uint8_t> bytes = doc.StoreToBytes();
    CVarnuDoc target;
    for (auto _ : state) {
        auto r = target.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(r);
    }
}

void BM_SaveAndOpenFile(benchmark::State& state) {
    CVarnuDoc doc;
    BuildLargeSession(doc, static_cast<int>(state.range(0)));
    char tmpl[] = "/tmp/varnu-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string path = dir + "/large.vsx";
    CVarnuDoc reader;
    for (auto _ : state) {
        doc.SaveSession(path);
        reader.OpenSession(path);
    }
    unlink(path.c_str());
    rmdir(dir.c_str());
}

} // namespace

BENCHMARK(BM_StoreSession)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSession)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndOpenFile)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
