// Throughput of a full segment effects chain (every effect and the noise band on, all amounts
// at 0.5) at 44100 Hz, in frames per second, for mixer-sized and export-sized blocks.

#include "audio/dsp/EffectsChain.h"
#include "audio/dsp/Reverb.h"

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

// The reverb alone, the most expensive unit, on export-sized blocks.
void BM_Reverb(benchmark::State& state) {
    constexpr unsigned kRate = 44100;
    constexpr unsigned kBlock = 1000;
    Reverb reverb(kRate);
    reverb.Reset(kRate);
    reverb.SetParameters(0.0, -10.0, 3000.0, 0.5);
    std::vector<float> buffer(2 * kBlock);
    uint32_t seed = 1;
    for (float& v : buffer) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    std::vector<float> work(buffer.size());
    for (auto _ : state) {
        std::copy_n(buffer.begin(), buffer.size(), work.begin());
        reverb.Process(work.data(), kBlock);
        benchmark::ClobberMemory();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Reverb);

} // namespace

BENCHMARK_MAIN();
