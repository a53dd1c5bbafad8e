// Breathwork source against fixtures written into a temporary folder on every run: cue i is a
// beep at 300 + 150 i Hz (so a render shows which cue started where), the breathing noises are
// constant levels and the heartbeat sounds are ramps, so raw frames can be predicted exactly.
// Cue choices are predicted with an independent copy of the C library generator. The raw
// renders also count C++ allocations while frames are generated (there must be none).
#include "../../model/TestSupport.h"

#include "audio/engine/AudioMixer.h"
#include "audio/sources/CuePlayer.h"
#include "audio/dsp/EffectsChain.h"
#include "audio/sources/SoundBreathwork.h"
#include "model/LibraryPaths.h"
#include "model/Random.h"
#include "model/SegmentBreathwork.h"
#include "model/VarnuDoc.h"

#include "../../support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kRate = 44100;
constexpr double kPi = std::numbers::pi;
constexpr int kBreathworkTrack = 5;

// Fixture lengths: short cues 0.3 s, long cues 0.6 s, except cue 5, which at 2.5 s is longer
// than any in-breath of the tests and so always gives way to "In".
constexpr double kCueSeconds[CSoundBreathwork::kCueCount] = {0.3, 0.3, 0.3, 0.6, 0.6, 2.5,
                                                             0.6, 0.6, 0.6, 0.6, 0.6};
constexpr unsigned kBeat1Frames = 4410; // 0.1 s
constexpr unsigned kBeat2Frames = 2205; // 0.05 s

double CueHz(int cue) {
    return 300.0 + 150.0 * cue;
}
float Beat1(unsigned n) {
    return 0.5f * (1.0f - static_cast<float>(n) / kBeat1Frames);
}
float Beat2(unsigned n) {
    return -0.25f * (1.0f - static_cast<float>(n) / kBeat2Frames);
}

bool WriteSound(const fs::path& path, int format, const std::vector<float>& mono) {
    fs::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return false;
    const auto n = static_cast<sf_count_t>(mono.size());
    const bool ok = sf_write_float(f, mono.data(), n) == n;
    sf_close(f);
    return ok;
}
constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

// A beep whose first sample is already well above silence (a cosine under a 1 ms ramp).
std::vector<float> Beep(double hz, double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t n = 0; n < s.size(); ++n)
        s[n] = static_cast<float>(0.5 * std::min(1.0, (n + 1) / 44.0) *
                                  std::cos(2 * kPi * hz * static_cast<double>(n) / kRate));
    return s;
}

// The program's shared generator, written out again: state x 214013 + 2531011.
struct ReferenceRandom {
    uint32_t state;
    int Raw() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    int Below(int n) { return static_cast<int>(n * std::min(Raw() / 32767.0, 0.999999999999)); }
};

class Breathwork : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/varnu-breath-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_root = pattern;
        const fs::path cues = s_root / "library/Suggestions/Varnu Voice/Breathwork";
        for (int c = 0; c < CSoundBreathwork::kCueCount; ++c)
            ASSERT_TRUE(WriteSound(cues / (std::string(CSoundBreathwork::kCueNames[c]) + ".wav"),
                                   kWav, Beep(CueHz(c), kCueSeconds[c])));
        const fs::path install = s_root / "install/Internals";
        ASSERT_TRUE(WriteSound(install / "Noise/Brown.ogg", kOgg, std::vector<float>(kRate, 0.4f)));
        ASSERT_TRUE(WriteSound(install / "Noise/Pink.ogg", kOgg, std::vector<float>(kRate, 0.8f)));
        std::vector<float> beat1(kBeat1Frames), beat2(kBeat2Frames);
        for (unsigned n = 0; n < kBeat1Frames; ++n)
            beat1[n] = Beat1(n);
        for (unsigned n = 0; n < kBeat2Frames; ++n)
            beat2[n] = Beat2(n);
        ASSERT_TRUE(WriteSound(install / "Heartbeat/Heartbeat1.wav", kWav, beat1));
        ASSERT_TRUE(WriteSound(install / "Heartbeat/Heartbeat2.wav", kWav, beat2));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(s_root, ec);
    }
    void SetUp() override {
        SetSoundLibraryFolder((s_root / "library").string());
        SetInstallationFolder((s_root / "install").string());
    }
    void TearDown() override { RandomClearFixedSeed(); }

    static void Configure(CSegmentBreathwork& s, int pattern, double cycle, double voice,
                          double breathing, double heartbeat, double bpm = 60) {
        s.m_pattern = pattern;
        s.m_cycle.SetValue(cycle);
        s.m_voice.SetValue(voice);
        s.m_breathing.SetValue(breathing);
        s.m_heartbeatLevel.SetValue(heartbeat);
        s.m_heartbeatRate.SetValue(bpm);
        s.m_volume.SetValue(100);
        s.m_fadeInSeconds = s.m_fadeOutSeconds = 0;
    }

    // Raw frames (left channel) of a segment `seconds` long played from its start.
    static std::vector<float> RenderRaw(CSegmentBreathwork& s, double seconds,
                                        CSoundBreathwork& sound) {
        EffectsChain chain;
        const auto frames = static_cast<uint32_t>(seconds * kRate);
        sound.Prepare(kRate, 1000, &s, &chain, 0, frames, 0, frames, 0, nullptr, nullptr, nullptr);
        EXPECT_TRUE(sound.Start()) << sound.ErrorText();
        std::vector<float> out(frames);
        // Phase changes and heartbeats rewind files; none of it may allocate.
        allocation_counter::Count() = 0;
        allocation_counter::Armed() = true;
        for (uint32_t d = 0; d < frames; ++d) {
            float l, r;
            EXPECT_TRUE(sound.GenerateFrame(l, r));
            out[d] = l;
            sound.AdvanceFrame();
        }
        allocation_counter::Armed() = false;
        EXPECT_EQ(allocation_counter::Count().load(), 0);
        sound.Terminate();
        return out;
    }
    static std::vector<float> RenderRaw(CSegmentBreathwork& s, double seconds) {
        CSoundBreathwork sound;
        return RenderRaw(s, seconds, sound);
    }

    static fs::path s_root;
};
fs::path Breathwork::s_root;

