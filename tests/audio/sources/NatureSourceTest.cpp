// Nature playlists. The exact checks run the source by itself (raw frames, no effects): file A
// holds a ramp n / length on the left only, file B on the right only, so every output sample
// says which file it comes from, how far into it, and with which cross-fade weight. The
// reference below lays the files out independently: slot j starts at the playback start plus
// j change periods (fading in over transitionFrames + 1 frames from slot 1 on) and fades out
// when slot j + 1 fades in. The mixer renders check the failure messages.

#include "../SourceTestSupport.h"

#include "audio/sources/SoundNatureBG.h"
#include "model/Random.h"
#include "model/SegmentNatureBG.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>

using namespace sourcetest;

namespace {

constexpr uint32_t kRate = 11025;

class NatureSource : public ::testing::Test {
protected:
    void TearDown() override { RandomClearFixedSeed(); }

    static std::unique_ptr<CSegmentNatureBG> Segment(std::vector<CFileEntry> files, bool random,
                                                     double change, double transition) {
        auto s = CreateSegment(2);
        std::unique_ptr<CSegmentNatureBG> nature(static_cast<CSegmentNatureBG*>(s.release()));
        nature->m_files = std::move(files);
        nature->m_random = random;
        nature->m_change.SetValue(change);
        nature->m_transition.SetValue(transition);
        return nature;
    }

    TempFolder folder;
};

// A ramp on one channel: sample n of a file of `frames` frames is n / frames.
void WriteRamp(const std::string& path, int64_t frames, int channel) {
    ASSERT_TRUE(WriteWav(path, kRate, 2, frames, [=](int64_t n, int c) {
        return c == channel ? static_cast<float>(n) / static_cast<float>(frames) : 0.0f;
    }));
}

} // namespace

TEST_F(NatureSource, TwoFilesCrossFadeAtEveryChange) {
    // Change 2.9 counts as 2 minutes; Transition 10 s. A lasts 7 s and B 11 s: both loop.
    const int64_t lengthA = 7 * kRate, lengthB = 11 * kRate;
    WriteRamp(folder / "a.wav", lengthA, 0);
    WriteRamp(folder / "b.wav", lengthB, 1);
    auto nature = Segment({{folder / "a.wav", false}, {folder / "b.wav", false}}, false, 2.9, 10);
    const uint32_t change = 120 * kRate, transition = 10 * kRate;
    const uint32_t segmentFrames = 600 * kRate;

    // Played from the segment's start and from 90 s into it: A begins at the start point, B
    // fades in two minutes later, A again two minutes after that.
    for (uint32_t from : {0u, 90 * kRate}) {
        SCOPED_TRACE(from);
        const uint32_t count = 2 * change + transition + 5 * kRate;
        std::vector<float> out;
        CSoundNatureBG sound;
        ASSERT_TRUE(RunRaw(sound, *nature, kRate, segmentFrames, from, count, out));

        auto slotGain = [&](int j, int64_t p) -> double {
            const int64_t start = from + int64_t(j) * change, nextStart = start + change;
            auto c = [&](int64_t into) {
                return double(static_cast<float>(into) / static_cast<float>(transition));
            };
            if (p < start || p > nextStart + transition)
                return 0.0;
            if (j > 0 && p <= start + transition)
                return c(p - start);
            if (p >= nextStart)
                return 1.0 - c(p - nextStart);
            return 1.0;
        };
        double worst = 0.0;
        int64_t worstAt = -1;
        for (uint32_t i = 0; i < count; ++i) {
            const int64_t p = from + i;
            double expected[2] = {0.0, 0.0};
            for (int j = 0; j < 3; ++j) {
                const int64_t length = j % 2 == 0 ? lengthA : lengthB;
                const double g = slotGain(j, p);
                if (g != 0.0) {
                    const int64_t into = (p - from - int64_t(j) * change) % length;
                    expected[j % 2] += g * double(into) / double(length);
                }
            }
            for (int ch = 0; ch < 2; ++ch) {
                const double e = std::fabs(out[2 * i + ch] - expected[ch]);
                if (e > worst) {
                    worst = e;
                    worstAt = p;
                }
            }
        }
        EXPECT_LT(worst, 1e-6) << "at frame " << worstAt;
        if (worst >= 1e-6)
            WriteActual("NatureTwoFiles", out);
    }
}

