// The music source: a composed segment rendered through the program's soundfont, with the live
// settings reaching the music block by block. Needs <build>/data/Soundfonts/Varnu Studio.sf2
// (target soundfont_data); the tests that render are skipped without it.

#include "audio/sources/SoundMusic.h"
#include "../SourceTestSupport.h"

#include "audio/dsp/EffectsChain.h"
#include "audio/sources/SoundFactory.h"
#include "model/LibraryPaths.h"
#include "model/Random.h"
#include "model/SegmentMusic.h"
#include "music/Composer.h"
#include "music/MusicPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// The data folder under the build folder. SetUp makes it the installation folder, and HasSoundfont
// looks for the soundfont file inside it.
const std::string kDataFolder = VARNU_BINARY_DIR "/data";

// Each test gets a fresh music segment and effects chain. The random seed is fixed, so the
// composed music draws the same numbers on every run.
class SoundMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallMusicComposer();
        RandomSeed(41);
        // CreateSegment returns an owner of the base type. Releasing it before the reset leaves
        // the fixture's CSegmentMusic pointer as the only owner of the segment.
        std::unique_ptr<CSegment> s = CreateSegment(1);
        m_segment.reset(static_cast<CSegmentMusic*>(s.release()));
        SetInstallationFolder(kDataFolder);
    }
    // Clears the installation folder so that neither the data folder nor the "/nonexistent" folder
    // set by MissingSoundfontFailsTheStart carries over into later tests.
    void TearDown() override { SetInstallationFolder(""); }

    bool HasSoundfont() const {
        return std::filesystem::exists(kDataFolder + "/Soundfonts/Varnu Studio.sf2");
    }
    // Prepares the source at kRate with the fixture's segment and chain and the same frame count
    // in two places. Start has to follow before any frame is generated.
    void Prepare(CSoundMusic& sound, uint32_t frames) {
        sound.Prepare(kRate, 100, m_segment.get(), &m_chain, 0, frames, 0, frames, 0, nullptr,
                      nullptr, nullptr);
    }

    static constexpr uint32_t kRate = 22050;
    std::unique_ptr<CSegmentMusic> m_segment;
    EffectsChain m_chain;
};

} // namespace

TEST_F(SoundMusicTest, FactoryMakesTheMusicSource) {
    std::unique_ptr<CSound> sound = CreateSound(1);
    EXPECT_NE(dynamic_cast<CSoundMusic*>(sound.get()), nullptr);
}

TEST_F(SoundMusicTest, RendersTheComposedMusic) {
    if (!HasSoundfont())
        GTEST_SKIP() << "no soundfont in " << kDataFolder << " (build target soundfont_data)";
    // Tempo, performers and drums are set here, and after Start they are read back from the
    // segment's music parameters in their scaled form: drums 40 become 0.4, and performers 127
    // become 1.0.
    m_segment->m_tempo.SetValue(120.0);
    m_segment->m_performers.SetValue(127.0);
    m_segment->m_drums.SetValue(40.0);
    CSoundMusic sound;
    const uint32_t frames = 4 * kRate;
    Prepare(sound, frames);
    ASSERT_TRUE(sound.Start()) << sound.ErrorText();
    const CMusicParams& params = m_segment->m_music.m_params;
    EXPECT_EQ(params.m_tempo, 120.0);
    EXPECT_DOUBLE_EQ(params.m_drums, 0.4);
    EXPECT_DOUBLE_EQ(params.m_performers, 1.0);

    double peak = 0.0;
    uint32_t audible = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        float l = 0, r = 0;
        ASSERT_TRUE(sound.GenerateFrame(l, r)) << "frame " << i;
        ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << "frame " << i;
        peak =
            std::max({peak, std::fabs(static_cast<double>(l)), std::fabs(static_cast<double>(r))});
        // Counts frames whose left sample is louder than 1e-4. More than a quarter of all frames
        // must pass, so a short burst followed by silence fails.
        audible += std::fabs(l) > 1e-4f;
        sound.AdvanceFrame();
    }
    EXPECT_GT(peak, 0.01);
    EXPECT_LT(peak, 4.0);
    EXPECT_GT(audible, frames / 4) << "the orchestra plays through the segment";
    // Composer steps ran for the whole segment and no further.
    EXPECT_EQ(sound.Player().FramesComposed(), (frames + 239) / 240 * 240);
    // FramesComposed above must be a whole number of 240-frame steps: 4 s at 22050 Hz is 88200
    // frames, or 367.5 steps, which rounds up to 368 steps or 88320 frames. After Terminate, the
    // segment holds no synth.
    EXPECT_TRUE(sound.Terminate());
    EXPECT_EQ(m_segment->m_music.m_synth, nullptr);
}

