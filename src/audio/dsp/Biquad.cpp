/*
 * Computes second-order filter coefficients from the audio EQ cookbook formulas and runs them over
 * interleaved stereo float buffers. Each setter first calls Retune, which turns a non-positive or
 * NaN sample rate into a pass-through and skips the work when every parameter equals the
 * remembered one; otherwise the parameters are remembered, the coefficients are computed and
 * Normalise divides them by a0. Process keeps each channel's last two inputs and outputs across
 * calls, so blocks join without clicks, and the Identity shape only updates that history.
 * Butterworth magnitude helpers are provided alongside.
 */
#include "audio/dsp/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Holds the cosine of w0 and alpha, the two values that every coefficient formula below needs.
struct Angle {
    double cosW0;
    double alpha;
};

// w0 and the cookbook's bandwidth form of alpha; the frequency is kept strictly inside
// (0, Nyquist) so the formulas stay finite.
Angle AngleFor(double sampleRate, double frequency, double bandwidthOctaves) noexcept {
    // At 48000 Hz the frequency is held within 1..23520 Hz, so 30000 becomes 23520 and sin(w0)
    // stays positive for the division below.
    const double f = std::clamp(frequency, 1.0, 0.49 * sampleRate);
    // A floor of 0.01 octave keeps alpha above zero.
    const double bw = std::max(bandwidthOctaves, 0.01);
    const double w0 = 2.0 * std::numbers::pi * f / sampleRate;
    const double sinW0 = std::sin(w0);
    const double alpha = sinW0 * std::sinh(std::numbers::ln2 / 2.0 * bw * w0 / sinW0);
    return {std::cos(w0), alpha};
}

// w0 and the cookbook's Q form of alpha.
Angle AngleForQ(double sampleRate, double frequency, double q) noexcept {
    // This is the same clamp as in AngleFor, so the Q form also stays within (0, Nyquist).
    const double f = std::clamp(frequency, 1.0, 0.49 * sampleRate);
    const double w0 = 2.0 * std::numbers::pi * f / sampleRate;
    // Q is floored at 0.001 to avoid dividing by zero; Q = 0.7071 gives alpha = sin(w0) / 1.414.
    return {std::cos(w0), std::sin(w0) / (2.0 * std::max(q, 1e-3))};
}

// 1 / sqrt(1 + x^(2 order)), with the power multiplied out: spectra call this millions of times.
double Butterworth(double x, int order) {
    const double x2 = x * x;
    double p = 1.0;
    // For example, order 2 with x = 2 gives p = 16 and a result of 1/sqrt(17) ≈ 0.243.
    for (int i = 0; i < order; ++i)
        p *= x2;
    return 1.0 / std::sqrt(1.0 + p);
}

} // namespace

double ButterworthLow(double hz, double corner, int order) {
    // At hz equal to corner, x = 1 and the result is 1/sqrt(2) ≈ 0.707 for every order.
    return Butterworth(hz / corner, order);
}

double ButterworthHigh(double hz, double corner, int order) {
    // Frequencies of zero or below return 0 before corner / hz would divide by zero.
    if (hz <= 0.0)
        return 0.0;
    return Butterworth(corner / hz, order);
}

bool Biquad::Unchanged(Shape shape, double sampleRate, double frequency, double bandwidth,
                       double gainDb) const noexcept {
    // The comparison is exact, so any change in a parameter, however small, leads to a recompute.
    return shape == m_shape && sampleRate == m_sampleRate && frequency == m_frequency &&
           bandwidth == m_bandwidth && gainDb == m_gainDb;
}

void Biquad::Remember(Shape shape, double sampleRate, double frequency, double bandwidth,
                      double gainDb) noexcept {
    m_shape = shape;
    m_sampleRate = sampleRate;
    m_frequency = frequency;
    m_bandwidth = bandwidth;
    m_gainDb = gainDb;
}