TEST_F(NatureSource, OrderAndShuffleNeverPlayAFileTwiceInARow) {
    // Three files of constant level 0.1, 0.2, 0.3; Change 1 minute, Transition 1 s. The file of
    // each change period is read in its middle.
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(WriteWav(folder / ("n" + std::to_string(k) + ".wav"), kRate, 1, 3 * kRate,
                             [=](int64_t, int) { return 0.1f * (k + 1); }));
    std::vector<CFileEntry> files;
    for (int k = 0; k < 3; ++k)
        files.push_back({folder / ("n" + std::to_string(k) + ".wav"), false});
    const uint32_t change = 60 * kRate;
    const int periods = 9;

    struct Case {
        bool random;
        uint32_t seed;
        uint32_t from;
    } cases[] = {{false, 0, 0},         {false, 0, 90 * kRate}, {true, 1, 0},
                 {true, 7, 0},          {true, 42, 0},          {true, 1, 90 * kRate},
                 {true, 7, 90 * kRate}, {true, 42, 90 * kRate}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "random " << c.random << ", seed " << c.seed << ", from " << c.from);
        RandomFixSeed(c.seed);
        auto nature = Segment(files, c.random, 1, 1);
        std::vector<int> played;
        CSoundNatureBG sound;
        ASSERT_TRUE(RunRaw(sound, *nature, kRate, 20 * change, c.from, periods * change,
                           [&](uint32_t i, float l, float) {
                               if (i % change == change / 2)
                                   played.push_back(static_cast<int>(std::lround(l * 10)) - 1);
                           }));
        ASSERT_EQ(played.size(), static_cast<size_t>(periods));
        for (int k = 0; k < periods; ++k) {
            if (!c.random) {
                EXPECT_EQ(played[k], k % 3) << k;
            }
            if (k > 0) {
                EXPECT_NE(played[k], played[k - 1]) << k;
            }
            if (k % 3 == 0) {
                std::set<int> round(played.begin() + k, played.begin() + k + 3);
                EXPECT_EQ(round.size(), 3u) << "round at " << k;
            }
        }
    }
}

TEST_F(NatureSource, MixerReportsFilesThatCannotBeOpened) {
    // 1000 Hz tone files; Change 1 minute, Transition 1 s, at 11025 Hz in a 3-minute session.
    for (const char* name : {"a.wav", "b.wav"})
        ASSERT_TRUE(WriteWav(folder / name, kRate, 1, 5 * kRate, [](int64_t n, int) {
            return static_cast<float>(0.3 * std::cos(2 * std::numbers::pi * 1000.0 * n / kRate));
        }));
    const std::string a = folder / "a.wav", b = folder / "b.wav", missing = folder / "gone.wav";
    struct Case {
        std::vector<std::string> files;
        std::string message;
        uint32_t failsAt; // session frame; sound until the block before it, silence after
    } cases[] = {
        {{}, "", 0},
        {{missing},
         "Failed to open the playlist file: \n\n" + missing + ": the file is missing",
         0},
        // The second file is opened when its transition starts, at 60 s.
        {{a, missing},
         "Failed to open the playlist file: \n\n" + missing + ": the file is missing",
         60 * kRate},
        // The third is opened at the switch after the first transition (61 s and a frame).
        {{a, b, missing}, "Failed to read the nature playlist.", 61 * kRate + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RecordingMessageBox messages;
        CVarnuDoc doc;
        doc.NewSession();
        doc.m_sessionSeconds = 180;
        auto* nature = AddSegment<CSegmentNatureBG>(doc, 2, 0.0, 1.0);
        for (const std::string& f : c.files)
            nature->m_files.push_back({f, false});
        nature->m_random = false;
        nature->m_change.SetValue(1);
        nature->m_transition.SetValue(1);
        Render r = RenderSession(doc, kRate);
        if (c.message.empty()) {
            EXPECT_TRUE(r.errors.empty());
            EXPECT_EQ(Peak(r, 0, 180 * kRate), 0.0f);
            continue;
        }
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0], c.message);
        if (c.failsAt > 10000) {
            EXPECT_GT(Peak(r, c.failsAt - 10000, c.failsAt - 5000), 0.25);
        }
        EXPECT_LT(Peak(r, c.failsAt + 5000, 180 * kRate), 1e-6);
    }
}
