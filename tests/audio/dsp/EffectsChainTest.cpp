// Runs sines, impulses and noise through EffectsChain and its echo and chorus units and checks
// levels, delays and decay against the figures the effects are defined by (worked out by hand
// here, not taken from the code). Signals are generated in the test; there is no data to
// regenerate. The global operator new is replaced to count allocations while armed.

#include "audio/dsp/EffectsChain.h"
#include "audio/dsp/Chorus.h"
#include "audio/dsp/StereoEcho.h"

#include "../../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kBlock = 441; // a mixer-sized block

using Buffer = std::vector<float>; // interleaved stereo

unsigned Frames(const Buffer& b) {
    return static_cast<unsigned>(b.size() / 2);
}

// Passes the whole buffer through the chain block by block.
void RunBlocks(EffectsChain& chain, Buffer& buffer, unsigned block = kBlock) {
    for (unsigned pos = 0; pos < Frames(buffer); pos += block) {
        const unsigned n = std::min(block, Frames(buffer) - pos);
        ASSERT_EQ(chain.Process(buffer.data() + 2 * pos, n), n);
    }
}

// Deterministic white noise in -0.5..0.5.
class Noise {
public:
    float Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / 16777216.0f - 0.5f;
    }

private:
    uint32_t m_state = 12345;
};

