// Export speed: 20 minutes of stereo audio at 44100 Hz through the export loop into MP3 and OGG
// at 192 kbit/s (and 16-bit WAV for comparison). The input is a 10-second mix of tones and noise
// played in a loop. Reports the seconds taken and how many times faster than real time.
#include "FileLevel.h"
#include "audio/engine/ExportJob.h"
#include "audio/io/ExportFormat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

// 20 minutes at 44100 Hz is 1200 × 44100 = 52,920,000 frames per export; both GetTotalFrames and
// the end of PullFrames are derived from these two constants.
constexpr unsigned kRate = 44100;
constexpr std::uint64_t kSeconds = 20 * 60;

// Frame source that serves one precomputed interleaved stereo loop again and again until the full
// 20 minutes have been handed out; m_done counts frames served so far and is the only state that
// changes.
class LoopedMix : public IFrameSource {
public:
    // 2 channels × 10 s × 44100 = 882,000 floats, left and right interleaved.
    LoopedMix() : m_loop(2ULL * 10 * kRate) {
        std::uint32_t seed = 12345;
        for (std::size_t i = 0; i < m_loop.size() / 2; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Linear congruential step; bits 16 to 30 give 0 to 32767, mapped to about -0.5 to
            // 0.5, so the noise is the same in every run.
            seed = seed * 214013u + 2531011u;
            const double noise = ((seed >> 16) & 0x7FFF) / 32767.0 - 0.5;
            const double tones = 0.3 * std::sin(2 * std::numbers::pi * 220.0 * t) +
                                 0.2 * std::sin(2 * std::numbers::pi * 331.0 * t) +
                                 0.1 * std::sin(2 * std::numbers::pi * 1870.0 * t);
            m_loop[2 * i] = static_cast<float>(tones + 0.05 * noise);
            // The right channel carries the tones at 0.8 and the noise inverted, so the two
            // channels differ and an encoder cannot store them as one.
            m_loop[2 * i + 1] = static_cast<float>(0.8 * tones - 0.05 * noise);
        }
    }
    unsigned PullFrames(float* buffer, unsigned maxFrames) override {
        // When m_done reaches 52,920,000, left is 0 and PullFrames returns 0, which is what ends
        // the export.
        const std::uint64_t left = kSeconds * kRate - m_done;
        const unsigned n = static_cast<unsigned>(std::min<std::uint64_t>(left, maxFrames));
        const std::size_t loopFrames = m_loop.size() / 2;
        for (unsigned k = 0; k < n; ++k) {
            // The index wraps at the loop length: frame 441,000 reads loop frame 0 again.
            const std::size_t at = (m_done + k) % loopFrames;
            buffer[2 * k] = m_loop[2 * at];
            buffer[2 * k + 1] = m_loop[2 * at + 1];
        }
        m_done += n;
        return n;
    }
    std::uint64_t GetTotalFrames() const override { return kSeconds * kRate; }

private:
    std::vector<float> m_loop;
    std::uint64_t m_done = 0;
};

// Each iteration builds a new LoopedMix, so m_done starts at 0 and every export is the full 20
// minutes; all files go into one temporary folder that is removed after the loop.
void Export(benchmark::State& state, int format, const char* name) {
    char pattern[] = "/tmp/varnu-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    for (auto _ : state) {
        LoopedMix source;
        ExportSettings settings;
        settings.path = folder + "/" + name;
        settings.format = format;
        settings.bitrateIndex = 3; // 192 kbit/s
        settings.sampleType = kSampleInt16;
        settings.sampleRate = kRate;
        ExportJob job(source, settings);
        if (job.Run() != ExportResult::Finished) {
            state.SkipWithError("export failed");
            break;
        }
        // File size in decimal megabytes, overwritten by each iteration.
        state.counters["MB"] = static_cast<double>(std::filesystem::file_size(settings.path)) / 1e6;
        // An encoder that wrote silence of the right length has measured nothing.
        if (!(bench_level::FileRms(settings.path) > 1e-3)) {
            state.SkipWithError("the encoded file is silent");
            break;
        }
    }
    // kIsRate divides by the measured time, wall clock here because of UseRealTime, so 1200 s of
    // audio over the seconds taken is the factor faster than real time.
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(folder);
}

void BM_ExportMp3(benchmark::State& state) {
    Export(state, kFormatMp3, "bench.mp3");
}
void BM_ExportOgg(benchmark::State& state) {
    Export(state, kFormatOgg, "bench.ogg");
}
void BM_ExportWav16(benchmark::State& state) {
    Export(state, kFormatWav, "bench.wav");
}

} // namespace

// One iteration each; a single export is the whole measurement.
BENCHMARK(BM_ExportMp3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ExportOgg)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ExportWav16)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
