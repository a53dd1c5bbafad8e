// Mixer, sound-source base and tone generator, rendered offline without a device. Expected
// values are computed here from the formulas (sine partials, fade curves, frame counts), not by
// calling the code under test; a failing render leaves a .actual file with the raw frames.
#include "../../model/TestSupport.h"
#include "../../support/AllocationCounter.h"

#include "audio/dsp/EffectsChain.h"
#include "audio/engine/AudioMixer.h"
#include "audio/sources/SoundTone.h"
#include "model/LibraryPaths.h"
#include "model/SegmentNoise.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

CSegmentTone* AddTone(CVarnuDoc& doc, double start, double end, double carrier = 1000,
                      int track = 3) {
    auto s = CreateSegment(3);
    auto* tone = static_cast<CSegmentTone*>(s.get());
    tone->m_start = start;
    tone->m_end = end;
    tone->m_carrier.SetValue(carrier);
    tone->m_overtones.SetValue(0);
    tone->m_volume.SetValue(100);
    tone->m_fadeInSeconds = 0;
    tone->m_fadeOutSeconds = 0;
    doc.m_tracks.Get(track)->m_segments.AddSegment(std::move(s));
    return tone;
}

MixerStartInfo StartInfo(CVarnuDoc& doc, uint32_t rate, double from = 0.0) {
    MixerStartInfo info;
    info.tracks = &doc.m_tracks;
    info.sampleRate = rate;
    info.sessionSeconds = static_cast<uint32_t>(doc.m_sessionSeconds);
    info.startFraction = from;
    info.brainwaves = &doc.m_brainwaves;
    info.bilateral = &doc.m_bilateral;
    info.volumeGraph = &doc.m_volumeGraph;
    return info;
}

std::vector<float> RenderAll(CAudioMixer& mixer, unsigned block = 1000) {
    std::vector<float> out;
    std::vector<float> buffer(2 * block);
    while (unsigned n = mixer.PullFrames(buffer.data(), block))
        out.insert(out.end(), buffer.begin(), buffer.begin() + 2 * n);
    return out;
}

void WriteActual(const std::string& name, const std::vector<float>& frames) {
    std::ofstream(name + ".actual", std::ios::binary)
        .write(reinterpret_cast<const char*>(frames.data()),
               static_cast<std::streamsize>(frames.size() * sizeof(float)));
}

double Rms(const std::vector<float>& v, size_t from, size_t to, int channel) {
    double sum = 0;
    for (size_t f = from; f < to; ++f)
        sum += double(v[2 * f + channel]) * v[2 * f + channel];
    return std::sqrt(sum / double(to - from));
}

class NewSession : public ::testing::Test {
protected:
    void SetUp() override {
        doc.NewSession();
        doc.m_sessionSeconds = 600;
    }
    RecordingMessageBox messages;
    CVarnuDoc doc;
};

} // namespace

TEST_F(NewSession, RendersExactlyToTheLastSegmentEnd) {
    AddTone(doc, 0.0, 0.5)->m_volume.SetValue(0);
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.StartExport(StartInfo(doc, 44100)));
    EXPECT_EQ(mixer.GetTotalFrames(), 13230000u); // trunc(600 x 0.5 x 44100)
    // Export blocks that do not divide the session: the frames delivered are exactly the
    // session's, the last block cut to what remains; then nothing.
    for (unsigned block : {7001u}) {
        CAudioMixer m;
        ASSERT_TRUE(m.StartExport(StartInfo(doc, 44100)));
        std::vector<float> buffer(2 * block);
        uint64_t frames = 0;
        unsigned last = 0;
        while (unsigned n = m.PullFrames(buffer.data(), block)) {
            frames += n;
            last = n;
        }
        EXPECT_EQ(frames, 13230000u);
        EXPECT_EQ(last, 13230000u % block);
        EXPECT_FALSE(m.IsRunning());
        EXPECT_EQ(m.PullFrames(buffer.data(), block), 0u);
        m.StopExport();
    }
    mixer.StopExport();
}

