/*
 * Computes Hann-windowed FFT magnitudes with FFTW's single-precision API and folds them into meter
 * bars. The constructor allocates FFTW's buffers, builds a real-to-complex plan under a global
 * lock and fills the window table. Magnitudes reuses that plan on the same buffers for every call.
 */
#include "audio/device/SpectrumAnalyzer.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace {
// FFTW's planner is not thread-safe; executing a plan is.
std::mutex g_plannerLock;
} // namespace

SpectrumAnalyzer::SpectrumAnalyzer() {
    m_input = fftwf_alloc_real(kPoints);
    // A real-to-complex transform of N points yields N/2 + 1 complex values, hence kBins + 1.
    fftwf_complex* output = fftwf_alloc_complex(kBins + 1);
    m_output = output;
    {
        std::lock_guard lock(g_plannerLock);
        m_plan = fftwf_plan_dft_r2c_1d(kPoints, m_input, output, FFTW_ESTIMATE);
    }
    // The Hann window rises from 0 at k = 0 to 1 at k = 256.
    for (int k = 0; k < kPoints; ++k)
        m_window[k] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * k / kPoints));
}

SpectrumAnalyzer::~SpectrumAnalyzer() {
    {
        std::lock_guard lock(g_plannerLock);
        fftwf_destroy_plan(static_cast<fftwf_plan>(m_plan));
    }
    fftwf_free(static_cast<fftwf_complex*>(m_output));
    fftwf_free(m_input);
}

void SpectrumAnalyzer::Magnitudes(const float* samples, float* magnitudes) noexcept {
    for (int k = 0; k < kPoints; ++k)
        m_input[k] = samples[k] * m_window[k];
    const auto output = static_cast<fftwf_complex*>(m_output);
    fftwf_execute_dft_r2c(static_cast<fftwf_plan>(m_plan), m_input, output);
    // A sine of amplitude A on a bin gives |X| = A × N / 4 under the Hann window.
    const float scale = 2.0f / kPoints;
    for (int k = 0; k < kBins; ++k)
        magnitudes[k] = scale * std::hypot(output[k][0], output[k][1]);
}

void SpectrumBars(const float* magnitudes, double* bars, int count) noexcept {
    std::fill(bars, bars + count, 0.0);
    // Only bins 1..63 are used, so bin 0 (DC) is never shown. With count 32, i = 1 lands in bar 0
    // and i = 63 in bar 31, because (62/63)^0.65 × 32 ≈ 31.67.
    for (int i = 1; i <= 63; ++i) {
        const int bar = static_cast<int>(std::pow((i - 1) / 63.0, 0.65) * count);
        // A magnitude of 0.5 gives 1, which fills the bar; a magnitude of 0.05 gives 0.1^0.35 ≈
        // 0.447.
        const double value = std::min(1.0, std::pow(2.0 * magnitudes[i], 0.35));
        if (bar >= 0 && bar < count)
            bars[bar] = std::max(bars[bar], value);
    }
}