// Steady-state gain in dB for a sine at `hz` on both channels: half a second to settle, then a
// least-squares fit of sine and cosine at that frequency over the next half second (exact for
// a pure tone whatever the window).
double SineGainDb(EffectsChain& chain, double hz, unsigned rate) {
    const unsigned settle = rate / 2, measure = rate / 2;
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double amplitude = 0.5;
    Buffer buffer(2 * (settle + measure));
    for (unsigned n = 0; n < Frames(buffer); ++n)
        buffer[2 * n] = buffer[2 * n + 1] = static_cast<float>(amplitude * std::sin(w * n));
    RunBlocks(chain, buffer);
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (unsigned n = settle; n < Frames(buffer); ++n) {
        const double s = std::sin(w * n), c = std::cos(w * n), y = buffer[2 * n];
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y * s;
        yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return 20.0 * std::log10(std::hypot(a, b) / amplitude);
}

struct GainCase {
    const char* name;
    void (*setup)(EffectsChain&);
    unsigned rate;
    double hz;
    double minDb, maxDb;
};

void Nothing(EffectsChain&) {}
void EnhanceFull(EffectsChain& c) {
    c.SetEnhance(1.0);
}
void EnhanceQuarter(EffectsChain& c) {
    c.SetEnhance(0.25);
}
void LowFilterFull(EffectsChain& c) {
    c.SetLowFilter(1.0);
}
void HighFilterOnePercent(EffectsChain& c) {
    c.SetHighFilter(0.01);
}
void HighFilterFull(EffectsChain& c) {
    c.SetHighFilter(1.0);
}
void NoiseBandSharp(EffectsChain& c) {
    c.AddNoiseFilter();
    c.SetNoiseFilter(1.0, 1000.0, 1.0);
}
void NoiseBandWide(EffectsChain& c) {
    c.AddNoiseFilter();
    c.SetNoiseFilter(1.0, 1000.0, 0.0);
}
void NoiseBandLevelZero(EffectsChain& c) {
    c.AddNoiseFilter();
    c.SetNoiseFilter(0.0, 1000.0, 1.0);
}
void NoiseSettingsWithoutBand(EffectsChain& c) {
    c.SetNoiseFilter(1.0, 1000.0, 1.0);
}

// Expected figures: peaking bands give exactly their gain at the centre; a 2-octave RBJ low- or
// high-pass (Q about 0.66) is about -3.6 dB at its corner and falls 12 dB per octave beyond it.
// High filter 0.01 puts the corner at 5000 - 4750 x 0.01^0.1 = 2003 Hz, 1.0 at 250 Hz; low
// filter 1.0 at 1020 Hz. A 13-semitone noise band is about +12 dB 3 semitones off centre.
const GainCase kGainCases[] = {
    {"AllZeroPasses1kHz", Nothing, kRate, 1000, -0.01, 0.01},
    {"AllZeroHighCutBypassed10kHz", Nothing, kRate, 10000, -0.01, 0.01},
    {"AllZeroHighCutBypassed4kHzAt11025", Nothing, 11025, 4000, -0.01, 0.01},
    {"EnhanceLifts125Hz", EnhanceFull, kRate, 125, 14.5, 15.5},
    {"EnhanceLifts3kHz", EnhanceFull, kRate, 3000, 11.5, 12.5},
    {"EnhanceQuarterLifts125HzHalf", EnhanceQuarter, kRate, 125, 7.0, 8.0},
    {"EnhanceLifts125HzAt96k", EnhanceFull, 96000, 125, 14.5, 15.5},
    {"EnhanceLifts3kHzAt11025", EnhanceFull, 11025, 3000, 11.5, 12.5},
    {"LowFilterCuts200Hz", LowFilterFull, kRate, 200, -100, -20},
    {"LowFilterPasses4kHz", LowFilterFull, kRate, 4000, -1.0, 0.5},
    {"HighFilterOnePercentPasses500Hz", HighFilterOnePercent, kRate, 500, -0.5, 0.5},
    {"HighFilterOnePercentCornerNear2kHz", HighFilterOnePercent, kRate, 2000, -6.0, -2.0},
    {"HighFilterOnePercentCuts6kHz", HighFilterOnePercent, kRate, 6000, -100, -15},
    {"HighFilterFullCornerNear250Hz", HighFilterFull, kRate, 250, -6.0, -2.0},
    {"HighFilterFullCuts1kHz", HighFilterFull, kRate, 1000, -100, -15},
    {"HighFilterFullCornerNear250HzAt96k", HighFilterFull, 96000, 250, -6.0, -2.0},
    {"NoiseBandLifts1kHz", NoiseBandSharp, kRate, 1000, 14.5, 15.5},
    {"NoiseBandSharpIsNarrow", NoiseBandSharp, kRate, 1200, -0.5, 3.0},
    {"NoiseBandWideIsWide", NoiseBandWide, kRate, 1200, 10.0, 14.5},
    {"NoiseBandLevelZeroTransparent", NoiseBandLevelZero, kRate, 1000, -0.01, 0.01},
    {"NoiseSettingsWithoutBandIgnored", NoiseSettingsWithoutBand, kRate, 1000, -0.01, 0.01},
};

class EffectsChainGain : public testing::TestWithParam<GainCase> {};

TEST_P(EffectsChainGain, SteadyStateSineGain) {
    const GainCase& c = GetParam();
    EffectsChain chain;
    ASSERT_TRUE(chain.Create(c.rate));
    c.setup(chain);
    const double db = SineGainDb(chain, c.hz, c.rate);
    EXPECT_GE(db, c.minDb);
    EXPECT_LE(db, c.maxDb);
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectsChainGain, testing::ValuesIn(kGainCases),
                         [](const testing::TestParamInfo<GainCase>& info) {
                             return std::string(info.param.name);
                         });

// Sample index of the largest magnitude on `channel` in [from, to).
unsigned PeakIndex(const Buffer& b, int channel, unsigned from, unsigned to) {
    unsigned best = from;
    for (unsigned n = from; n < to; ++n) {
        if (std::abs(b[2 * n + channel]) > std::abs(b[2 * best + channel]))
            best = n;
    }
    return best;
}

unsigned Ms(double ms, unsigned rate = kRate) {
    return static_cast<unsigned>(std::lround(ms * rate / 1000.0));
}

// Echo 100 %: mix 25 % (dry 0.75, first echo 0.25), feedback 50 %, and the feedback crosses
// sides, so an impulse on one side returns there after its delay, then on the other side after
// both delays, then on the first side again.
TEST(EffectsChainEcho, ImpulseReturnsAlternatingSides) {
    struct Case {
        int side;
        double firstMs, otherMs;
    };
    for (const Case& c : {Case{0, 423, 479}, Case{1, 479, 423}}) {
        SCOPED_TRACE(c.side);
        const int other = 1 - c.side;
        EffectsChain chain;
        ASSERT_TRUE(chain.Create(kRate));
        chain.SetEcho(1.0);
        Buffer b(2 * Ms(1500));
        b[c.side] = 1.0f;
        RunBlocks(chain, b);

        EXPECT_NEAR(b[c.side], 0.75f, 0.01f);
        const unsigned first = Ms(c.firstMs);
        const unsigned second = first + Ms(c.otherMs);
        const unsigned third = second + Ms(c.firstMs);
        EXPECT_NEAR(PeakIndex(b, c.side, Ms(50), Ms(850)), first, 1u);
        EXPECT_NEAR(b[2 * first + c.side], 0.25f, 0.005f);
        EXPECT_LT(std::abs(b[2 * PeakIndex(b, other, Ms(50), Ms(850)) + other]), 0.005f);

        EXPECT_NEAR(PeakIndex(b, other, Ms(850), Ms(1300)), second, 1u);
        EXPECT_NEAR(b[2 * second + other], 0.125f, 0.005f);
        EXPECT_LT(std::abs(b[2 * PeakIndex(b, c.side, first + Ms(50), second + Ms(50)) + c.side]),
                  0.005f);

        EXPECT_NEAR(PeakIndex(b, c.side, second + Ms(50), Frames(b)), third, 1u);
        EXPECT_NEAR(b[2 * third + c.side], 0.0625f, 0.005f);
    }
}

// Reverb time from the energy decay of the tail after a noise burst: 50 ms windows, a straight
// line fitted to their levels in dB from 0.2 s to 2 s after the burst.
double MeasureRt60(unsigned rate, double amount) {
    EffectsChain chain;
    if (!chain.Create(rate))
        return -1;
    chain.SetReverb(amount);
    const unsigned burst = rate * 3 / 10;
    Buffer b(2 * (burst + rate * 3));
    Noise noise;
    for (unsigned n = 0; n < 2 * burst; ++n)
        b[n] = noise.Next();
    RunBlocks(chain, b);

    const unsigned window = rate / 20;
    std::vector<double> t, level;
    for (unsigned start = burst + rate / 5; start + window <= burst + 2 * rate; start += window) {
        double energy = 0;
        for (unsigned n = start; n < start + window; ++n)
            energy += double(b[2 * n]) * b[2 * n] + double(b[2 * n + 1]) * b[2 * n + 1];
        t.push_back(double(start - burst) / rate);
        level.push_back(10.0 * std::log10(energy / window + 1e-30));
    }
    const double n = double(t.size());
    double st = 0, sl = 0, stt = 0, stl = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        st += t[i];
        sl += level[i];
        stt += t[i] * t[i];
        stl += t[i] * level[i];
    }
    const double slope = (n * stl - st * sl) / (n * stt - st * st); // dB per second
    return -60.0 / slope;
}

