// Runs the make-nature tool for 20-second loops into a temporary folder and reads the six
// soundscapes back through SoundFileReader: length, stereo, level, a seamless loop point and a
// repeatable result. The files are regenerated on every run.

#include "audio/io/SoundFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kRate = 44100;
constexpr std::size_t kFrames = 20 * kRate;
constexpr std::size_t kAround = kRate / 10; // frames looked at on each side of the loop point
const char* const kNames[] = {"Rain", "Ocean Waves", "Wind", "Stream", "Night Insects", "Birds"};

struct Loop {
    std::vector<float> left, right; // the loop and then its first kAround frames once more
};

std::string MakeNatureCommand(const fs::path& dir, int seconds) {
    return std::string("'") + VARNU_MAKE_NATURE + "' '" + dir.string() + "' --seconds " +
           std::to_string(seconds) + " >/dev/null";
}

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MakeNatureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/varnu-nature-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        s_dir = tmpl;
        ASSERT_EQ(std::system(MakeNatureCommand(s_dir, 20).c_str()), 0);
        for (const char* name : kNames) {
            SoundFileReader reader;
            ASSERT_TRUE(
                reader.Open((s_dir / (std::string(name) + ".ogg")).string(), kRate, true, true))
                << name;
            ASSERT_EQ(reader.TargetFrames(), kFrames) << name;
            ASSERT_EQ(reader.Channels(), 2) << name;
            Loop& loop = s_loops[name];
            loop.left.resize(kFrames + kAround);
            loop.right.resize(kFrames + kAround);
            for (std::size_t i = 0; i < kFrames + kAround; ++i)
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
fs::path MakeNatureTest::s_dir;
std::map<std::string, Loop> MakeNatureTest::s_loops;

TEST_F(MakeNatureTest, SoundscapesAreWideStereoAtTheLibraryLevel) {
    ASSERT_EQ(s_loops.size(), std::size(kNames));
    for (const auto& [name, loop] : s_loops) {
        SCOPED_TRACE(name);
        double peak = 0.0, power = 0.0, side = 0.0;
        for (std::size_t i = 0; i < kFrames; ++i) {
            const double l = loop.left[i], r = loop.right[i];
            peak = std::max({peak, std::abs(l), std::abs(r)});
            power += l * l + r * r;
            side += (l - r) * (l - r);
        }
        EXPECT_NEAR(10.0 * std::log10(power / (2.0 * kFrames)), -20.0, 1.5);
        EXPECT_LT(20.0 * std::log10(peak), -1.0);
        // The two sides differ: the left-minus-right signal carries a real share of the power.
        EXPECT_GT(side / power, 0.05);
    }
}

// The step from the last frame into the first is no larger than the steps around it.
TEST_F(MakeNatureTest, LoopPointIsSeamless) {
    for (const auto& [name, loop] : s_loops) {
        SCOPED_TRACE(name);
        for (const std::vector<float>* x : {&loop.left, &loop.right}) {
            double steps = 0.0;
            std::size_t count = 0;
            for (std::size_t i = kFrames - kAround; i < kFrames + kAround; ++i)
                if (i != kFrames) {
                    steps += std::pow((*x)[i] - (*x)[i - 1], 2);
                    ++count;
                }
            const double typical = std::sqrt(steps / count);
            EXPECT_LE(std::abs((*x)[kFrames] - (*x)[kFrames - 1]), 4.0 * typical);
        }
    }
}

TEST(MakeNatureTool, TheSameSeedGivesTheSameFiles) {
    char tmpl[] = "/tmp/varnu-nature-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    ASSERT_EQ(std::system(MakeNatureCommand(dir / "a", 5).c_str()), 0);
    ASSERT_EQ(std::system(MakeNatureCommand(dir / "b", 5).c_str()), 0);
    for (const char* name : kNames) {
        const std::string file = std::string(name) + ".ogg";
        const std::string a = FileBytes(dir / "a" / file);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == FileBytes(dir / "b" / file)) << name;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(MakeNatureTool, RefusesAMissingFolderOrAShortLoop) {
    for (const std::string args : {"", " /tmp/varnu-nature-unused --seconds 2"}) {
        const std::string command =
            std::string("'") + VARNU_MAKE_NATURE + "'" + args + " 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << args;
    }
}

} // namespace
