// The filter shapes described by their Q and the high shelf, as the data tools use them: the
// steady-state gain of a sine through the filter, measured after a second of settling, against
// the analog prototype's response at the frequency the bilinear transform warps it to.
#include "audio/dsp/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

namespace {

constexpr double kRate = 44100.0;

// Resets the filter, runs one second of sine to let transients die out, then sums input and output
// energy over the next second; their ratio is the power gain, so 10 log10 gives the same decibels
// as 20 log10 of the amplitude ratio used by Db.
double GainDb(Biquad& filter, double hz) {
    filter.Reset();
    double sumIn = 0, sumOut = 0;
    const int settle = static_cast<int>(kRate), measure = static_cast<int>(kRate);
    for (int i = 0; i < settle + measure; ++i) {
        const float x = static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / kRate));
        const float y = filter.ProcessMono(x);
        if (i >= settle) {
            sumIn += double(x) * x;
            sumOut += double(y) * y;
        }
    }
    return 10 * std::log10(sumOut / sumIn);
}

using Complex = std::complex<double>;

// The analog frequency s = j tan(w/2) / tan(w0/2) that the digital filter's response at `hz`
// equals, for a filter tuned to `corner`.
Complex Warped(double hz, double corner) {
    // At hz equal to corner the ratio is 1, so s = j.
    return {0.0,
            std::tan(std::numbers::pi * hz / kRate) / std::tan(std::numbers::pi * corner / kRate)};
}

double Db(Complex h) {
    return 20 * std::log10(std::abs(h));
}

double LowPassDb(double hz, double corner, double q) {
    const Complex s = Warped(hz, corner);
    return Db(1.0 / (s * s + s / q + 1.0));
}
double HighPassDb(double hz, double corner, double q) {
    const Complex s = Warped(hz, corner);
    return Db(s * s / (s * s + s / q + 1.0));
}
double BandPassDb(double hz, double corner, double q) {
    const Complex s = Warped(hz, corner);
    // At the centre s = j gives (j/q)/(j/q) = 1, so 0 dB whatever q is.
    return Db((s / q) / (s * s + s / q + 1.0));
}
double HighShelfDb(double hz, double corner, double gainDb) {
    const Complex s = Warped(hz, corner);
    // a is the square root of the linear gain, so far above the corner the response tends to a·a,
    // for example 0.5 for -6 dB, and far below it tends to a/a = 1.
    const double a = std::pow(10.0, gainDb / 40.0), k = std::sqrt(a) * std::numbers::sqrt2;
    return Db(a * (a * s * s + k * s + 1.0) / (s * s + k * s + a));
}

struct ShapeCase {
    const char* name;
    std::function<void(Biquad&)> set;
    double hz;
    double expectedDb;
};

} // namespace

TEST(BiquadShapes, SteadyStateGainMatchesTheAnalogPrototype) {
    // Q of √2/2 is the maximally flat Butterworth shape.
    const double q = std::numbers::sqrt2 / 2;
    const auto lowPass = [&](Biquad& b) { b.SetLowPassQ(kRate, 1000, q); };
    const auto highPass = [&](Biquad& b) { b.SetHighPassQ(kRate, 500, q); };
    const auto bandPass = [&](Biquad& b) { b.SetBandPassQ(kRate, 2000, 4); };
    const auto shelf = [&](Biquad& b) { b.SetHighShelf(kRate, 1000, -6); };
    const ShapeCase cases[] = {
        {"low-pass at its corner", lowPass, 1000, LowPassDb(1000, 1000, q)},
        {"low-pass in its pass band", lowPass, 50, LowPassDb(50, 1000, q)},
        {"low-pass two octaves up", lowPass, 4000, LowPassDb(4000, 1000, q)},
        {"high-pass at its corner", highPass, 500, HighPassDb(500, 500, q)},
        {"high-pass two octaves down", highPass, 125, HighPassDb(125, 500, q)},
        {"band-pass at its centre", bandPass, 2000, BandPassDb(2000, 2000, 4)},
        {"band-pass an octave off", bandPass, 4000, BandPassDb(4000, 2000, 4)},
        {"shelf far above its corner", shelf, 12000, HighShelfDb(12000, 1000, -6)},
        {"shelf far below its corner", shelf, 50, HighShelfDb(50, 1000, -6)},
    };
    // Checks the analog reference against known figures before trusting it for the filters.
    EXPECT_NEAR(cases[0].expectedDb, -3.01, 0.01); // the reference itself
    EXPECT_NEAR(cases[7].expectedDb, -6.0, 0.1);
    for (const ShapeCase& c : cases) {
        // A fresh filter per case, so no state from the previous shape carries over.
        Biquad filter;
        c.set(filter);
        EXPECT_NEAR(GainDb(filter, c.hz), c.expectedDb, 0.05) << c.name;
    }
}
TEST(BiquadShapes, ZeroDecibelShelfPassesTheSignalUnchanged) {
    Biquad filter;
    filter.SetHighShelf(kRate, 1000, 0.0);
    // At 0 dB a is 1, so the shelf's numerator equals its denominator.
    EXPECT_TRUE(filter.IsIdentity());
    // Exact equality: an identity filter must return the sample bit for bit.
    EXPECT_EQ(filter.ProcessMono(0.25f), 0.25f);
}

TEST(BiquadShapes, ButterworthMagnitudes) {
    EXPECT_NEAR(ButterworthLow(1000, 1000, 2), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(ButterworthHigh(1000, 1000, 2), std::sqrt(0.5), 1e-12);
    // At half the corner, order 2: (0.5)^2 = 0.25 over √(1 + 0.5^4).
    EXPECT_NEAR(ButterworthHigh(500, 1000, 2), 0.25 / std::sqrt(1 + 0.0625), 1e-12);
    EXPECT_EQ(ButterworthHigh(0, 1000, 2), 0.0);
    // Order 1 at four times the corner: 1/√(1 + 4²).
    EXPECT_NEAR(ButterworthLow(4000, 1000, 1), 1 / std::sqrt(17.0), 1e-12);
}
