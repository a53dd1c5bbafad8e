// Voice segments rendered through the mixer at 11025 Hz. The voice files are written here: file
// k is a 1000 Hz cosine (loud from its first frame, so its start can be located to the frame)
// whose level, 0.1 x (k + 1) + 0.01 x (whole seconds into the file), tells which file and which
// second of it is sounding. Expected frames come from the timing rules: a file's last frame is
// d, the next file may start at d + trunc(rate x gap); a start inside the segment lays the files
// out as length + trunc(rate x gap) each from the segment's beginning.

#include "../SourceTestSupport.h"

#include "model/LibraryPaths.h"
#include "model/Random.h"
#include "model/SegmentSuggestions.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>

using namespace sourcetest;

namespace {

constexpr uint32_t kRate = 11025;

void WriteVoice(const std::string& path, int k, double seconds, bool levelPerSecond) {
    ASSERT_TRUE(
        WriteWav(path, kRate, 1, static_cast<int64_t>(seconds * kRate), [&](int64_t n, int) {
            double level = 0.1 * (k + 1);
            if (levelPerSecond)
                level += 0.01 * static_cast<double>(n / kRate);
            return static_cast<float>(level * std::cos(2 * std::numbers::pi * 1000.0 * n / kRate));
        }));
}

class VoiceSource : public ::testing::Test {
protected:
    void SetUp() override {
        doc.NewSession();
        doc.m_sessionSeconds = 60;
    }
    void TearDown() override {
        RandomClearFixedSeed();
        SetSoundLibraryFolder("");
    }
    CSegmentSuggestions* AddVoice(std::vector<CFileEntry> files, int order, double gap) {
        auto* voice = AddSegment<CSegmentSuggestions>(doc, 0, 0.0, 1.0);
        voice->m_files = std::move(files);
        voice->m_order = order;
        voice->m_gap.SetValue(gap);
        return voice;
    }

    RecordingMessageBox messages;
    TempFolder folder;
    CVarnuDoc doc;
};

} // namespace

