// Throughput of a full segment effects chain (every effect and the noise band on, all amounts
// at 0.5) at 44100 Hz, in frames per second, for mixer-sized and export-sized blocks.

#include "audio/EffectsChain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void BM_EffectsChainFull(benchmark::State& state) {
    const auto block = static_cast<unsigned>(state.range(0));
    constexpr unsigned kRate = 44100;
    EffectsChain chain;
    chain.Create(kRate);
    chain.AddNoiseFilter();

    std::vector<float> source(2 * kRate);
    uint32_t seed = 1;
    for (float& v : source) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    std::vector<float> buffer(2 * block);
    std::size_t offset = 0;
    for (auto _ : state) {
        chain.SetEnhance(0.5);
        chain.SetReverb(0.5);
        chain.SetEcho(0.5);
        chain.SetChorus(0.5);
        chain.SetLowFilter(0.5);
        chain.SetHighFilter(0.5);
        chain.SetNoiseFilter(0.5, 1000.0, 0.5);
        if (offset + buffer.size() > source.size())
            offset = 0;
        std::copy_n(source.begin() + offset, buffer.size(), buffer.begin());
        offset += buffer.size();
        benchmark::DoNotOptimize(chain.Process(buffer.data(), block));
        benchmark::ClobberMemory();
    }
    const auto frames = static_cast<double>(state.iterations()) * block;
    // Frames per second of processor time; divided by 44100 it is the real-time factor.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EffectsChainFull)->Arg(441)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
