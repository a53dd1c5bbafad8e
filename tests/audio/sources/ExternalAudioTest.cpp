// External audio segments. The raw checks run the source by itself on a 60 s file whose left
// channel is the ramp n / 661500 (11025 Hz), so every output sample names the file frame it came
// from. The reference computes the expected file position from the loop rules: a range of
// loopFrames frames from rangeStart; a smooth loop of 5 s or more cross-fades its last 3 s
// (33075 frames; half the range when that is shorter than 6 s, so that every pass has room for
// its cross-fade) into the range's start and then carries on that far into the range. The mixer
// renders check the messages.

#include "../SourceTestSupport.h"

#include "audio/sources/SoundMusicExt.h"
#include "model/SegmentMusicExt.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

using namespace sourcetest;

namespace {

constexpr uint32_t kRate = 11025;
constexpr int64_t kFileFrames = 60 * kRate;

// Left sample of file frame `pos` (the file has ended past its last frame).
double Ramp(int64_t pos) {
    return pos < kFileFrames ? double(static_cast<float>(pos) / static_cast<float>(kFileFrames))
                             : 0.0;
}

struct Case {
    int mode; // 0 play once, 1 simple loop, 2 smooth loop
    double trimStart, trimEnd;
    uint32_t from;  // frames into the segment at Start
    uint32_t count; // frames rendered
};

// Expected left sample at `d` frames into the segment.
double Expected(const Case& c, int64_t d) {
    const auto rangeStart = static_cast<int64_t>(kRate * c.trimStart);
    const auto loopFrames = static_cast<int64_t>((c.trimEnd - c.trimStart) * kRate);
    const int64_t fade =
        c.mode == 2 && loopFrames >= 5 * kRate ? std::min<int64_t>(3 * kRate, loopFrames / 2) : 0;
    if (c.mode == 0)
        return d < loopFrames ? Ramp(rangeStart + d) : 0.0;
    // Loop position: the first pass runs 0..loopFrames-1, every later one fade..loopFrames-1.
    const int64_t lp = d < loopFrames ? d : fade + (d - loopFrames) % (loopFrames - fade);
    double v = Ramp(rangeStart + lp);
    const int64_t x = loopFrames - fade;
    if (fade > 0 && lp >= x) {
        const double b = static_cast<float>(lp - x) / static_cast<float>(fade);
        v = v * (1.0 - b) + Ramp(rangeStart + (lp - x)) * b;
    }
    return v;
}

class ExternalAudio : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder / "ramp.wav";
        ASSERT_TRUE(WriteWav(path, kRate, 2, kFileFrames, [](int64_t n, int c) {
            const float v = static_cast<float>(n) / static_cast<float>(kFileFrames);
            return c == 0 ? v : -v;
        }));
    }
    static std::unique_ptr<CSegmentMusicExt> Segment(const std::string& path, int mode,
                                                     double trimStart, double trimEnd) {
        auto s = CreateSegment(6);
        std::unique_ptr<CSegmentMusicExt> ext(static_cast<CSegmentMusicExt*>(s.release()));
        ext->m_path = path;
        ext->m_loopMode = mode;
        ext->m_trimStartSeconds = trimStart;
        ext->m_trimEndSeconds = trimEnd;
        return ext;
    }

    TempFolder folder;
    std::string path;
};

} // namespace

TEST_F(ExternalAudio, LoopsAndRangesFollowTheFilePosition) {
    const Case cases[] = {
        // Simple loop 10-40 s: back to 10 s at every 30 s; also started inside a later pass.
        {1, 10, 40, 0, 700000},
        {1, 10, 40, 400000, 300000},
        // Play once sounds the range once from the segment's start, then stays silent.
        {0, 10, 40, 0, 400000},
        {0, 0, 40, 20000, 450000},
        // Smooth loop 10-40 s: the last 3 s of each pass cross-fade into the range's start.
        {2, 10, 40, 0, 700000},
        // Started inside the cross-fade: the start of the range is already 12325 frames in.
        {2, 10, 40, 310000, 100000},
        // A 4 s range is too short for a cross-fade and loops simply; 5 s is long enough, with
        // a cross-fade of 2.5 s that fits into every pass.
        {2, 10, 14, 0, 200000},
        {2, 10, 15, 0, 200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", range " << c.trimStart << "-"
                                        << c.trimEnd << ", from " << c.from);
        auto ext = Segment(path, c.mode, c.trimStart, c.trimEnd);
        CSoundMusicExt sound;
        std::vector<float> out;
        ASSERT_TRUE(RunRaw(sound, *ext, kRate, 2000000, c.from, c.count, out));
        // Seeking forms the time in single precision and may land one frame early: 2e-6 allows
        // for that (a frame is 1.5e-6 of the ramp) and for nothing more.
        double worst = 0.0;
        int64_t worstAt = -1;
        for (uint32_t i = 0; i < c.count; ++i) {
            const int64_t d = c.from + i;
            const double e = std::fabs(out[2 * i] - Expected(c, d));
            if (e > worst) {
                worst = e;
                worstAt = d;
            }
            ASSERT_EQ(out[2 * i + 1], -out[2 * i]) << d;
        }
        EXPECT_LT(worst, 2e-6) << "at frame " << worstAt;
        if (worst >= 2e-6)
            WriteActual("ExternalAudioLoop", out);
    }
}

