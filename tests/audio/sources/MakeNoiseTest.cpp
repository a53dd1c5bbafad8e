// Runs the make-noise tool into a temporary folder and reads its four loops back through
// SoundFileReader: length, level, stereo decorrelation, a seamless loop point and the order of
// the colours' spectral balance. The files are regenerated on every run.

#include "audio/io/SoundFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kRate = 44100;
constexpr std::size_t kFrames = 30 * kRate;

struct Loop {
    std::vector<float> left, right; // the loop and then its first frames once more
};

double Rms(const std::vector<float>& x, std::size_t n) {
    double p = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        p += static_cast<double>(x[i]) * x[i];
    return std::sqrt(p / static_cast<double>(n));
}

// Share of the signal's energy that passes a one-pole low-pass at `hz`.
double LowShare(const std::vector<float>& x, std::size_t n, double hz) {
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * hz / kRate);
    double y = 0.0, low = 0.0, all = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        y += a * (x[i] - y);
        low += y * y;
        all += static_cast<double>(x[i]) * x[i];
    }
    return low / all;
}

class MakeNoiseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/varnu-noise-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        s_dir = tmpl;
        const std::string command =
            std::string("'") + VARNU_MAKE_NOISE + "' '" + s_dir.string() + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        for (const char* name : {"Brown", "Pink", "White", "Smooth"}) {
            SoundFileReader reader;
            ASSERT_TRUE(
                reader.Open((s_dir / (std::string(name) + ".ogg")).string(), kRate, true, true))
                << name;
            ASSERT_EQ(reader.TargetFrames(), kFrames) << name;
            ASSERT_EQ(reader.Channels(), 2) << name;
            Loop& loop = s_loops[name];
            const std::size_t n = kFrames + 1000;
            loop.left.resize(n);
            loop.right.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_TRUE(reader.ReadFrame(loop.left[i], loop.right[i]));
        }
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(s_dir, ec);
        s_loops.clear();
    }

    static fs::path s_dir;
    static std::map<std::string, Loop> s_loops;
};
fs::path MakeNoiseTest::s_dir;
std::map<std::string, Loop> MakeNoiseTest::s_loops;

TEST_F(MakeNoiseTest, LoopsAreDecorrelatedStereoAtASensibleLevel) {
    ASSERT_EQ(s_loops.size(), 4u);
    for (const auto& [name, loop] : s_loops) {
        SCOPED_TRACE(name);
        double peak = 0.0, lr = 0.0;
        for (std::size_t i = 0; i < kFrames; ++i) {
            peak = std::max({peak, std::abs(static_cast<double>(loop.left[i])),
                             std::abs(static_cast<double>(loop.right[i]))});
            lr += static_cast<double>(loop.left[i]) * loop.right[i];
        }
        const double l = Rms(loop.left, kFrames), r = Rms(loop.right, kFrames);
        const double rmsDb = 20.0 * std::log10(std::sqrt((l * l + r * r) / 2.0));
        EXPECT_NEAR(rmsDb, -18.0, 1.0);
        EXPECT_LT(20.0 * std::log10(peak), -1.0);
        EXPECT_LT(std::abs(lr / (kFrames * l * r)), 0.05);
    }
}

// The step from the last frame into the first is no larger than steps inside the loop, and the
// second pass repeats the first exactly.
TEST_F(MakeNoiseTest, LoopPointIsSeamless) {
    for (const auto& [name, loop] : s_loops) {
        SCOPED_TRACE(name);
        for (const std::vector<float>* x : {&loop.left, &loop.right}) {
            double steps = 0.0;
            for (std::size_t i = 1; i < kFrames; ++i)
                steps += std::pow((*x)[i] - (*x)[i - 1], 2);
            const double typical = std::sqrt(steps / (kFrames - 1));
            EXPECT_LE(std::abs((*x)[kFrames] - (*x)[kFrames - 1]), 4.0 * typical);
            for (std::size_t i = 0; i < 1000; ++i)
                ASSERT_EQ((*x)[kFrames + i], (*x)[i]) << i;
        }
    }
}

TEST_F(MakeNoiseTest, ColoursOrderByTheirSpectralBalance) {
    auto low = [](const char* name) { return LowShare(s_loops[name].left, kFrames, 200.0); };
    auto high = [](const char* name) {
        return 1.0 - LowShare(s_loops[name].left, kFrames, 4000.0);
    };
    // More of the energy lies low the steeper the spectrum falls.
    EXPECT_GT(low("Brown"), 1.5 * low("Pink"));
    EXPECT_GT(low("Pink"), 1.5 * low("White"));
    // The smooth noise has less treble than pink.
    EXPECT_LT(high("Smooth"), 0.5 * high("Pink"));
}

TEST(MakeNoiseTool, RefusesAMissingFolderArgument) {
    const std::string command = std::string("'") + VARNU_MAKE_NOISE + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

} // namespace