bool Biquad::Retune(Shape shape, double sampleRate, double frequency, double bandwidth,
                    double gainDb) noexcept {
    // The test !(x > 0) also catches 0, negative values and NaN. The filter becomes a
    // pass-through, and false tells the setter to skip its formulas.
    if (!(sampleRate > 0)) {
        SetIdentity();
        return false;
    }
    if (Unchanged(shape, sampleRate, frequency, bandwidth, gainDb))
        return false;
    Remember(shape, sampleRate, frequency, bandwidth, gainDb);
    // True means the setter must now compute coefficients; on false they are left as they were.
    return true;
}

void Biquad::Normalise(double b0, double b1, double b2, double a0, double a1, double a2) noexcept {
    // Dividing by a0 lets the recurrence in Process assume a0 = 1 and drop one multiply.
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = a1 / a0;
    m_a2 = a2 / a0;
}

void Biquad::SetIdentity() noexcept {
    // Identity is remembered with zeroed parameters, so the next tuned setter always differs in
    // shape and recomputes.
    Remember(Shape::Identity, 0, 0, 0, 0);
    m_b0 = 1;
    m_b1 = m_b2 = m_a1 = m_a2 = 0;
}

void Biquad::SetPeaking(double sampleRate, double centreHz, double bandwidthOctaves,
                        double gainDb) noexcept {
    // A gain of 0 dB is flat at every frequency, so the filter passes input through instead of
    // computing coefficients.
    if (gainDb == 0.0 || !std::isfinite(gainDb)) {
        SetIdentity();
        return;
    }
    if (!Retune(Shape::Peaking, sampleRate, centreHz, bandwidthOctaves, gainDb))
        return;
    // A = 10^(dB/40) is the square root of the linear gain; +6 dB gives A ≈ 1.413, and the peak at
    // the centre is A² ≈ 2.
    const double a = std::pow(10.0, gainDb / 40.0);
    const Angle w = AngleFor(sampleRate, centreHz, bandwidthOctaves);
    Normalise(1 + w.alpha * a, -2 * w.cosW0, 1 - w.alpha * a, 1 + w.alpha / a, -2 * w.cosW0,
              1 - w.alpha / a);
}

void Biquad::SetHighPassAt(double cosW0, double alpha) noexcept {
    Normalise((1 + cosW0) / 2, -(1 + cosW0), (1 + cosW0) / 2, 1 + alpha, -2 * cosW0, 1 - alpha);
}

void Biquad::SetLowPassAt(double cosW0, double alpha) noexcept {
    Normalise((1 - cosW0) / 2, 1 - cosW0, (1 - cosW0) / 2, 1 + alpha, -2 * cosW0, 1 - alpha);
}

void Biquad::SetHighPass(double sampleRate, double cutoffHz, double bandwidthOctaves) noexcept {
    // The gain is passed as 0 because the pass filters have none; only shape, rate, cutoff and
    // bandwidth decide a recompute.
    if (!Retune(Shape::HighPass, sampleRate, cutoffHz, bandwidthOctaves, 0))
        return;
    const Angle w = AngleFor(sampleRate, cutoffHz, bandwidthOctaves);
    SetHighPassAt(w.cosW0, w.alpha);
}

void Biquad::SetLowPass(double sampleRate, double cutoffHz, double bandwidthOctaves) noexcept {
    if (!Retune(Shape::LowPass, sampleRate, cutoffHz, bandwidthOctaves, 0))
        return;
    const Angle w = AngleFor(sampleRate, cutoffHz, bandwidthOctaves);
    SetLowPassAt(w.cosW0, w.alpha);
}

void Biquad::SetLowPassQ(double sampleRate, double cutoffHz, double q) noexcept {
    // Q is stored in the bandwidth slot. The distinct shape makes a switch between the octave form
    // and the Q form recompute, even with equal numbers.
    if (!Retune(Shape::LowPassQ, sampleRate, cutoffHz, q, 0))
        return;
    const Angle w = AngleForQ(sampleRate, cutoffHz, q);
    SetLowPassAt(w.cosW0, w.alpha);
}

void Biquad::SetHighPassQ(double sampleRate, double cutoffHz, double q) noexcept {
    if (!Retune(Shape::HighPassQ, sampleRate, cutoffHz, q, 0))
        return;
    const Angle w = AngleForQ(sampleRate, cutoffHz, q);
    SetHighPassAt(w.cosW0, w.alpha);
}