// Frames where sound starts after at least 0.1 s of silence.
std::vector<size_t> Onsets(const std::vector<float>& left) {
    std::vector<size_t> onsets;
    size_t quiet = kRate;
    for (size_t f = 0; f < left.size(); ++f) {
        if (std::fabs(left[f]) > 1e-3) {
            if (quiet >= kRate / 10)
                onsets.push_back(f);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return onsets;
}

// The cue whose pitch the 0.2 s after `from` has, from its zero crossings.
int CueAt(const std::vector<float>& left, size_t from) {
    const size_t n = kRate / 5;
    int crossings = 0;
    for (size_t f = from + 1; f < from + n && f < left.size(); ++f)
        crossings += (left[f - 1] < 0) != (left[f] < 0);
    const double hz = crossings / (2.0 * n / kRate);
    return static_cast<int>(std::lround((hz - 300.0) / 150.0));
}

TEST_F(Breathwork, Pattern6With14SecondCyclesThroughTheMixer) {
    // Phases of 2, 8, 4 and 0 s: the cues start at 0, 2 and 10 s of each cycle; the empty hold
    // phase ends exactly where the next cycle begins, so it adds no cue. A 45 s segment holds
    // three whole cycles; the last 3 s would only carry the heartbeat, which is off here.
    RecordingMessageBox messages;
    CVarnuDoc doc;
    doc.NewSession();
    doc.m_sessionSeconds = 45;
    auto segment = CreateSegment(static_cast<int32_t>(SegmentKind::Breathwork));
    auto* breath = static_cast<CSegmentBreathwork*>(segment.get());
    breath->m_start = 0.0;
    breath->m_end = 1.0;
    Configure(*breath, 6, 14, 100, 0, 0);
    doc.m_tracks.Get(kBreathworkTrack)->m_segments.AddSegment(std::move(segment));

    // Every auto-graph start reseeds the generator (to the fixed seed here) and draws once;
    // the cue choices follow.
    constexpr uint32_t kSeed = 48;
    RandomFixSeed(kSeed);
    ReferenceRandom random{kSeed};
    random.Raw();
    std::vector<int> expectedCues, chosenCues;
    const double phaseSeconds[3] = {2, 8, 4};
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (int phase = 0; phase < 3; ++phase) {
            const int shortCue = phase == 0 ? 0 : phase == 2 ? 1 : 2;
            const bool isShort = cycle > 0 && random.Below(2) == 0;
            int cue = isShort      ? shortCue
                      : phase == 0 ? 3 + random.Below(3)
                      : phase == 2 ? 6 + random.Below(3)
                                   : 9 + random.Below(2);
            chosenCues.push_back(cue);
            if (kCueSeconds[cue] > phaseSeconds[phase])
                cue = shortCue;
            expectedCues.push_back(cue);
        }
    }
    // The seed gives a first cycle whose long in-breath cue is too long for its 2 s phase, and
    // later cycles with short and long cues.
    ASSERT_EQ(chosenCues[0], 5);
    ASSERT_EQ(expectedCues[0], 0);
    ASSERT_NE(
        std::count_if(expectedCues.begin() + 3, expectedCues.end(), [](int c) { return c < 3; }),
        0);
    ASSERT_NE(
        std::count_if(expectedCues.begin() + 3, expectedCues.end(), [](int c) { return c >= 3; }),
        0);

    MixerStartInfo info;
    info.tracks = &doc.m_tracks;
    info.sampleRate = kRate;
    info.sessionSeconds = 45;
    info.brainwaves = &doc.m_brainwaves;
    info.bilateral = &doc.m_bilateral;
    info.volumeGraph = &doc.m_volumeGraph;
    std::vector<std::string> errors;
    info.notify = [&](const char* text) { errors.emplace_back(text); };
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.StartExport(info));
    std::vector<float> left;
    std::vector<float> block(2 * 1000);
    while (unsigned n = mixer.PullFrames(block.data(), 1000))
        for (unsigned f = 0; f < n; ++f)
            left.push_back(block[2 * f]);
    mixer.StopExport();
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_GE(left.size(), 45u * kRate);

    const std::vector<size_t> onsets = Onsets(left);
    const double starts[] = {0, 2, 10, 14, 16, 24, 28, 30, 38};
    ASSERT_EQ(onsets.size(), std::size(starts));
    for (size_t i = 0; i < onsets.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(onsets[i]), starts[i] * kRate, 2.0) << "cue " << i;
        EXPECT_EQ(CueAt(left, onsets[i] + 20), expectedCues[i]) << "cue " << i;
    }
    double tail = 0;
    for (size_t f = 42 * kRate; f < 45 * kRate; ++f)
        tail = std::max(tail, static_cast<double>(std::fabs(left[f])));
    EXPECT_LT(tail, 1e-5);
}

