#pragma once
// Noise beds that loop without a seam: Gaussian noise is coloured in the frequency domain over
// the whole loop and brought back with one inverse FFT, so the last frame runs into the first
// like any two neighbours.

#include "model/Random.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

/// Makes coloured noise loops of one length. Single-threaded tool code.
class SpectralNoise {
public:
    SpectralNoise(unsigned rate, std::size_t frames);
    ~SpectralNoise();
    SpectralNoise(const SpectralNoise&) = delete;
    SpectralNoise& operator=(const SpectralNoise&) = delete;

    /// A loop whose magnitude spectrum follows `shape(hz)`, scaled to an RMS of 1.
    std::vector<float> Make(Random& rng, const std::function<double(double)>& shape);

private:
    unsigned m_rate;
    std::size_t m_frames;
    void* m_spectrum = nullptr; // fftwf_complex[m_frames / 2 + 1]
    float* m_signal = nullptr;  // m_frames samples
    void* m_plan = nullptr;     // fftwf_plan, complex-to-real over the loop length
};

/// Spectral shapes in amplitude: pink (power falls as 1/f) and brown (1/f^2).
inline double Pink(double hz) {
    return hz > 0.0 ? 1.0 / std::sqrt(hz) : 0.0;
}
inline double Brown(double hz) {
    return hz > 0.0 ? 1.0 / hz : 0.0;
}
