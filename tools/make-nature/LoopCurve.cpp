/*
 * Builds a periodic random curve from Gaussian harmonics with 1/k amplitude, band-limited by
 * Butterworth roll-offs. The harmonics are inverse-transformed with FFTW into a table of points,
 * and the table is normalised to [0, 1]. At reads the table by linear interpolation. Because the
 * table is one period of an inverse DFT, its last point runs smoothly into the first.
 */
#include "LoopCurve.h"

#include "audio/dsp/Biquad.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kFramesPerPoint = 32;

} // namespace

LoopCurve::LoopCurve(Random& rng, unsigned rate, std::size_t frames, double shortestSeconds,
                     double longestSeconds)
    : m_frames(frames) {
    const double loopSeconds = static_cast<double>(frames) / rate;
    // Example: a 60 s loop with shortestSeconds 15 gives fastest = 4 cycles per loop. The floor of
    // 1 keeps at least one cycle.
    const double fastest = std::max(1.0, loopSeconds / shortestSeconds); // in cycles per loop
    // slowest = 0 makes ButterworthHigh(k, 0) equal 1 for every k > 0, so nothing is rolled off at
    // the low end.
    const double slowest = longestSeconds > 0.0 ? loopSeconds / longestSeconds : 0.0;
    // One point per 32 frames (interpolated linearly in between), and always several per cycle
    // of the fastest harmonic.
    std::size_t points = std::max<std::size_t>(frames / kFramesPerPoint, 16);
    // Example: 60 s at 44100 Hz is 2,646,000 frames, which gives 82,687 points from frames/32.
    // With fastest = 4, the second bound is only 48, so m_step ≈ 32.0002.
    points = std::max<std::size_t>(points, static_cast<std::size_t>(8.0 * fastest) + 16);
    // Capping at `frames` keeps m_step at least 1.
    points = std::min(points, frames);
    m_step = static_cast<double>(frames) / static_cast<double>(points);

    // A real transform of `points` samples has points/2 + 1 complex bins.
    const std::size_t bins = points / 2 + 1;
    auto* spectrum = fftwf_alloc_complex(bins);
    float* signal = fftwf_alloc_real(points);
    for (std::size_t k = 0; k < bins; ++k) {
        // A gentle roll-off above the fastest harmonic rather than a brick wall, which would
        // ring.
        const double a = k == 0 ? 0.0
                                : ButterworthLow(static_cast<double>(k), fastest, 2) *
                                      ButterworthHigh(static_cast<double>(k), slowest, 2) / k;
        spectrum[k][0] = static_cast<float>(a * rng.Gaussian());
        spectrum[k][1] = static_cast<float>(a * rng.Gaussian());
    }
    // A real signal needs zero imaginary parts at DC and, for even sizes, at Nyquist. Bin 0 also
    // has zero amplitude, so the raw table has zero mean.
    spectrum[0][1] = 0.0f;
    if (points % 2 == 0)
        spectrum[bins - 1][1] = 0.0f;
    fftwf_plan plan =
        fftwf_plan_dft_c2r_1d(static_cast<int>(points), spectrum, signal, FFTW_ESTIMATE);
    fftwf_execute(plan);
    m_table.assign(signal, signal + points);
    fftwf_destroy_plan(plan);
    fftwf_free(spectrum);
    fftwf_free(signal);

    const auto [lo, hi] = std::minmax_element(m_table.begin(), m_table.end());
    // The 1e-12 floor keeps a flat table from dividing by zero.
    const double low = *lo, span = std::max(*hi - *lo, 1e-12);
    for (double& v : m_table)
        v = (v - low) / span;
}

double LoopCurve::At(std::ptrdiff_t frame) const {
    const auto n = static_cast<std::ptrdiff_t>(m_frames);
    frame %= n;
    if (frame < 0)
        frame += n;
    // When i is the last point, (i + 1) % size wraps to the first point, which closes the loop.
    // The i % size guards against pos rounding up to size.
    const double pos = static_cast<double>(frame) / m_step;
    const auto i = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    const std::size_t size = m_table.size();
    const double a = m_table[i % size], b = m_table[(i + 1) % size];
    return a + (b - a) * frac;
}