TEST_F(SoundMusicTest, LiveValuesFollowTheSegmentPositionBlockByBlock) {
    if (!HasSoundfont())
        GTEST_SKIP() << "no soundfont in " << kDataFolder << " (build target soundfont_data)";
    // "Tempo" falls from 200 to 20 BPM over the segment.
    CSmartProperty& tempo = m_segment->m_tempo;
    tempo.SetMode(PropertyMode::Graph);
    // The graph runs from full value at the segment's start to zero at its end.
    tempo.m_graph.SetPoints({{0.0, 1.0}, {1.0, 0.0}});
    CSoundMusic sound;
    const uint32_t frames = 10 * CSoundMusic::kBlockFrames;
    Prepare(sound, frames);
    ASSERT_TRUE(sound.Start());
    // Starts above the highest tempo, so the first value pushed at frame 0 passes the EXPECT_LE
    // check.
    double last = 201.0;
    for (uint32_t i = 0; i < frames; ++i) {
        float l, r;
        ASSERT_TRUE(sound.GenerateFrame(l, r));
        const double bpm = m_segment->m_music.m_params.m_tempo;
        // Inside a block the tempo must stay unchanged. Only the first frame of each kBlockFrames
        // block may bring a new value.
        if (i % CSoundMusic::kBlockFrames != 0) {
            EXPECT_EQ(bpm, last) << "pushed only at a block start, frame " << i;
        }
        EXPECT_LE(bpm, last);
        last = bpm;
        sound.AdvanceFrame();
    }
    // After ten blocks the falling graph must have brought the tempo under 40 BPM.
    EXPECT_LT(last, 40.0);
    EXPECT_TRUE(sound.Terminate());
}

TEST_F(SoundMusicTest, MissingSoundfontFailsTheStart) {
    // Points the installation folder at a place with no soundfont. This test runs without the
    // HasSoundfont check, and Terminate must still succeed after the failed Start.
    SetInstallationFolder("/nonexistent");
    CSoundMusic sound;
    Prepare(sound, kRate);
    EXPECT_FALSE(sound.Start());
    EXPECT_TRUE(sound.Terminate());
}

TEST_F(SoundMusicTest, PlaysInsideItsSegmentOfASession) {
    if (!HasSoundfont())
        GTEST_SKIP() << "no soundfont in " << kDataFolder << " (build target soundfont_data)";
    constexpr uint32_t rate = 11025;
    CVarnuDoc doc;
    doc.NewSession();
    doc.m_sessionSeconds = 10;
    RandomSeed(42);
    // The segment covers 0.2 to 0.5 of the 10 s session, which is 2 s to 5 s, or frames 22050 to
    // 55125 at 11025 Hz. The two windows below read before and inside it.
    sourcetest::AddSegment<CSegmentMusic>(doc, 1, 0.2, 0.5)->m_tempo.SetValue(120.0);
    const sourcetest::Render render = sourcetest::RenderSession(doc, rate);
    EXPECT_TRUE(render.errors.empty()) << render.errors.front();
    float before = 0.0f, inside = 0.0f;
    for (uint64_t f = 0; f < 2 * rate; ++f)
        before = std::max(before, std::fabs(render.At(f, 0)));
    for (uint64_t f = 2 * rate; f < 5 * rate; ++f)
        inside = std::max(inside, std::fabs(render.At(f, 0)));
    // Before the segment starts, the output must be exactly zero, not merely quiet.
    EXPECT_EQ(before, 0.0f);
    EXPECT_GT(inside, 0.01f);
}
