// The limiter against the library's own true-peak meter: signals whose sample peaks stay under
// the ceiling while their true peaks pass it (a tone at a quarter of the rate, sampled 45° off
// its crests), and quiet passages that must come out exactly as they went in, only delayed.

#include "audio/dsp/TruePeakLimiter.h"
#include "audio/dsp/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr unsigned kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// Stereo frames of a sine at `hz` with `amplitude`, phase shifted so that samples miss crests.
void AppendTone(std::vector<float>& frames, double hz, double amplitude, double seconds) {
    const std::size_t start = frames.size() / 2;
    const std::size_t count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double v = amplitude * std::sin(2 * kPi * hz * double(start + i) / kRate + kPi / 4);
        frames.push_back(static_cast<float>(v));
        frames.push_back(static_cast<float>(-v));
    }
}

std::vector<float> Limit(TruePeakLimiter& limiter, std::vector<float> in) {
    in.resize(in.size() + 2 * limiter.Latency(), 0.0f);
    std::vector<float> out(in.size());
    // Odd block sizes: the state must carry across calls.
    for (std::size_t at = 0; at < in.size() / 2;) {
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(997, in.size() / 2 - at));
        limiter.Process(in.data() + 2 * at, out.data() + 2 * at, n);
        at += n;
    }
    out.erase(out.begin(), out.begin() + 2 * limiter.Latency());
    return out;
}

double TruePeakDb(const std::vector<float>& frames) {
    LoudnessMeter meter(2, kRate);
    meter.Add(frames.data(), frames.size() / 2);
    return meter.Figures().truePeakDbtp;
}

} // namespace

TEST(TruePeakLimiter, QuietSoundPassesUnchangedOnlyDelayed) {
    std::vector<float> in;
    AppendTone(in, 440.0, 0.5, 0.5);
    TruePeakLimiter limiter(2, kRate, -1.0);
    const std::vector<float> out = Limit(limiter, in);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(out, in);
    EXPECT_FALSE(limiter.Acted());
}

TEST(TruePeakLimiter, TruePeaksStayUnderTheCeiling) {
    struct Case {
        double hz;
        double amplitude;
        double ceiling;
    } cases[] = {
        {kRate / 4.0, 0.95, -1.0}, // sample peaks 0.67 (-3.5 dB), true peaks -0.4 dBTP
        {kRate / 4.0, 0.95, -6.0},
        {997.0, 2.0, -1.0}, // far over full scale
        {11025.0, 1.0, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.amplitude << ", " << c.ceiling);
        std::vector<float> in;
        AppendTone(in, 300.0, 0.05, 0.5);
        const std::size_t quietSamples = in.size();
        AppendTone(in, c.hz, c.amplitude, 1.0);
        AppendTone(in, 300.0, 0.05, 1.0);
        ASSERT_GT(TruePeakDb(in), c.ceiling);

        TruePeakLimiter limiter(2, kRate, c.ceiling);
        const std::vector<float> out = Limit(limiter, in);
        EXPECT_TRUE(limiter.Acted());
        EXPECT_LE(TruePeakDb(out), c.ceiling);
        // Before the look-ahead reaches the loud part nothing changes; after the release the
        // quiet tone is back at its level.
        const std::size_t untouched = quietSamples - 2 * limiter.Latency();
        EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + untouched),
                  std::vector<float>(in.begin(), in.begin() + untouched));
        const std::size_t end = out.size() - 2 * 4800; // the last 0.1 s
        EXPECT_NEAR(out[end], in[end], 0.001 * 0.05);
    }
}