void Biquad::SetBandPassQ(double sampleRate, double centreHz, double q) noexcept {
    if (!Retune(Shape::BandPassQ, sampleRate, centreHz, q, 0))
        return;
    const Angle w = AngleForQ(sampleRate, centreHz, q);
    // This is the cookbook band-pass with a constant 0 dB peak: b0 = alpha, b1 = 0 and b2 =
    // −alpha.
    Normalise(w.alpha, 0, -w.alpha, 1 + w.alpha, -2 * w.cosW0, 1 - w.alpha);
}

void Biquad::SetHighShelf(double sampleRate, double cornerHz, double gainDb) noexcept {
    if (gainDb == 0.0 || !std::isfinite(gainDb)) {
        SetIdentity();
        return;
    }
    // The shelf has a fixed slope, so 0 stands in the bandwidth slot.
    if (!Retune(Shape::HighShelf, sampleRate, cornerHz, 0, gainDb))
        return;
    const double a = std::pow(10.0, gainDb / 40.0);
    // Shelf slope 1: alpha = sin(w0) / 2 * sqrt(2), the Q form with Q = 1 / sqrt(2).
    const Angle w = AngleForQ(sampleRate, cornerHz, std::numbers::sqrt2 / 2.0);
    // This is the 2·√A·alpha term, which appears with opposite signs in b0/b2 and a0/a2.
    const double k = 2.0 * std::sqrt(a) * w.alpha;
    Normalise(a * ((a + 1) + (a - 1) * w.cosW0 + k), -2 * a * ((a - 1) + (a + 1) * w.cosW0),
              a * ((a + 1) + (a - 1) * w.cosW0 - k), (a + 1) - (a - 1) * w.cosW0 + k,
              2 * ((a - 1) - (a + 1) * w.cosW0), (a + 1) - (a - 1) * w.cosW0 - k);
}

void Biquad::Reset() noexcept {
    // Only the history is cleared; the coefficients and remembered parameters stay.
    m_history[0] = History{};
    m_history[1] = History{};
}

void Biquad::Process(float* buffer, unsigned frames) noexcept {
    // Returning here matters because the Identity branch below indexes frames − 1, which would
    // wrap for an unsigned 0.
    if (frames == 0)
        return;
    if (m_shape == Shape::Identity) {
        // Output equals input: keep the history as a running filter would have it, so that
        // switching the filter on later continues smoothly.
        for (int ch = 0; ch < 2; ++ch) {
            History& h = m_history[ch];
            const double last = buffer[2 * (frames - 1) + ch];
            if (frames >= 2) {
                h.x2 = h.y2 = buffer[2 * (frames - 2) + ch];
            } else {
                // With only one frame, the previous newest values move into the second slot, as
                // one step of a running filter would move them.
                h.x2 = h.x1;
                h.y2 = h.y1;
            }
            h.x1 = h.y1 = last;
        }
        return;
    }
    // Both channels side by side in one vector: the same operations, in the same order, as
    // one channel at a time.
    typedef double Pair __attribute__((vector_size(16)));
    const Pair b0 = {m_b0, m_b0}, b1 = {m_b1, m_b1}, b2 = {m_b2, m_b2};
    const Pair a1 = {m_a1, m_a1}, a2 = {m_a2, m_a2};
    Pair x1 = {m_history[0].x1, m_history[1].x1}, x2 = {m_history[0].x2, m_history[1].x2};
    Pair y1 = {m_history[0].y1, m_history[1].y1}, y2 = {m_history[0].y2, m_history[1].y2};
    for (unsigned i = 0; i < frames; ++i) {
        float* frame = buffer + 2 * i;
        const Pair x = {frame[0], frame[1]};
        // Direct form I: y = b0·x + b1·x1 + b2·x2 − a1·y1 − a2·y2, computed for both channels in
        // one vector.
        const Pair y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        frame[0] = static_cast<float>(y[0]);
        frame[1] = static_cast<float>(y[1]);
    }
    // The final history is written back so that the next block continues exactly where this one
    // ended.
    for (int ch = 0; ch < 2; ++ch)
        m_history[ch] = History{x1[ch], x2[ch], y1[ch], y2[ch]};
}