TEST_F(Breathwork, OnlyTheHeartbeatAfterTheLastWholeCycle) {
    // 20 s with a 14 s cycle: one cycle, then 6 s of heartbeat alone.
    CSegmentBreathwork all, heartOnly;
    Configure(all, 6, 14, 100, 50, 50);
    Configure(heartOnly, 6, 14, 0, 0, 50);
    CSoundBreathwork sound;
    const std::vector<float> a = RenderRaw(all, 20, sound);
    EXPECT_TRUE(sound.Finished());
    const std::vector<float> b = RenderRaw(heartOnly, 20);
    size_t differ = 0;
    for (size_t f = 0; f < 14 * kRate; ++f)
        differ += a[f] != b[f];
    EXPECT_GT(differ, kRate);
    float heart = 0;
    for (size_t f = 14 * kRate; f < 20 * kRate; ++f) {
        ASSERT_EQ(a[f], b[f]) << f;
        heart = std::max(heart, std::fabs(a[f]));
    }
    EXPECT_FLOAT_EQ(heart, 0.25f); // the first frame of the first beat sound at 50 %
}

TEST_F(Breathwork, CyclesUnderFourSecondsSpeakOnlyTheInBreathCue) {
    // Pattern 1 : 0 : 1 : 0; the out-breath cue sounds only when the cycle lasts 4 s or more.
    for (double cycle : {3.0, 4.0}) {
        CSegmentBreathwork s;
        Configure(s, 0, cycle, 100, 0, 0);
        const std::vector<float> out = RenderRaw(s, 3 * cycle);
        const auto half = static_cast<size_t>(cycle / 2 * kRate);
        for (int c = 0; c < 3; ++c) {
            const size_t in = 2 * c * half, outBreath = in + half;
            EXPECT_NE(out[in], 0.0f) << cycle << " s, cycle " << c;
            EXPECT_EQ(out[outBreath] != 0.0f, cycle >= 4.0) << cycle << " s, cycle " << c;
        }
    }
}

TEST_F(Breathwork, BreathingNoiseSwellsWithInAndOutBreaths) {
    // Breathing 25 %: (brown 0.4 x 0.75 + pink 0.8 x 0.25) x sqrt(0.25) = 0.25 at the top of
    // each sine arch; nothing in the hold phase. Pattern 6, 14 s: in 0-2 s, hold 2-10, out 10-14.
    CSegmentBreathwork s;
    Configure(s, 6, 14, 0, 25, 0);
    const std::vector<float> out = RenderRaw(s, 14);
    struct Point {
        double seconds, expected;
    } points[] = {{0.5, 0.25 * std::sin(kPi * 0.25)},
                  {1.0, 0.25},
                  {1.5, 0.25 * std::sin(kPi * 0.75)},
                  {3.0, 0.0},
                  {9.9, 0.0},
                  {11.0, 0.25 * std::sin(kPi * 0.25)},
                  {12.0, 0.25},
                  {13.5, 0.25 * std::sin(kPi * 0.875)}};
    for (const Point& p : points)
        EXPECT_NEAR(out[static_cast<size_t>(p.seconds * kRate)], p.expected, 0.01) << p.seconds;
    for (size_t f = 2 * kRate; f < 10 * kRate; ++f)
        ASSERT_EQ(out[f], 0.0f) << f;
}