class EffectsChainReverb : public testing::TestWithParam<unsigned> {};

TEST_P(EffectsChainReverb, FullAmountDecaysSixtyDecibelsInThreeSeconds) {
    const double rt60 = MeasureRt60(GetParam(), 1.0);
    EXPECT_GT(rt60, 3.0 * 0.8);
    EXPECT_LT(rt60, 3.0 * 1.2);
}

INSTANTIATE_TEST_SUITE_P(Rates, EffectsChainReverb, testing::Values(22050u, 44100u, 96000u));

TEST(EffectsChainReverbLevels, ZeroAmountLeavesNoTailAndSmallAmountShortensTail) {
    // Amount 0: reverb mix -96 dB and a 1 us reverb time; only the 20 Hz high-pass rings.
    EffectsChain chain;
    ASSERT_TRUE(chain.Create(kRate));
    Buffer b(2 * kRate);
    b[0] = b[1] = 1.0f;
    RunBlocks(chain, b);
    float tail = 0;
    for (unsigned n = Ms(100); n < Frames(b); ++n)
        tail = std::max({tail, std::abs(b[2 * n]), std::abs(b[2 * n + 1])});
    EXPECT_LT(tail, 1e-5f);

    // Amount 0.1: f = 0.1^0.15 = 0.708, reverb time 2.12 s.
    const double rt60 = MeasureRt60(kRate, 0.1);
    EXPECT_GT(rt60, 2.12 * 0.8);
    EXPECT_LT(rt60, 2.12 * 1.2);
}

TEST(EffectsChainLifecycle, CreateAddReleaseResults) {
    EffectsChain chain;
    EXPECT_FALSE(chain.IsActive());
    EXPECT_TRUE(chain.Release()); // an inactive chain releases successfully
    EXPECT_FALSE(chain.AddNoiseFilter());
    EXPECT_FALSE(chain.Create(0));
    EXPECT_FALSE(chain.Create(EffectsChain::kMaxSampleRate + 1));
    EXPECT_FALSE(chain.IsActive());

    chain.SetEnhance(0.5);
    chain.SetReverb(0.5);
    chain.SetEcho(0.5);
    chain.SetChorus(0.5);
    chain.SetLowFilter(0.5);
    chain.SetHighFilter(0.5);
    chain.SetNoiseFilter(0.5, 500, 0.5);
    ASSERT_TRUE(chain.Create(11025));
    EXPECT_TRUE(chain.IsActive());
    for (double v : {chain.m_enhance, chain.m_reverbAmount, chain.m_echoAmount,
                     chain.m_chorusAmount, chain.m_lowFilter, chain.m_highFilter})
        EXPECT_EQ(v, 0.0);
    chain.SetNoiseFilter(0.5, 500, 0.5);
    EXPECT_TRUE(chain.AddNoiseFilter());
    EXPECT_EQ(chain.m_noiseLevel, 0.0);
    EXPECT_EQ(chain.m_noiseFrequency, 0.0);
    EXPECT_EQ(chain.m_noiseSharpness, 0.0);
    EXPECT_TRUE(chain.Release());
    EXPECT_FALSE(chain.IsActive());
}