// An export that promises its block size gets the mixer rendering ahead: the same frames,
// the same silent block after the end and then nothing; a request of another size ends it.
TEST_F(NewSession, RenderingAheadDeliversTheSameBlocks) {
    doc.m_sessionSeconds = 30;
    AddTone(doc, 0.0, 0.6, 200.0)->m_bilateral.m_enabled = true;
    AddTone(doc, 0.4, 1.0, 330.0)->m_fadeInSeconds = 3;
    auto render = [&](bool promise) {
        CAudioMixer mixer;
        EXPECT_TRUE(mixer.StartExport(StartInfo(doc, 44100)));
        if (promise)
            mixer.SetBlockFrames(1000);
        std::vector<float> all = RenderAll(mixer);
        mixer.StopExport();
        return all;
    };
    const std::vector<float> plain = render(false);
    const std::vector<float> ahead = render(true);
    EXPECT_EQ(plain.size(), 2 * 30u * 44100);
    ASSERT_EQ(plain.size(), ahead.size());
    EXPECT_TRUE(plain == ahead);

    CAudioMixer mixer;
    ASSERT_TRUE(mixer.StartExport(StartInfo(doc, 44100)));
    mixer.SetBlockFrames(1000);
    std::vector<float> buffer(2 * 1000);
    EXPECT_EQ(mixer.PullFrames(buffer.data(), 1000), 1000u);
    EXPECT_EQ(mixer.PullFrames(buffer.data(), 500), 0u);
    mixer.StopExport();
}

TEST_F(NewSession, PlaybackBlocksAreCappedAndSilentAfterTheEnd) {
    doc.m_sessionSeconds = 10;
    AddTone(doc, 0.0, 0.1);
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.StartPlayback(StartInfo(doc, 22050)));
    std::vector<float> buffer(2 * 40000, 1.0f);
    EXPECT_EQ(mixer.StreamProc(buffer.data(), 160000), 160000u); // 20000 frames
    EXPECT_EQ(mixer.StreamProc(buffer.data(), 4000), 4000u);
    EXPECT_TRUE(mixer.IsRunning());
    EXPECT_EQ(mixer.StreamProc(buffer.data(), 16000), 16000u); // up to frame 22500
    EXPECT_TRUE(mixer.IsRunning());
    // The session ended at frame 22050: the next block is silence and running clears.
    EXPECT_EQ(mixer.StreamProc(buffer.data(), 8000), 8000u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(buffer[i], 0.0f);
    EXPECT_FALSE(mixer.IsRunning());
    mixer.StopPlayback();
    EXPECT_EQ(mixer.StreamProc(buffer.data(), 8000), 0u);
}

TEST_F(NewSession, ToneMatchesTheSineReference) {
    doc.m_sessionSeconds = 10;
    AddTone(doc, 0.1, 0.6, 441.0);
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.StartExport(StartInfo(doc, 44100)));
    std::vector<float> out = RenderAll(mixer);
    mixer.StopExport();
    ASSERT_EQ(out.size(), 2u * 264600); // trunc(10 x 0.6 x 44100) frames, no more
    // Silent before the segment; 0.15 x sine inside. The effects chain at rest only adds its
    // 20 Hz high-pass: about 0.07 rad of phase lead at 441 Hz, so up to 0.011 off the sine.
    double worst = 0;
    for (uint32_t f = 0; f < 264600; ++f) {
        double expected = 0;
        if (f >= 44100 && f < 264600)
            expected = 0.15 * std::sin(2 * kPi * (f - 44100) / (44100 / 441.0));
        if (f < 44100)
            ASSERT_EQ(out[2 * f], 0.0f) << f;
        else if (f > 44100 + 4410)
            worst = std::max(worst, std::fabs(out[2 * f] - expected));
        ASSERT_EQ(out[2 * f], out[2 * f + 1]);
    }
    if (worst > 0.012)
        WriteActual("ToneMatchesTheSineReference", out);
    EXPECT_LT(worst, 0.012);
    EXPECT_NEAR(Rms(out, 88200, 176400, 0), 0.15 / std::sqrt(2.0), 0.0005);
}