TEST_F(Breathwork, HeartbeatGapAndRewinds) {
    // Beats begin on the frame after beatEnd: with beatEnd 0 at the start that is frame 1, then
    // every beatFrames. Each beat: the first sound, a pause of 20 % of the free time, the second
    // sound, silence; both sounds play from their first frame in every beat.
    struct Case {
        double bpm;
        unsigned beatFrames;
    } cases[] = {{60, 44100}, {90, 29400}, {40, 66150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        CSegmentBreathwork s;
        Configure(s, 0, 12, 0, 0, 100, c.bpm);
        const std::vector<float> out = RenderRaw(s, 4.6);
        const auto gap = static_cast<unsigned>((c.beatFrames - kBeat1Frames - kBeat2Frames) * 0.2);
        EXPECT_FLOAT_EQ(out[0], Beat1(0));
        for (size_t d = 1 + c.beatFrames; d < 1 + 3 * c.beatFrames && d < out.size(); ++d) {
            const unsigned k = (d - 1) % c.beatFrames;
            float expected = 0.0f;
            if (k < kBeat1Frames)
                expected = Beat1(k);
            else if (k >= kBeat1Frames + gap && k < kBeat1Frames + gap + kBeat2Frames)
                expected = Beat2(k - kBeat1Frames - gap);
            ASSERT_NEAR(out[d], expected, 1e-6) << "frame " << d << ", k " << k;
        }
    }
}

TEST_F(Breathwork, CueExtensionsAreTriedInOrder) {
    const fs::path dir = s_root / "order";
    auto path = [&](const char* ext) { return dir / (std::string("Cue") + ext); };
    ASSERT_TRUE(WriteSound(path(".ogg"), kOgg, Beep(500, 0.1)));
    ASSERT_TRUE(WriteSound(path(".wav"), kWav, Beep(500, 0.2)));
    ASSERT_TRUE(WriteSound(path(".mp3"), kMp3, Beep(500, 0.4)));
    std::string candidates[CuePlayer::kExtensionCount];
    CuePlayer::Candidates((dir / "Cue").string(), candidates);
    auto openedSeconds = [&] {
        CuePlayer cue;
        return cue.Open(candidates, kRate) ? static_cast<double>(cue.LengthFrames()) / kRate : 0.0;
    };
    EXPECT_NEAR(openedSeconds(), 0.1, 0.001);
    std::ofstream(path(".ogg"), std::ios::trunc) << "not a sound"; // unreadable: skipped
    EXPECT_NEAR(openedSeconds(), 0.2, 0.001);
    fs::remove(path(".wav"));
    EXPECT_NEAR(openedSeconds(), 0.4, 0.03); // the encoder may pad an MP3 a little
    fs::remove(path(".mp3"));
    EXPECT_EQ(openedSeconds(), 0.0);
}

TEST_F(Breathwork, MissingFilesGiveTheirMessages) {
    const fs::path install = s_root / "install/Internals";
    const fs::path cues = s_root / "library/Suggestions/Varnu Voice/Breathwork";
    struct Case {
        fs::path file;
        const char* message;
    } cases[] = {
        {cues / "Hold your breath.wav", "Failed to open a breathwork sound file."},
        {install / "Noise/Brown.ogg", "Failed to open the breathwork brown noise."},
        {install / "Noise/Pink.ogg", "Failed to open the breathwork white noise."},
        {install / "Heartbeat/Heartbeat1.wav", "Failed to open the breathwork heartbeat (1)."},
        {install / "Heartbeat/Heartbeat2.wav", "Failed to open the breathwork heartbeat (2)."},
    };
    auto start = [](int voiceChoice) {
        CSegmentBreathwork s;
        s.m_voiceChoice = voiceChoice;
        EffectsChain chain;
        CSoundBreathwork sound;
        sound.Prepare(kRate, 100, &s, &chain, 0, 10 * kRate, 0, 10 * kRate, 0, nullptr, nullptr,
                      nullptr);
        return sound.Start() ? std::string() : std::string(sound.ErrorText());
    };
    ASSERT_EQ(start(0), "");
    for (const Case& c : cases) {
        const fs::path aside = c.file.string() + ".aside";
        fs::rename(c.file, aside);
        EXPECT_EQ(start(0), c.message) << c.file;
        fs::rename(aside, c.file);
    }
    // The female voice set has no files in this library.
    EXPECT_EQ(start(1), "Failed to open a breathwork sound file.");
}

} // namespace