TEST(EffectsChainLifecycle, ProcessAfterReleaseLeavesBufferUntouched) {
    EffectsChain chain;
    Buffer b(2 * kBlock);
    Noise noise;
    for (float& v : b)
        v = noise.Next();
    const Buffer original = b;
    EXPECT_EQ(chain.Process(b.data(), kBlock), 0u); // never created
    ASSERT_TRUE(chain.Create(kRate));
    chain.SetEnhance(1.0);
    chain.SetReverb(1.0);
    ASSERT_TRUE(chain.Release());
    EXPECT_EQ(chain.Process(b.data(), kBlock), 0u);
    EXPECT_EQ(b, original);
}

TEST(EffectsChainLifecycle, CreateDropsTails) {
    EffectsChain chain;
    auto setAll = [&] {
        chain.AddNoiseFilter();
        chain.SetNoiseFilter(1.0, 1000.0, 0.5);
        chain.SetEnhance(1.0);
        chain.SetReverb(1.0);
        chain.SetEcho(1.0);
        chain.SetChorus(1.0);
        chain.SetLowFilter(0.5);
        chain.SetHighFilter(0.5);
    };
    ASSERT_TRUE(chain.Create(kRate));
    setAll();
    Buffer b(2 * kRate);
    Noise noise;
    for (float& v : b)
        v = noise.Next();
    RunBlocks(chain, b);

    Buffer silence(2 * kRate, 0.0f);
    Buffer tail = silence;
    RunBlocks(chain, tail);
    EXPECT_GT(*std::max_element(tail.begin(), tail.end()), 0.01f); // the tails are there

    ASSERT_TRUE(chain.Create(kRate));
    setAll();
    Buffer after = silence;
    RunBlocks(chain, after);
    EXPECT_EQ(after, silence);
}

TEST(EffectsChainLifecycle, ProcessDoesNotAllocate) {
    EffectsChain chain; // allocates here, before arming
    Buffer b(2 * 4096);
    Noise noise;
    for (float& v : b)
        v = noise.Next();

    allocation_counter::Count() = 0;
    allocation_counter::Armed() = true;
    bool ok = chain.Create(48000) && chain.AddNoiseFilter();
    for (int block = 0; block < 50; ++block) {
        const double x = (block % 10) / 10.0; // amounts change every block
        chain.SetEnhance(x);
        chain.SetReverb(x);
        chain.SetEcho(x);
        chain.SetChorus(x);
        chain.SetLowFilter(x);
        chain.SetHighFilter(x);
        chain.SetNoiseFilter(x, 200 + 100 * block, x);
        ok = ok && chain.Process(b.data(), 1000 + 61 * (block % 4)) > 0;
    }
    ok = ok && chain.Release();
    allocation_counter::Armed() = false;
    EXPECT_TRUE(ok);
    EXPECT_EQ(allocation_counter::Count().load(), 0);
}

TEST(EffectsChainProcess, OutputStaysFiniteAndBoundedWithEverythingOn) {
    EffectsChain chain;
    ASSERT_TRUE(chain.Create(kRate));
    chain.AddNoiseFilter();
    chain.SetNoiseFilter(1.0, 3000.0, 1.0);
    chain.SetEnhance(1.0);
    chain.SetReverb(1.0);
    chain.SetEcho(1.0);
    chain.SetChorus(1.0);
    chain.SetLowFilter(0.3);
    chain.SetHighFilter(0.01);
    Buffer b(2 * 5 * kRate);
    Noise noise;
    for (float& v : b)
        v = 0.5f * noise.Next();
    RunBlocks(chain, b, 1000);
    for (float v : b) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_LT(std::abs(v), 20.0f);
    }
}