TEST_F(NewSession, MuteSoloAndVolumeGraph) {
    doc.m_sessionSeconds = 10;
    AddTone(doc, 0.0, 0.5, 500, 3);
    auto* other = AddTone(doc, 0.0, 0.5, 500, 1);
    (void)other;
    auto render = [&] {
        CAudioMixer mixer;
        mixer.StartExport(StartInfo(doc, 11025));
        std::vector<float> out = RenderAll(mixer);
        return Rms(out, 11025, 22050, 0);
    };
    double one = 0.15 / std::sqrt(2.0);
    // Track 1 is a music track holding a tone here; both render as tones only on track 3.
    EXPECT_NEAR(render(), one, 0.001);
    doc.m_tracks.Get(3)->m_mute = true;
    EXPECT_NEAR(render(), 0.0, 1e-9);
    doc.m_tracks.Get(3)->m_solo = true; // soloed and muted: plays
    EXPECT_NEAR(render(), one, 0.001);
    doc.m_tracks.ClearMuteSolo();
    doc.m_tracks.Get(0)->m_solo = true; // another track solo: silent
    EXPECT_NEAR(render(), 0.0, 1e-9);
    doc.m_tracks.ClearMuteSolo();
    doc.m_volumeGraph.SetFlat(0.0);
    EXPECT_EQ(render(), 0.0);
    doc.m_volumeGraph.SetFlat(1.0);
    EXPECT_NEAR(render(), 2 * one, 0.002);
}

// Muting while playing, across a segment's end: the later segments of the track must still
// come (at 4-6 s on the other mixer track, and at 7-10 s after the one that ended muted).
TEST_F(NewSession, MutingAcrossASegmentEndKeepsTheLaterSegments) {
    doc.m_sessionSeconds = 10;
    AddTone(doc, 0.0, 0.3, 500);
    AddTone(doc, 0.4, 0.6, 500);
    AddTone(doc, 0.7, 1.0, 500);
    const double one = 0.15 / std::sqrt(2.0);
    const unsigned rate = 11025, block = 1050; // 2, 4 and 5 s fall on block boundaries
    for (double unmuteAt : {4.0, 5.0}) {
        doc.m_tracks.ClearMuteSolo();
        CAudioMixer mixer;
        ASSERT_TRUE(mixer.StartPlayback(StartInfo(doc, rate)));
        std::vector<float> out, buffer(2 * block);
        while (out.size() < 2u * 10 * rate) {
            const double t = double(out.size() / 2) / rate;
            doc.m_tracks.Get(3)->m_mute = t >= 2.0 && t < unmuteAt;
            mixer.RefreshTrackStates(doc.m_tracks);
            ASSERT_EQ(mixer.StreamProc(buffer.data(), block * 8), block * 8);
            out.insert(out.end(), buffer.begin(), buffer.end());
        }
        mixer.StopPlayback();
        auto rms = [&](double from, double to) {
            return Rms(out, size_t(from * rate) + 10, size_t(to * rate) - 10, 0);
        };
        EXPECT_NEAR(rms(0.0, 2.0), one, 0.002) << unmuteAt;
        EXPECT_EQ(rms(2.0, unmuteAt), 0.0) << unmuteAt;
        EXPECT_NEAR(rms(unmuteAt + 0.1, 6.0), one, 0.002) << unmuteAt; // past the filter settling
        EXPECT_EQ(rms(6.0, 7.0), 0.0) << unmuteAt;
        EXPECT_NEAR(rms(7.0, 10.0), one, 0.002) << unmuteAt;
    }
}