TEST_F(VoiceSource, ListOrderFromTheStartAndFromInside) {
    // Three 10 s files with a 5 s gap in a 60 s segment; the second file comes from the sound
    // library folder.
    for (int k = 0; k < 3; ++k)
        WriteVoice(folder / ("v" + std::to_string(k) + ".wav"), k, 10.0, true);
    SetSoundLibraryFolder(folder.Path());
    AddVoice({{folder / "v0.wav", false}, {"v1.wav", true}, {folder / "v2.wav", false}}, 0, 5.0);

    struct Played {
        uint64_t onset;
        double level; // level of the first frames
        uint32_t frames;
    };
    struct Case {
        double from; // seconds
        std::vector<Played> played;
    } cases[] = {
        // 0-10, 15-25, 30-40 s, each start one frame earlier than the last (the gap counts
        // from the previous file's last frame).
        {0, {{0, 0.10, 110250}, {165374, 0.20, 110250}, {330748, 0.30, 110250}}},
        // In the gap after the first file: the second starts where the layout puts it, 15 s.
        {12, {{165375, 0.20, 110250}, {330749, 0.30, 110250}}},
        // 5 s into the second file: it plays its second half, then the third after the gap.
        {20, {{220500, 0.25, 55125}, {330749, 0.30, 110250}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Render r = RenderSession(doc, kRate, c.from / 60.0);
        ASSERT_TRUE(r.errors.empty()) << r.errors[0];
        ASSERT_EQ(r.first + r.Frames(), 661500u);
        std::vector<uint64_t> onsets = Onsets(r);
        ASSERT_EQ(onsets.size(), c.played.size());
        for (size_t i = 0; i < onsets.size(); ++i) {
            const Played& p = c.played[i];
            EXPECT_EQ(onsets[i], p.onset) << i;
            EXPECT_NEAR(Peak(r, p.onset, p.onset + 5000), p.level, 0.003) << i;
            const uint64_t end = p.onset + p.frames;
            EXPECT_GT(Peak(r, end - 2000, end), 0.05) << i;
            EXPECT_LT(Peak(r, end + 1000, end + 3000), 0.002) << i;
        }
        const uint64_t lastEnd = c.played.back().onset + c.played.back().frames;
        EXPECT_LT(Peak(r, lastEnd + 1000, 661500), 0.002);
        if (HasFailure())
            WriteActual("VoiceListOrder", r.frames);
    }
}

TEST_F(VoiceSource, RandomOrderNeverRepeatsAFileAndVariesTheGap) {
    // 1 s files with a 2 s gap: each gap lies between 1 and 3 s.
    for (int k = 0; k < 3; ++k)
        WriteVoice(folder / ("r" + std::to_string(k) + ".wav"), k, 1.0, false);
    for (int count : {2, 3}) {
        std::vector<CFileEntry> files;
        for (int k = 0; k < count; ++k)
            files.push_back({folder / ("r" + std::to_string(k) + ".wav"), false});
        doc.m_tracks.Get(0)->m_segments.Clear();
        AddVoice(files, 1, 2.0);
        for (uint32_t seed : {1u, 7u, 42u}) {
            SCOPED_TRACE(testing::Message() << count << " files, seed " << seed);
            RandomFixSeed(seed);
            Render r = RenderSession(doc, kRate);
            ASSERT_TRUE(r.errors.empty()) << r.errors[0];
            std::vector<uint64_t> onsets = Onsets(r);
            ASSERT_GE(onsets.size(), 10u);
            std::vector<int> played;
            std::set<uint64_t> gaps;
            for (size_t i = 0; i < onsets.size(); ++i) {
                const float level = Peak(r, onsets[i], onsets[i] + 2000);
                played.push_back(static_cast<int>(std::lround(level / 0.1)) - 1);
                ASSERT_NEAR(level, 0.1 * (played.back() + 1), 0.003);
                // Every file plays whole: none is cut by the segment's end.
                ASSERT_LE(onsets[i] + 11025, 661500u);
                if (i > 0) {
                    const uint64_t gap = onsets[i] - (onsets[i - 1] + 11024);
                    EXPECT_GE(gap, 11025u);
                    EXPECT_LE(gap, 33075u);
                    gaps.insert(gap);
                }
            }
            EXPECT_NE(played[0], 0); // the first file is never the list's first entry
            for (size_t i = 1; i < played.size(); ++i)
                EXPECT_NE(played[i], played[i - 1]) << "file " << i;
            // Each round plays every file once.
            for (size_t i = 0; i + count <= played.size(); i += count) {
                std::set<int> round(played.begin() + i, played.begin() + i + count);
                EXPECT_EQ(round.size(), static_cast<size_t>(count)) << "round at " << i;
            }
            EXPECT_GT(gaps.size(), onsets.size() / 2); // the gaps differ
            // The list went on while a file still fitted: after the last one, even the longest
            // gap leaves room for another file only past the segment's end.
            EXPECT_GT(onsets.back() + 11024 + 33074 + 11025, 661500u);
            if (HasFailure()) {
                WriteActual("VoiceRandomOrder", r.frames);
                return;
            }
        }
    }
}

TEST_F(VoiceSource, UnreadableFilesStopTheSegmentWithTheirMessage) {
    WriteVoice(folder / "v0.wav", 0, 1.0, false);
    ASSERT_TRUE(WriteWav(folder / "empty.wav", kRate, 1, 0, [](int64_t, int) { return 0.0f; }));
    struct Case {
        std::string second;
        std::string message;
    } cases[] = {
        {folder / "missing.wav",
         "Failed to open the voice file: \n\n" + folder / "missing.wav" + ": the file is missing"},
        {folder / "empty.wav", "Failed to get the voice file size."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        doc.m_tracks.Get(0)->m_segments.Clear();
        AddVoice({{folder / "v0.wav", false}, {c.second, false}}, 0, 1.0);
        Render r = RenderSession(doc, kRate);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0], c.message);
        // The first file sounded; everything after the failing start (frame 22049) is silent.
        EXPECT_GT(Peak(r, 0, 5000), 0.05);
        EXPECT_LT(Peak(r, 25000, r.first + r.Frames()), 1e-6);
    }
}
