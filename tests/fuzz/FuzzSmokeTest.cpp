// A short, deterministic pass of the fuzz checks for the normal test run: every seed of
// SeedCorpus.cpp, then a few thousand mutations of them (truncations, bit flips, counts and
// lengths set to extreme values, other file versions). Inputs that fail are written to
// <build>/fuzz-smoke-failures/ for replay with the fuzz targets; the long run is
// scripts/fuzz-long.sh.

#include "FuzzEntries.h"
#include "OldLayoutWriter.h"
#include "SeedCorpus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using Check = std::function<std::string(const uint8_t*, size_t)>;

// Deterministic draws (the C library's generator, so runs repeat on any platform).
class Draws {
public:
    explicit Draws(uint32_t seed) : m_state(seed) {}
    uint32_t Below(uint32_t n) {
        m_state = m_state * 214013u + 2531011u;
        uint32_t high = (m_state >> 16) & 0x7FFF;
        m_state = m_state * 214013u + 2531011u;
        return ((high << 15) | ((m_state >> 16) & 0x7FFF)) % n;
    }

private:
    uint32_t m_state;
};

struct Mutation {
    std::string what;
    std::vector<uint8_t> bytes;
};

std::vector<Mutation> Mutations(const std::vector<uint8_t>& seed, uint32_t draws) {
    std::vector<Mutation> out;
    const size_t n = seed.size();
    if (n == 0)
        return out;
    Draws d(draws);
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4 && at + i < b.size(); ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    for (int i = 0; i <= 40; ++i) {
        size_t cut = n * i / 41;
        out.push_back({"cut at " + std::to_string(cut), {seed.begin(), seed.begin() + cut}});
    }
    for (int i = 0; i < 120; ++i) {
        Mutation m{{}, seed};
        size_t at = d.Below(static_cast<uint32_t>(n));
        int bit = static_cast<int>(d.Below(8));
        m.bytes[at] ^= static_cast<uint8_t>(1u << bit);
        m.what = "bit " + std::to_string(bit) + " of byte " + std::to_string(at);
        out.push_back(std::move(m));
    }
    const uint32_t extremes[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x0000FFFFu, 0x00010000u};
    for (int i = 0; i < 80; ++i) {
        Mutation m{{}, seed};
        size_t at = d.Below(static_cast<uint32_t>(n));
        uint32_t v = extremes[d.Below(5)];
        put32(m.bytes, at, v);
        m.what = "int32 " + std::to_string(v) + " at " + std::to_string(at);
        out.push_back(std::move(m));
    }
    // Small int32 values are mostly counts and lengths: make them huge or negative.
    int counts = 0;
    for (size_t at = 8; at + 4 <= n && counts < 60; ++at) {
        uint32_t v;
        std::memcpy(&v, seed.data() + at, 4);
        if (v < 1 || v > 64 || d.Below(4) != 0)
            continue;
        Mutation m{{}, seed};
        put32(m.bytes, at, counts % 2 ? 0xFFFFFFFFu : 0x00FFFFFFu);
        m.what = "count at " + std::to_string(at) + " set high";
        out.push_back(std::move(m));
        ++counts;
    }
    for (int i = 0; i < 40; ++i) {
        Mutation m{{}, seed};
        size_t at = d.Below(static_cast<uint32_t>(n));
        m.bytes[at] = 0xFF;
        m.what = "byte " + std::to_string(at) + " set to FF";
        out.push_back(std::move(m));
    }
    // The same body read as another version.
    for (int32_t v : {500, 509, 510, 5999, 6027, 6035, 6036, 6040, 6050, 6052, 7000, 7002, 7003,
                      7010, 7011, 7012}) {
        if (n < 8)
            break;
        Mutation m{"version " + std::to_string(v), seed};
        put32(m.bytes, 4, static_cast<uint32_t>(v));
        out.push_back(std::move(m));
    }
    return out;
}

// Runs the check over every seed and its mutations; returns the failures (the first of each
// seed, at most ten).
std::vector<std::string> RunAll(const std::vector<FuzzSeed>& seeds, const Check& check,
                                const char* label, int* runs) {
    std::vector<std::string> failures;
    const std::filesystem::path dir =
        std::filesystem::path(VARNU_BINARY_DIR) / "fuzz-smoke-failures";
    uint32_t draws = 1;
    for (const FuzzSeed& seed : seeds) {
        std::vector<Mutation> inputs = Mutations(seed.bytes, draws++);
        inputs.insert(inputs.begin(), Mutation{"as generated", seed.bytes});
        bool seedFailed = false;
        for (const Mutation& m : inputs) {
            ++*runs;
            std::string failure = check(m.bytes.data(), m.bytes.size());
            if (failure.empty())
                continue;
            if (!seedFailed && failures.size() < 10) {
                seedFailed = true;
                std::error_code ec;
                std::filesystem::create_directories(dir, ec);
                std::string file =
                    (dir / (std::string(label) + "-" + std::to_string(failures.size()))).string();
                std::ofstream(file, std::ios::binary)
                    .write(reinterpret_cast<const char*>(m.bytes.data()),
                           static_cast<std::streamsize>(m.bytes.size()));
                failures.push_back(seed.name + ", " + m.what + ": " + failure + " (input in " +
                                   file + ")");
            }
        }
    }
    return failures;
}

} // namespace

TEST(FuzzSmoke, SessionReader) {
    std::vector<FuzzSeed> seeds = SessionSeeds();
    ASSERT_GE(seeds.size(), 9u);
    int runs = 0;
    std::vector<std::string> failures = RunAll(seeds, CheckSessionInput, "session", &runs);
    EXPECT_GT(runs, 2000);
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
}

TEST(FuzzSmoke, PresetReader) {
    std::vector<FuzzSeed> seeds = PresetSeeds();
    ASSERT_EQ(seeds.size(), 28u);
    int runs = 0;
    std::vector<std::string> failures = RunAll(seeds, CheckPresetInput, "preset", &runs);
    EXPECT_GT(runs, 2000);
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
}

// Reproducers of what the fuzzing found.

TEST(FuzzRegressions, RefusedMusicPresetLeavesPerformersGraph) {
    // A music preset that breaks off right after its header: the segment must stay as it was,
    // "Performers" graph included.
    std::vector<uint8_t> preset;
    COldLayoutWriter::Int32(preset, 0x043438E1);
    COldLayoutWriter::Int32(preset, 7012);
    COldLayoutWriter::WideString(preset, "Music");
    preset.push_back(0);
    EXPECT_EQ(CheckPresetInput(preset.data(), preset.size()), "");
}
