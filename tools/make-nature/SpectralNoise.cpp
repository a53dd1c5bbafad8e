/*
 * Colours Gaussian noise loops: the constructor allocates the buffers and plans one inverse FFT,
 * and each Make call refills every spectrum bin before running that plan, so calls share buffers
 * but not contents.
 */
#include "SpectralNoise.h"

#include <fftw3.h>

#include <cmath>

SpectralNoise::SpectralNoise(unsigned rate, std::size_t frames) : m_rate(rate), m_frames(frames) {
    auto* spectrum = fftwf_alloc_complex(frames / 2 + 1);
    m_signal = fftwf_alloc_real(frames);
    m_spectrum = spectrum;
    m_plan = fftwf_plan_dft_c2r_1d(static_cast<int>(frames), spectrum, m_signal, FFTW_ESTIMATE);
}

SpectralNoise::~SpectralNoise() {
    fftwf_destroy_plan(static_cast<fftwf_plan>(m_plan));
    fftwf_free(m_spectrum);
    fftwf_free(m_signal);
}

std::vector<float> SpectralNoise::Make(Random& rng, const std::function<double(double)>& shape) {
    auto* spectrum = static_cast<fftwf_complex*>(m_spectrum);
    const std::size_t bins = m_frames / 2 + 1;
    for (std::size_t k = 0; k < bins; ++k) {
        // Bin k sits at k * rate / frames Hz (48000 Hz over 480000 frames: bin 10 is 1 Hz); bin 0
        // is zeroed so the loop carries no DC offset.
        const double a = k == 0 ? 0.0 : shape(static_cast<double>(k) * m_rate / m_frames);
        spectrum[k][0] = static_cast<float>(a * rng.Gaussian());
        spectrum[k][1] = static_cast<float>(a * rng.Gaussian());
    }
    if (m_frames % 2 == 0)
        spectrum[bins - 1][1] = 0.0f; // the Nyquist bin of a real signal is real
    fftwf_execute(static_cast<fftwf_plan>(m_plan));
    std::vector<float> out(m_signal, m_signal + m_frames);
    double sum = 0.0;
    for (float v : out)
        sum += static_cast<double>(v) * v;
    const double rms = std::sqrt(sum / static_cast<double>(m_frames));
    // An all-zero shape gives RMS 0, and the loop then comes back unscaled instead of being
    // divided by zero.
    if (rms > 0.0)
        for (float& v : out)
            v = static_cast<float>(v / rms);
    return out;
}
