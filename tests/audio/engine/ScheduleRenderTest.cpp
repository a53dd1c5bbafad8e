// A tone-set schedule written for this test is imported and rendered by the mixer; frequencies
// and levels at several times are compared with the schedule's own arithmetic (linear glides,
// levels in percent of the tone's full level 0.15). Frequencies come from interpolated rising
// zero crossings of one channel, levels from the RMS of a short window; tones and noise are
// rendered apart by muting the other track. A failing render leaves schedule.actual (raw frames).

#include "../ToneSession.h"

#include "model/LibraryPaths.h"
#include "model/schedule/ScheduleImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

constexpr uint32_t kRate = 22050;
constexpr double kToneFull = 0.15; // a tone's peak at volume 100

// 0-20 s alpha; 20-30 s glide to beta; 30-45 s beta fades out and 45-60 s gamma fades in (a
// transition through silence over the whole period, "->"); 60-80 s gamma, which also leaves
// through silence ("--"): it fades out in 80-85 s.
const char* const kSchedule = "-F 10000\n"
                              "alpha: 200+10/40 pink/20\n"
                              "beta: 300+6/20 pink/40\n"
                              "gamma: 150/30 -\n"
                              "NOW alpha\n"
                              "+00:00:30 beta ->\n"
                              "+00:00:30 -- gamma\n"
                              "+00:00:30 alloff\n";

struct Window {
    const std::vector<float>& frames;
    double from, to; // seconds

    size_t Begin() const { return static_cast<size_t>(from * kRate); }
    size_t End() const { return static_cast<size_t>(to * kRate); }
    double Hz(int channel) const {
        double first = -1, last = -1;
        int count = 0;
        for (size_t i = Begin() + 1; i < End(); ++i) {
            float a = frames[2 * (i - 1) + channel], b = frames[2 * i + channel];
            if (a < 0 && b >= 0) {
                double at = (i - 1) + a / (a - b);
                if (first < 0)
                    first = at;
                last = at;
                ++count;
            }
        }
        return count > 1 ? (count - 1) * kRate / (last - first) : 0.0;
    }
    double Rms(int channel) const {
        double sum = 0;
        for (size_t i = Begin(); i < End(); ++i)
            sum += double(frames[2 * i + channel]) * frames[2 * i + channel];
        return std::sqrt(sum / (End() - Begin()));
    }
    double Peak(int channel) const { return Rms(channel) * std::sqrt(2.0); }
};

class ScheduleRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetInstallationFolder(VARNU_BINARY_DIR "/data");
        ScheduleImportResult r = ImportSchedule(kSchedule, doc);
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(r.warnings.empty()) << r.warnings.front();
        ASSERT_EQ(doc.m_sessionSeconds, 90);
        ASSERT_EQ(doc.m_tracks.GetCount(), 2); // "Tone 1", "Noise 2"
    }
    void TearDown() override { SetInstallationFolder(""); }

    std::vector<float> RenderOnly(int track) {
        for (int t = 0; t < doc.m_tracks.GetCount(); ++t)
            doc.m_tracks.Get(t)->m_mute = t != track;
        // The mixer stops after the last sounding segment of the audible tracks.
        std::vector<float> frames = tone_session::Render(doc, kRate);
        frames.resize(2u * 90 * kRate);
        return frames;
    }
    void KeepIfFailed(const std::vector<float>& frames) {
        if (HasFailure())
            std::ofstream("schedule.actual", std::ios::binary)
                .write(reinterpret_cast<const char*>(frames.data()),
                       static_cast<std::streamsize>(frames.size() * sizeof(float)));
    }

    CVarnuDoc doc;
};

TEST_F(ScheduleRenderTest, TonesFollowTheScheduleInFrequencyAndLevel) {
    std::vector<float> f = RenderOnly(0);
    struct Check {
        double at;          // seconds
        double left, right; // Hz; 0: not checked
        double level;       // percent
    };
    const Check checks[] = {
        {5, 205, 195, 40},    // "+": the left ear is carrier + beat/2
        {25, 254, 246, 30},   // half-way through the glide: 250 Hz, 8 Hz beat, level 30
        {37.5, 303, 297, 10}, // beta half faded out
        {52.5, 150, 150, 15}, // gamma half faded in
        {70, 150, 150, 30},   {82.5, 150, 150, 15},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.at);
        Window w{f, c.at - 0.1, c.at + 0.1};
        EXPECT_NEAR(w.Hz(0), c.left, 0.5);
        EXPECT_NEAR(w.Hz(1), c.right, 0.5);
        EXPECT_NEAR(w.Peak(0), kToneFull * c.level / 100, 0.002);
        EXPECT_NEAR(w.Peak(1), kToneFull * c.level / 100, 0.002);
    }
    Window middle{f, 44.9, 45.1};
    EXPECT_LT(middle.Peak(0), 0.002) << "the transition passes through silence";
    KeepIfFailed(f);
}

TEST_F(ScheduleRenderTest, NoiseLevelsFollowTheSchedule) {
    std::vector<float> f = RenderOnly(1);
    double base = Window{f, 5, 15}.Rms(0); // pink at 20
    ASSERT_GT(base, 0.001);
    struct Check {
        double from, to, level;
    };
    for (Check c :
         {Check{24.5, 25.5, 30}, Check{35, 40, 40.0 * (1 - 7.5 / 15)}, Check{50, 89, 0}}) {
        SCOPED_TRACE(c.from);
        Window w{f, c.from, c.to};
        EXPECT_NEAR(w.Rms(0) / base, c.level / 20, 0.1);
    }
    KeepIfFailed(f);
}

} // namespace