// A session of 23:59:59 at 88200 and 96000 Hz passes 2^32 frames: totals, positions and
// segment frames stay exact. Only the last frames are rendered, from a start near the end.
TEST_F(NewSession, DayLongSessionsAtHighRatesCountPast32Bits) {
    doc.m_sessionSeconds = 86399;
    AddTone(doc, 0.5, 1.0, 500);
    for (uint32_t rate : {88200u, 96000u}) {
        const uint64_t total = 86399ULL * rate; // 7620391800, 8294304000
        ASSERT_GT(total, 1ULL << 32);
        const double from = 1.0 - 5000.0 / static_cast<double>(total);
        const auto start = static_cast<uint64_t>(86399 * from * rate);
        CAudioMixer mixer;
        ASSERT_TRUE(mixer.StartExport(StartInfo(doc, rate, from)));
        EXPECT_EQ(mixer.GetTotalFrames(), total);
        EXPECT_EQ(mixer.GetPosition(), start);
        std::vector<float> out = RenderAll(mixer, 1000);
        mixer.StopExport();
        EXPECT_EQ(mixer.GetPosition(), total);
        ASSERT_EQ(out.size(), 2 * (total - start)) << rate;
        // The segment (frames 0.5 x total .. total) sounds up to its last frame.
        EXPECT_NEAR(Rms(out, 0, out.size() / 2, 0), 0.15 / std::sqrt(2.0), 0.01) << rate;
        float peak = 0;
        for (size_t f = out.size() / 2 - 200; f < out.size() / 2; ++f)
            peak = std::max(peak, std::fabs(out[2 * f]));
        EXPECT_GT(peak, 0.1f) << rate;
    }
}

// What a mixer allocates follows the segments, not the tracks: a track without segments costs
// next to nothing, and a track with segments holds effects sized for the session's rate.
TEST_F(NewSession, MemoryFollowsTheSegmentsNotTheTracks) {
    using namespace allocation_counter;
    doc.m_sessionSeconds = 60;
    AddTone(doc, 0.0, 1.0, 500);
    auto startBytes = [&](uint32_t rate) {
        CAudioMixer mixer;
        Bytes() = 0;
        Armed() = true;
        const bool started = mixer.StartExport(StartInfo(doc, rate));
        Armed() = false;
        EXPECT_TRUE(started);
        mixer.StopExport();
        return static_cast<double>(Bytes().load());
    };
    const double one = startBytes(44100);
    for (int i = 0; i < 200; ++i)
        doc.m_tracks.InsertTrack(-1, i % 7);
    const double many = startBytes(44100);
    EXPECT_LT(many - one, 200 * 2000.0) << "bytes per empty track: " << (many - one) / 200;
    // The effects of the one mixer track with a segment grow with the rate.
    EXPECT_LT(one, 1.5e6) << one;
    EXPECT_LT(startBytes(22050), 0.8 * one);
    EXPECT_GT(startBytes(96000), 1.5 * one);
}

TEST_F(NewSession, OverlappingSegmentsPlayOnBothMixerTracks) {
    doc.m_sessionSeconds = 10;
    AddTone(doc, 0.0, 0.6, 500);
    AddTone(doc, 0.4, 1.0, 500);
    CAudioMixer mixer;
    mixer.StartExport(StartInfo(doc, 11025));
    std::vector<float> out = RenderAll(mixer);
    // In the overlap both sound; their phases differ by 0.4 x 10 s x 500 Hz = 2000 cycles: in
    // phase, so the level doubles.
    EXPECT_NEAR(Rms(out, 50000, 60000, 0), 2 * 0.15 / std::sqrt(2.0), 0.002);
    EXPECT_NEAR(Rms(out, 70000, 100000, 0), 0.15 / std::sqrt(2.0), 0.002);
}

