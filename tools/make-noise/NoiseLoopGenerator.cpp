#include "NoiseLoopGenerator.h"

#include "audio/dsp/Biquad.h"
#include "model/Random.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// Second-order Butterworth magnitudes: gentle slopes that keep the noise natural.
double HighPass(double hz, double corner) {
    return ButterworthHigh(hz, corner, 2);
}
double LowPass(double hz, double corner) {
    return ButterworthLow(hz, corner, 2);
}

} // namespace

std::string NoiseFileName(NoiseKind kind) {
    switch (kind) {
    case NoiseKind::Brown:
        return "Brown.ogg";
    case NoiseKind::Pink:
        return "Pink.ogg";
    case NoiseKind::White:
        return "White.ogg";
    case NoiseKind::Smooth:
        return "Smooth.ogg";
    }
    return {};
}

double NoiseLoopGenerator::Shape(NoiseKind kind, double hz) {
    if (hz <= 0.0)
        return 0.0;
    // Below about 20 Hz every colour is rolled off: inaudible rumble would only eat headroom.
    switch (kind) {
    case NoiseKind::White: // flat power
        return HighPass(hz, 20.0);
    case NoiseKind::Pink: // power falling as 1/f
        return HighPass(hz, 20.0) / std::sqrt(hz);
    case NoiseKind::Brown: // power falling as 1/f^2
        return HighPass(hz, 20.0) / hz;
    case NoiseKind::Smooth: // pink, softened above 1.5 kHz: a smooth rushing
        return HighPass(hz, 40.0) * LowPass(hz, 1500.0) / std::sqrt(hz);
    }
    return 0.0;
}

NoiseLoopGenerator::NoiseLoopGenerator(unsigned rate, std::size_t frames)
    : m_rate(rate), m_frames(frames) {
    auto* spectrum = fftwf_alloc_complex(frames / 2 + 1);
    m_signal = fftwf_alloc_real(frames);
    m_spectrum = spectrum;
    m_plan = fftwf_plan_dft_c2r_1d(static_cast<int>(frames), spectrum, m_signal, FFTW_ESTIMATE);
}

NoiseLoopGenerator::~NoiseLoopGenerator() {
    fftwf_destroy_plan(static_cast<fftwf_plan>(m_plan));
    fftwf_free(m_spectrum);
    fftwf_free(m_signal);
}

void NoiseLoopGenerator::Channel(NoiseKind kind, std::uint64_t seed, std::vector<float>& out) {
    auto* spectrum = static_cast<fftwf_complex*>(m_spectrum);
    Random random(seed); // a fixed generator: a seed always gives the same files
    auto gauss = [&random] { return random.Gaussian(); };
    const std::size_t bins = m_frames / 2 + 1;
    for (std::size_t k = 0; k < bins; ++k) {
        const double hz = static_cast<double>(k) * m_rate / static_cast<double>(m_frames);
        const double a = Shape(kind, hz);
        spectrum[k][0] = static_cast<float>(a * gauss());
        spectrum[k][1] = static_cast<float>(a * gauss());
    }
    spectrum[0][1] = 0.0f;
    if (m_frames % 2 == 0)
        spectrum[bins - 1][1] = 0.0f; // the Nyquist bin of a real signal is real
    fftwf_execute(static_cast<fftwf_plan>(m_plan));
    out.assign(m_signal, m_signal + m_frames);
}

void NoiseLoopGenerator::Generate(NoiseKind kind, std::uint64_t seed, double rmsDb, double peakDb,
                                  std::vector<float>& left, std::vector<float>& right) {
    // Independent noise on each side: the two channels are decorrelated.
    Channel(kind, seed * 2 + 1, left);
    Channel(kind, seed * 2 + 2, right);
    double power = 0.0, peak = 0.0;
    for (const auto* ch : {&left, &right})
        for (float v : *ch) {
            power += static_cast<double>(v) * v;
            peak = std::max(peak, std::abs(static_cast<double>(v)));
        }
    const double rms = std::sqrt(power / (2.0 * static_cast<double>(m_frames)));
    if (rms <= 0.0)
        return;
    double gain = std::pow(10.0, rmsDb / 20.0) / rms;
    gain = std::min(gain, std::pow(10.0, peakDb / 20.0) / peak);
    for (auto* ch : {&left, &right})
        for (float& v : *ch)
            v = static_cast<float>(v * gain);
}
