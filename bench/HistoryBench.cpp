// The undo history on a large session (2000 segments over seven tracks): the snapshot taken
// after every edit, recording one value edit, and taking a step back and forth in place (as
// while playing) and by rebuilding the session (a segment added).
#include "BenchSessions.h"

#include "model/history/SessionHistory.h"

#include <benchmark/benchmark.h>

namespace {

// LargeSession deals segments to tracks by index modulo 7, so track 3 holds about 286 of them.
constexpr int kSegments = 2000;

// Times one full serialisation of the session; session_bytes is the size of the last snapshot.
void BM_HistorySnapshot(benchmark::State& state) {
    CVarnuDoc doc;
    bench_sessions::LargeSession(doc, kSegments);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> b = session_restore::Snapshot(doc);
        bytes = b.size();
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["session_bytes"] = static_cast<double>(bytes);
}

void BM_HistoryRecordValueEdit(benchmark::State& state) {
    CVarnuDoc doc;
    bench_sessions::LargeSession(doc, kSegments);
    SessionHistory history;
    history.Reset(doc);
    // Index 100 exists because track 3 holds about 286 segments.
    CSegment* segment = doc.m_tracks.Get(3)->m_segments.Get(100);
    int v = 0;
    for (auto _ : state) {
        // ++v % 100 gives 1, 2, … 99, 0, so every iteration writes a value different from the one
        // before and Record sees a real change.
        segment->m_stereo.SetValue(++v % 100);
        history.Record(doc, "Stereo");
    }
    // One current snapshot's size is subtracted from the history's memory and the rest is divided
    // by the step count: the average bytes each recorded step adds.
    state.counters["bytes_per_step"] =
        static_cast<double>(history.MemoryBytes() - session_restore::Snapshot(doc).size()) /
        static_cast<double>(history.StepCount());
}

void BM_HistoryUndoRedoInPlace(benchmark::State& state) {
    CVarnuDoc doc;
    bench_sessions::LargeSession(doc, kSegments);
    SessionHistory history;
    history.Reset(doc);
    doc.m_tracks.Get(3)->m_segments.Get(100)->m_stereo.SetValue(20);
    // One recorded step, so each iteration goes back one and forward one.
    history.Record(doc, "Stereo");
    for (auto _ : state) {
        history.Undo(doc, true);
        history.Redo(doc, true);
    }
}

void BM_HistoryUndoRedoRebuild(benchmark::State& state) {
    CVarnuDoc doc;
    bench_sessions::LargeSession(doc, kSegments);
    SessionHistory history;
    history.Reset(doc);
    // Adding a segment changes the session's structure, which is the case the false (rebuild) path
    // of Undo and Redo is measured on.
    auto s = CreateSegment(3);
    s->m_start = 0.2;
    s->m_end = 0.3;
    doc.m_tracks.Get(3)->m_segments.AddSegment(std::move(s));
    history.Record(doc, "Add segment");
    for (auto _ : state) {
        history.Undo(doc, false);
        history.Redo(doc, false);
    }
}

} // namespace

BENCHMARK(BM_HistorySnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryRecordValueEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryUndoRedoInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryUndoRedoRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