TEST_F(NewSession, StartingInsideASegmentContinuesItsFades) {
    doc.m_sessionSeconds = 100;
    CSegmentTone* tone = AddTone(doc, 0.0, 1.0, 100);
    tone->m_fadeInSeconds = 20;
    tone->m_fadeInShape = 0; // linear
    CAudioMixer mixer;
    mixer.StartExport(StartInfo(doc, 11025, 0.05)); // 5 s into a 20 s fade-in
    std::vector<float> buffer(2 * 11025);
    ASSERT_EQ(mixer.PullFrames(buffer.data(), 11025), 11025u);
    // Peak over the first second after 5 s: envelope rises from 0.25 to 0.30.
    float peak = 0;
    for (int f = 551; f < 1102; ++f)
        peak = std::max(peak, std::fabs(buffer[2 * f]));
    EXPECT_NEAR(peak, 0.15 * 0.255, 0.002);
    mixer.StopExport();
}

TEST_F(NewSession, SourceFailureIsReportedOnceThenSilence) {
    SetInstallationFolder("/nonexistent-varnu-install");
    doc.m_sessionSeconds = 10;
    auto noise = CreateSegment(4);
    noise->m_start = 0.2;
    noise->m_end = 0.8;
    doc.m_tracks.Get(4)->m_segments.AddSegment(std::move(noise));
    AddTone(doc, 0.0, 1.0, 300);
    std::vector<std::string> errors;
    MixerStartInfo info = StartInfo(doc, 11025);
    info.notify = [&](const char* text) { errors.emplace_back(text); };
    CAudioMixer mixer;
    mixer.StartExport(info);
    std::vector<float> out = RenderAll(mixer);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Failed to open the smooth noise sound file.");
    EXPECT_TRUE(mixer.HasFailed());
    EXPECT_GT(Rms(out, 1000, 20000, 0), 0.05); // the tone sounded before the failure
    // Silent apart from the tail of the tone track's filters.
    EXPECT_LT(Rms(out, 22050, 110250, 0), 0.001);
    EXPECT_EQ(Rms(out, 33075, 110250, 0), 0.0);
}

TEST(SoundBase, FadeEnvelope) {
    struct Case {
        double seconds;  // segment length
        double fadeIn;   // seconds
        double fadeOut;  // seconds
        uint32_t frame;  // frames into the segment
        double expected; // linear shapes
    } cases[] = {
        {10, 3, 3, 0, 0.0},
        {10, 3, 3, 66150, 0.5},
        {10, 3, 3, 132299, 132299.0 / 132300},
        {10, 3, 3, 132300, 1.0},
        {10, 3, 3, 308700, 1.0},
        {10, 3, 3, 308701, 1.0 - 1.0 / 132300},
        {10, 3, 3, 441000 - 1, 1.0 - 132299.0 / 132300},
        {4, 3, 3, 44100, 0.5},   // both fades scaled to 2 s
        {4.9, 3, 3, 44100, 0.5}, // 4.9 s counts as 4 whole seconds
        {10, 0, 0, 0, 1.0},
        {0.9, 3, 3, 0, 1.0}, // shorter than a second: no fades
    };
    CSegmentTone segment;
    segment.m_fadeInShape = 0;
    segment.m_fadeOutShape = 0;
    for (const Case& c : cases) {
        segment.m_fadeInSeconds = c.fadeIn;
        segment.m_fadeOutSeconds = c.fadeOut;
        CSoundTone tone;
        EffectsChain chain;
        auto frames = static_cast<uint32_t>(c.seconds * 44100);
        tone.Prepare(44100, 100, &segment, &chain, 0, frames, c.frame, frames, c.frame, nullptr,
                     nullptr, nullptr);
        ASSERT_TRUE(tone.Start());
        EXPECT_NEAR(tone.FadeEnvelope(), c.expected, 1e-12) << c.seconds << " s, frame " << c.frame;
    }
}

