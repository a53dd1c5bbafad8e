// Load and save time of a large session (2000 segments spread over seven tracks), in memory and
// through the file system.
#include "BenchSessions.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

// Times StoreToBytes alone on a session built once before the loop; file_bytes reports the size of
// the last serialized result, so output size can be compared alongside time.
void BM_StoreSession(benchmark::State& state) {
    CVarnuDoc doc;
    bench_sessions::LargeSession(doc, static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> b = doc.StoreToBytes();
        bytes = b.size();
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

// Serializes once before timing, then reloads the same bytes into one reused target each pass, so
// every timed load replaces what the previous pass loaded.
void BM_LoadSession(benchmark::State& state) {
    CVarnuDoc doc;
    bench_sessions::LargeSession(doc, static_cast<int>(state.range(0)));
    std::vector<uint8_t> bytes = doc.StoreToBytes();
    CVarnuDoc target;
    for (auto _ : state) {
        auto r = target.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(r);
    }
}

void BM_SaveAndOpenFile(benchmark::State& state) {
    CVarnuDoc doc;
    bench_sessions::LargeSession(doc, static_cast<int>(state.range(0)));
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the template is a writable char
    // array.
    char tmpl[] = "/tmp/varnu-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string path = dir + "/large.vsx";
    CVarnuDoc reader;
    for (auto _ : state) {
        doc.SaveSession(path);
        reader.OpenSession(path);
    }
    // The file is removed before the directory because rmdir only removes an empty directory.
    unlink(path.c_str());
    rmdir(dir.c_str());
}

} // namespace

// The argument 2000 is passed to LargeSession as the segment count.
BENCHMARK(BM_StoreSession)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSession)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndOpenFile)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