TEST_F(ExternalAudio, SimpleAndShortSmoothLoopsAreIdentical) {
    // Frame for frame, including the jump back at every pass.
    std::vector<float> simple, smooth;
    CSoundMusicExt a, b;
    auto s1 = Segment(path, 1, 10, 14);
    auto s2 = Segment(path, 2, 10, 14);
    ASSERT_TRUE(RunRaw(a, *s1, kRate, 2000000, 0, 150000, simple));
    ASSERT_TRUE(RunRaw(b, *s2, kRate, 2000000, 0, 150000, smooth));
    EXPECT_EQ(simple, smooth);
}

// A FIFO or a device as the path would block the reader forever: anything that is not a regular
// file is refused at once, with the reason after the path.
TEST_F(ExternalAudio, MixerReportsAnUnusablePathAndAcceptsAnEmptyPath) {
    const std::string fifo = folder / "pipe.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string file;
        const char* problem;
    } cases[] = {{"", nullptr},
                 {folder / "gone.wav", "the file is missing"},
                 {fifo, "it is not a regular file"},
                 {"/dev/zero", "it is not a regular file"},
                 {folder.Path(), "it is not a regular file"}};
    for (const auto& [file, problem] : cases) {
        SCOPED_TRACE(file);
        RecordingMessageBox messages;
        CVarnuDoc doc;
        doc.NewSession();
        doc.m_sessionSeconds = 20;
        auto* ext = AddSegment<CSegmentMusicExt>(doc, 6, 0.25, 0.75);
        ext->m_path = file;
        ext->m_loopMode = 1;
        ext->m_trimEndSeconds = 10;
        Render r = RenderSession(doc, kRate);
        if (file.empty()) {
            EXPECT_TRUE(r.errors.empty());
        } else {
            ASSERT_EQ(r.errors.size(), 1u);
            EXPECT_EQ(r.errors[0],
                      "Failed to open the external sound file: \n\n" + file + ": " + problem);
        }
        EXPECT_EQ(Peak(r, 0, r.first + r.Frames()), 0.0f);
    }
}

// A file at 22050 Hz with single-frame clicks, in a 44100 or 48000 Hz session: each click lands
// on the same session frame (where its time puts it) whether the segment was rendered from its
// start or started in its middle at frames that fall between the file's frames.
TEST_F(ExternalAudio, ResampledFileLandsOnTheSameFramesFromAnyStart) {
    const std::string clicks = folder / "clicks.wav";
    const int64_t clickFrames[] = {4410, 22050, 30723, 66150}; // 0.2 s .. 3 s into the file
    ASSERT_TRUE(WriteWav(clicks, 22050, 1, 4 * 22050, [&](int64_t n, int) {
        return std::find(std::begin(clickFrames), std::end(clickFrames), n) != std::end(clickFrames)
                   ? 0.9f
                   : 0.0f;
    }));
    for (uint32_t rate : {44100u, 48000u}) {
        CVarnuDoc doc;
        doc.NewSession();
        doc.m_sessionSeconds = 10;
        auto* ext = AddSegment<CSegmentMusicExt>(doc, 6, 0.1, 0.6); // 1 s .. 6 s
        ext->m_path = clicks;
        ext->m_loopMode = 0;
        ext->m_trimEndSeconds = 4;
        const uint64_t segmentStart = rate; // 1 s
        // Session frame of each click, and the render frame nearest it with the largest level.
        auto where = [&](const Render& r, int64_t click) {
            const auto expected = static_cast<int64_t>(segmentStart) + click * rate / 22050;
            int64_t best = -1;
            float level = 0.0f;
            for (int64_t f = expected - 50; f <= expected + 50; ++f)
                if (std::fabs(r.At(static_cast<uint64_t>(f), 0)) > level)
                    level = std::fabs(r.At(static_cast<uint64_t>(f), 0)), best = f;
            return std::pair{best - expected, level};
        };
        const Render whole = RenderSession(doc, rate);
        for (double from : {0.1 + 1.0 / (10.0 * rate), 0.1 + 3333.0 / (10.0 * rate),
                            0.1 + 0.15 + 77.0 / (10.0 * rate)}) {
            const Render part = RenderSession(doc, rate, from);
            for (int64_t click : clickFrames) {
                if (static_cast<int64_t>(segmentStart) + click * rate / 22050 <
                    static_cast<int64_t>(part.first) + 100)
                    continue;
                const auto [offset, level] = where(part, click);
                EXPECT_EQ(offset, 0) << rate << " Hz from " << part.first << ", click " << click;
                EXPECT_EQ(offset, where(whole, click).first) << rate << " Hz, click " << click;
                EXPECT_NEAR(level, where(whole, click).second, 0.01) << rate << " " << click;
            }
        }
    }
}
