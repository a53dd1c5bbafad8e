// The data that breathwork segments play: the make-heartbeat tool is run into a temporary
// folder and its two sounds are measured; the spoken cues and suggestions are checked in
// <build>/data when the voice_data and heartbeat_data targets have been built (skipped when not).

#include "audio/sources/CuePlayer.h"
#include "audio/sources/SoundBreathwork.h"
#include "audio/io/SoundFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kRate = 44100;

std::vector<float> ReadLeft(SoundFileReader& reader) {
    std::vector<float> out;
    float l, r;
    while (reader.ReadFrame(l, r))
        out.push_back(l);
    return out;
}

float Peak(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, x.size()); ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

// Share of the energy below `hz` (a one-pole low-pass, as a rough spectral balance).
double LowShare(const std::vector<float>& x, double hz) {
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * hz / kRate);
    double y = 0, low = 0, all = 0;
    for (float v : x) {
        y += a * (v - y);
        low += y * y;
        all += static_cast<double>(v) * v;
    }
    return low / all;
}

TEST(MakeHeartbeat, LubAndDubAreSoftLowThumps) {
    char pattern[] = "/tmp/varnu-heartbeat-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string command =
        std::string("'") + VARNU_MAKE_HEARTBEAT + "' '" + dir.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::vector<float> sound[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        SoundFileReader reader;
        ASSERT_TRUE(reader.Open((dir / ("Heartbeat" + std::to_string(i + 1) + ".wav")).string(),
                                kRate, false, true));
        EXPECT_EQ(reader.FileRate(), kRate);
        sound[i] = ReadLeft(reader);
        const std::vector<float>& x = sound[i];
        ASSERT_GT(x.size(), kRate / 10);
        const float peak = Peak(x);
        EXPECT_GT(peak, 0.4f);
        EXPECT_LT(peak, 0.9f);
        // A thud, not a click: it rises over a few milliseconds, lasts, and fades to silence.
        EXPECT_LT(Peak(x, 0, kRate * 3 / 1000), 0.5f * peak);
        EXPECT_GT(Peak(x, kRate * 60 / 1000, kRate * 80 / 1000), 0.05f * peak);
        EXPECT_LT(Peak(x, x.size() - 100), 1e-3f);
        EXPECT_GT(LowShare(x, 150.0), 0.8);
    }
    // The second sound is the shorter one, so that the source rewinds it before it plays.
    EXPECT_LT(sound[1].size(), sound[0].size());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

const fs::path kData = fs::path(VARNU_BINARY_DIR) / "data";

TEST(BreathworkData, HeartbeatSoundsInstalled) {
    const fs::path folder = kData / "Internals/Heartbeat";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "heartbeat_data not built";
    for (const char* name : {"Heartbeat1.wav", "Heartbeat2.wav"})
        EXPECT_GT(SoundFileReader::GetFileSeconds((folder / name).string()), 0.1) << name;
}

TEST(BreathworkData, SpokenCuesOfBothVoicesAreTrimmedAndFitTheirPhases) {
    const fs::path library = kData / "Sound Library/Suggestions";
    if (!fs::is_directory(library))
        GTEST_SKIP() << "voice_data not built";
    for (const char* voice : {"Varnu Voice", "Female Voice"}) {
        for (const char* cue : CSoundBreathwork::kCueNames) {
            SCOPED_TRACE(std::string(voice) + "/" + cue);
            std::string candidates[CuePlayer::kExtensionCount];
            CuePlayer::Candidates((library / voice / "Breathwork" / cue).string(), candidates);
            SoundFileReader reader;
            ASSERT_TRUE(reader.Open(candidates[0], kRate, false, true)); // .ogg
            const std::vector<float> x = ReadLeft(reader);
            const double seconds = static_cast<double>(x.size()) / kRate;
            EXPECT_GT(seconds, 0.2);
            EXPECT_LT(seconds, 3.0); // a long cue fits the 3 s in-breath of a 9 s 1:1:1 cycle
            EXPECT_NEAR(Peak(x), 0.708f, 0.1f); // normalised to -3 dBFS
            // No silence left at either end.
            EXPECT_GT(Peak(x, 0, kRate / 20), 0.01f);
            EXPECT_GT(Peak(x, x.size() - kRate / 20), 0.002f);
        }
    }
    int suggestions = 0;
    for (const auto& entry : fs::directory_iterator(library / "Varnu Voice")) {
        if (entry.path().extension() != ".ogg")
            continue;
        ++suggestions;
        const double seconds = SoundFileReader::GetFileSeconds(entry.path().string());
        EXPECT_GT(seconds, 1.0) << entry.path();
        EXPECT_LT(seconds, 8.0) << entry.path();
    }
    EXPECT_GE(suggestions, 5);
    EXPECT_LE(suggestions, 8);
}

} // namespace