// The echo and chorus units on their own: a mix of 0 must give back the dry signal bit for
// bit, even with feedback running.
TEST(EffectUnits, ZeroMixIsExactlyDry) {
    Buffer in(2 * 8000);
    Noise noise;
    for (float& v : in)
        v = noise.Next();

    StereoEcho echo(500.0, kRate);
    echo.Reset(kRate);
    echo.SetParameters(0.0, 50.0, 423.0, 479.0, true);
    Buffer b = in;
    echo.Process(b.data(), Frames(b));
    EXPECT_EQ(b, in);

    Chorus chorus(kRate);
    chorus.Reset(kRate);
    chorus.SetParameters(0.0, 50.0, 50.0, 1.1, 20.0, 180.0, Chorus::Waveform::Sine);
    b = in;
    chorus.Process(b.data(), Frames(b));
    EXPECT_EQ(b, in);
}

// A sinusoid of known frequency fitted to (t, y) points: y = mean + a sin(wt) + b cos(wt).
struct SineFit {
    double mean, amplitude, phase, worstResidual;
};

SineFit FitSine(const std::vector<double>& t, const std::vector<double>& y, double w) {
    // Normal equations of the three basis functions 1, sin, cos, solved by Cramer's rule.
    double m[3][3] = {}, r[3] = {};
    for (size_t i = 0; i < t.size(); ++i) {
        const double f[3] = {1.0, std::sin(w * t[i]), std::cos(w * t[i])};
        for (int p = 0; p < 3; ++p) {
            r[p] += f[p] * y[i];
            for (int q = 0; q < 3; ++q)
                m[p][q] += f[p] * f[q];
        }
    }
    auto det = [](double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    double x[3];
    for (int k = 0; k < 3; ++k) {
        double mk[3][3];
        for (int p = 0; p < 3; ++p) {
            for (int q = 0; q < 3; ++q)
                mk[p][q] = q == k ? r[p] : m[p][q];
        }
        x[k] = det(mk) / det(m);
    }
    double worst = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const double fit = x[0] + x[1] * std::sin(w * t[i]) + x[2] * std::cos(w * t[i]);
        worst = std::max(worst, std::abs(fit - y[i]));
    }
    return {x[0], std::hypot(x[1], x[2]), std::atan2(x[2], x[1]), worst};
}

// Chorus fully wet without feedback: each impulse comes back after the delay of the moment it
// leaves the line. Depth 50 % around 20 ms must sweep the delay sinusoidally over 15..25 ms at
// 1.1 Hz, and a 180 degree phase puts the two sides in opposition.
TEST(EffectUnits, ChorusDelaySweepsAndSidesMirror) {
    Chorus chorus(kRate);
    chorus.Reset(kRate);
    chorus.SetParameters(100.0, 50.0, 0.0, 1.1, 20.0, 180.0, Chorus::Waveform::Sine);
    const unsigned spacing = Ms(25), count = 80; // two LFO cycles
    Buffer b(2 * (count + 1) * spacing);
    for (unsigned k = 0; k < count; ++k)
        b[2 * k * spacing] = b[2 * k * spacing + 1] = 1.0f;
    chorus.Process(b.data(), Frames(b));

    SineFit fits[2];
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<double> when, delay;
        for (unsigned k = 0; k < count; ++k) {
            // Centre of mass of the interpolated impulse = its fractional delay; the sum is 1
            // apart from the Doppler stretch of the moving delay (at most 3.5 %).
            double sum = 0, moment = 0;
            for (unsigned n = k * spacing + Ms(10); n < k * spacing + Ms(30); ++n) {
                sum += b[2 * n + ch];
                moment += b[2 * n + ch] * double(n - k * spacing);
            }
            ASSERT_NEAR(sum, 1.0, 0.04);
            delay.push_back(moment / sum);
            when.push_back(k * spacing + delay.back());
        }
        fits[ch] = FitSine(when, delay, 2.0 * std::numbers::pi * 1.1 / kRate);
        SCOPED_TRACE(ch);
        EXPECT_NEAR(fits[ch].mean, 0.020 * kRate, 1.0);
        EXPECT_NEAR(fits[ch].amplitude, 0.005 * kRate, 1.0);
        EXPECT_LT(fits[ch].worstResidual, 1.0);
    }
    const double phase = std::remainder(fits[1].phase - fits[0].phase, 2.0 * std::numbers::pi);
    EXPECT_NEAR(std::abs(phase), std::numbers::pi, 0.02);
}

} // namespace
