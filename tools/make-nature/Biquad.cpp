/*
 * Computes RBJ cookbook coefficients for low-pass, high-pass, band-pass and high-shelf biquads,
 * and closed-form Butterworth magnitudes for shaping spectra. Each setter derives the angular
 * frequency from a clamped `hz`, then hands raw b and a coefficients to Set, which divides them by
 * a0 so that Process can run with a0 taken as 1. Setters touch only the coefficients and leave
 * m_z1 and m_z2 alone, so a filter keeps its state when it is retuned between samples.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Keeps a moving filter's frequency inside the range where the cookbook formulas behave.
double Omega(double rate, double hz) {
    // At 44100 Hz the clamp range is 5 .. 19845 Hz, so w stays between about 0.0007 and 0.9π.
    return 2.0 * std::numbers::pi * std::clamp(hz, 5.0, 0.45 * rate) / rate;
}

} // namespace

// Normalising by a0 lets the recurrence skip a division per sample; a0 is always 1 + alpha or the
// shelf's matching term.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = a1 / a0;
    m_a2 = a2 / a0;
}

void Biquad::LowPass(double rate, double hz, double q) {
    // Example: q = sqrt(0.5) gives alpha = sin(w) / sqrt(2), the maximally flat second-order
    // response.
    const double w = Omega(rate, hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    Set((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::HighPass(double rate, double hz, double q) {
    const double w = Omega(rate, hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    Set((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::BandPass(double rate, double hz, double q) {
    const double w = Omega(rate, hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    // The numerator b0 = alpha, b1 = 0, b2 = -alpha puts zeros at DC and at Nyquist.
    Set(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::HighShelf(double rate, double hz, double db) {
    // `a` is the square root of the linear shelf gain: db = -6 gives a ≈ 0.708, so high
    // frequencies end up at a² ≈ 0.501.
    const double a = std::pow(10.0, db / 40.0);
    const double w = Omega(rate, hz), c = std::cos(w);
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0); // shelf slope 1
    const double k = 2.0 * std::sqrt(a) * alpha;
    Set(a * ((a + 1.0) + (a - 1.0) * c + k), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
        a * ((a + 1.0) + (a - 1.0) * c - k), (a + 1.0) - (a - 1.0) * c + k,
        2.0 * ((a - 1.0) - (a + 1.0) * c), (a + 1.0) - (a - 1.0) * c - k);
}

namespace {

// 1 / sqrt(1 + x^(2 order)), with the power multiplied out: spectra call this millions of times.
double Butterworth(double x, int order) {
    // Example: x = 1 (at the corner) gives 1/sqrt(2), about -3 dB, for any order; order 2 at x = 2
    // gives 1/sqrt(17) ≈ 0.243.
    const double x2 = x * x;
    double p = 1.0;
    for (int i = 0; i < order; ++i)
        p *= x2;
    return 1.0 / std::sqrt(1.0 + p);
}

} // namespace

double ButterworthLow(double hz, double corner, int order) {
    return Butterworth(hz / corner, order);
}

double ButterworthHigh(double hz, double corner, int order) {
    // Returning 0 here also keeps corner / hz from dividing by zero at DC.
    if (hz <= 0.0)
        return 0.0;
    return Butterworth(corner / hz, order);
}