TEST(SoundTone, PartialsAndBinauralDetuning) {
    CVarnuDoc doc;
    doc.NewSession();
    CBrainwavesGlobal& session = doc.m_brainwaves;
    session.BeginCycle(0, 48000, 48000 * 100);
    auto raw = [&](CSegmentTone& seg, int frames) {
        CSoundTone tone;
        EffectsChain chain;
        tone.Prepare(48000, 100, &seg, &chain, 0, 480000, 0, 480000, 0, &session, nullptr, nullptr);
        tone.Start();
        std::vector<std::pair<float, float>> out;
        for (int i = 0; i < frames; ++i) {
            float l, r;
            tone.GenerateFrame(l, r);
            out.emplace_back(l, r);
            tone.AdvanceFrame();
        }
        return out;
    };
    CSegmentTone high;
    high.m_brainwaves.m_toneFlag = true;
    high.m_carrier.SetValue(8000);
    high.m_overtones.SetValue(10);
    auto hi = raw(high, 200);
    for (int n = 0; n < 200; ++n) {
        double p1 = 48000 * (1.0 / 8000), p2 = 48000 * (1.0 / 16000);
        double expected = (std::sin(2 * kPi * std::fmod(n, p1) / p1) +
                           0.9 * std::sin(2 * kPi * std::fmod(n, p2) / p2)) /
                          1.9;
        ASSERT_NEAR(hi[n].first, expected, 1e-6) << n;
    }

    CSegmentTone beat;
    beat.m_brainwaves.m_toneFlag = true;
    beat.m_carrier.SetValue(200);
    beat.m_overtones.SetValue(0);
    beat.m_brainwaves.SetChoice(CBrainwavesLocal::SegmentEntrainment);
    beat.m_brainwaves.m_frequency.SetValue(10);
    beat.m_brainwaves.Attach(&session, 0, 48000, 0, 480000);
    auto b = raw(beat, 48000);
    // Count upward zero crossings over one second: 195 on the left, 205 on the right.
    int left = 0, right = 0;
    for (size_t i = 1; i < b.size(); ++i) {
        left += b[i - 1].first < 0 && b[i].first >= 0;
        right += b[i - 1].second < 0 && b[i].second >= 0;
    }
    EXPECT_NEAR(left, 195, 1);
    EXPECT_NEAR(right, 205, 1);

    beat.m_brainwaves.SetBeatType(1); // monaural: both stay at the carrier
    auto m = raw(beat, 2000);
    for (auto [l, r] : m)
        ASSERT_EQ(l, r);

    CSegmentTone odd;
    odd.m_brainwaves.m_toneFlag = true;
    odd.m_carrier.SetValue(100);
    odd.m_overtones.SetValue(2.7); // three partials
    auto o = raw(odd, 100);
    double p = 480.0;
    for (int n = 1; n < 100; ++n) {
        double e = (std::sin(2 * kPi * n / p) + 0.9 * std::sin(2 * kPi * n / (p / 2)) +
                    0.81 * std::sin(2 * kPi * n / (p / 3))) /
                   2.71;
        ASSERT_NEAR(o[n].first, e, 1e-6);
    }
}

TEST(SoundBase, StereoBalance) {
    CSegmentTone seg;
    seg.m_volume.SetValue(100);
    seg.m_fadeInSeconds = seg.m_fadeOutSeconds = 0;
    CSoundTone tone;
    EffectsChain chain;
    tone.Prepare(44100, 100, &seg, &chain, 0, 44100, 10, 44100, 10, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tone.Start());
    for (auto [stereo, l, r] : {std::tuple{25.0, 0.15, 0.075}, std::tuple{100.0, 0.0, 0.15},
                                std::tuple{50.0, 0.15, 0.15}}) {
        seg.m_stereo.SetValue(stereo);
        float left = 1, right = 1;
        tone.PostProcess(left, right);
        EXPECT_NEAR(left, l, 1e-7) << stereo;
        EXPECT_NEAR(right, r, 1e-7) << stereo;
    }
}
