#include "audio/dsp/Reverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kBaseRate = 44100.0;
// Feedback line lengths at 44100 Hz (about 32 to 64 ms); scaled to the rate and moved to the
// next prime so the lines share no common period.
constexpr std::array<double, Reverb::kLines> kLineLengths = {1433, 1601, 1867, 2053,
                                                             2251, 2399, 2617, 2797};
// Input diffusers per channel, in ms, with their allpass gains.
constexpr double kDiffuserMs[2][Reverb::kDiffusers] = {{4.77, 3.59, 12.73, 9.31},
                                                       {5.13, 3.91, 13.29, 8.87}};
constexpr float kDiffuserGain[Reverb::kDiffusers] = {0.75f, 0.75f, 0.625f, 0.625f};
// Above this frequency the decay follows the high-frequency ratio.
constexpr double kDampingHz = 4000.0;
// Every line feeds both outputs with unit-energy sign patterns that differ between the sides.
constexpr float kTap = 0.35355339f; // 1/sqrt(8)
constexpr float kOutLeft[Reverb::kLines] = {1, 1, -1, 1, 1, -1, -1, -1};
constexpr float kOutRight[Reverb::kLines] = {1, -1, 1, 1, -1, 1, -1, -1};

bool IsPrime(std::size_t n) noexcept {
    if (n < 2)
        return false;
    for (std::size_t d = 2; d * d <= n; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}

std::size_t LineLength(double baseLength, unsigned sampleRate) noexcept {
    auto n = static_cast<std::size_t>(std::lround(baseLength * sampleRate / kBaseRate));
    while (!IsPrime(n))
        ++n;
    return n;
}

std::size_t DiffuserLength(double ms, unsigned sampleRate) noexcept {
    return std::max<std::size_t>(1,
                                 static_cast<std::size_t>(std::lround(ms * sampleRate / 1000.0)));
}

double Finite(double value, double fallback) noexcept {
    return std::isfinite(value) ? value : fallback;
}

// In-place 8-point fast Walsh-Hadamard transform scaled to be orthogonal.
void Hadamard8(float* v) noexcept {
    for (int span = 1; span < 8; span *= 2) {
        for (int i = 0; i < 8; i += 2 * span) {
            for (int j = i; j < i + span; ++j) {
                const float a = v[j];
                const float b = v[j + span];
                v[j] = a + b;
                v[j + span] = a - b;
            }
        }
    }
    for (int i = 0; i < 8; ++i)
        v[i] *= kTap;
}

// One allpass stage over a chunk no longer than its delay, in place.
void AllpassBlock(DelayLine& line, std::size_t delay, float gain, float* x,
                  unsigned frames) noexcept {
    alignas(32) float delayed[Reverb::kMaxChunk];
    line.ReadBlock(delay, delayed, frames);
    for (unsigned n = 0; n < frames; ++n) {
        const float w = x[n] + gain * delayed[n];
        x[n] = w; // stored for the write below
        delayed[n] = delayed[n] - gain * w;
    }
    line.WriteBlock(x, frames);
    std::copy_n(delayed, frames, x);
}

} // namespace

Reverb::Reverb(unsigned maxSampleRate) {
    for (int i = 0; i < kLines; ++i)
        m_lines[i] = DelayLine(LineLength(kLineLengths[i], maxSampleRate) + 1);
    for (int ch = 0; ch < 2; ++ch) {
        for (int k = 0; k < kDiffusers; ++k)
            m_diffusers[ch][k].line = DelayLine(DiffuserLength(kDiffuserMs[ch][k], maxSampleRate));
    }
    Reset(std::min(maxSampleRate, 44100u));
}

void Reverb::Reset(unsigned sampleRate) noexcept {
    m_sampleRate = sampleRate;
    for (int i = 0; i < kLines; ++i) {
        m_lines[i].Clear();
        m_lengths[i] = std::min(LineLength(kLineLengths[i], sampleRate), m_lines[i].MaxDelay());
        m_shelves.s1[i] = m_shelves.s2[i] = 0;
    }
    m_chunk = kMaxChunk;
    for (std::size_t length : m_lengths)
        m_chunk = std::min<unsigned>(m_chunk, static_cast<unsigned>(length));
    for (int ch = 0; ch < 2; ++ch) {
        for (int k = 0; k < kDiffusers; ++k) {
            Diffuser& d = m_diffusers[ch][k];
            d.line.Clear();
            d.delay = std::min(DiffuserLength(kDiffuserMs[ch][k], sampleRate), d.line.MaxDelay());
            d.gain = kDiffuserGain[k];
            m_chunk = std::min<unsigned>(m_chunk, static_cast<unsigned>(d.delay));
        }
    }
    m_timeMs = -1.0; // forces UpdateDecay
    m_ratio = -1.0;
}

void Reverb::SetParameters(double inputGainDb, double reverbMixDb, double reverbTimeMs,
                           double highFrequencyRatio) noexcept {
    const double inGain = std::clamp(Finite(inputGainDb, 0.0), -96.0, 0.0);
    const double mix = std::clamp(Finite(reverbMixDb, -96.0), -96.0, 0.0);
    m_inputGain = static_cast<float>(std::pow(10.0, inGain / 20.0));
    m_wetGain = static_cast<float>(std::pow(10.0, mix / 20.0));
    const double time = std::clamp(Finite(reverbTimeMs, 0.001), 0.001, 3000.0);
    const double ratio = std::clamp(Finite(highFrequencyRatio, 0.001), 0.001, 0.999);
    if (time != m_timeMs || ratio != m_ratio) {
        m_timeMs = time;
        m_ratio = ratio;
        UpdateDecay();
    }
}

void Reverb::UpdateDecay() noexcept {
    // A line of m samples must lose 60 dB in the reverb time T: loop gain g = 10^(-3 m / (T fs))
    // at low frequencies; above the damping frequency the time is ratio x T, so the gain there
    // is g x r with r = 10^(-3 m / (T fs) x (1/ratio - 1)). The shelf between them is the
    // bilinear transform of (r s^2 + sqrt(2r) s + 1) / (s^2 + sqrt(2) s + 1): Butterworth poles
    // at the damping frequency, flat below it, and a plain low-pass when r is tiny.
    const double seconds = m_timeMs / 1000.0;
    const double k =
        std::tan(std::numbers::pi * std::min(kDampingHz, 0.4 * m_sampleRate) / m_sampleRate);
    const double kk = k * k;
    const double d0 = 1.0 + std::numbers::sqrt2 * k + kk;
    const double d1 = 2.0 * kk - 2.0;
    const double d2 = 1.0 - std::numbers::sqrt2 * k + kk;
    for (int i = 0; i < kLines; ++i) {
        const double exponent = -3.0 * static_cast<double>(m_lengths[i]) / (seconds * m_sampleRate);
        const double g = std::pow(10.0, exponent);
        const double r = std::pow(10.0, exponent * (1.0 / m_ratio - 1.0));
        const double sr = std::sqrt(2.0 * r) * k;
        m_shelves.b0[i] = static_cast<float>(g * (r + sr + kk) / d0);
        m_shelves.b1[i] = static_cast<float>(g * (2.0 * kk - 2.0 * r) / d0);
        m_shelves.b2[i] = static_cast<float>(g * (r - sr + kk) / d0);
        m_shelves.a1[i] = static_cast<float>(d1 / d0);
        m_shelves.a2[i] = static_cast<float>(d2 / d0);
    }
}

void Reverb::Process(float* buffer, unsigned frames) noexcept {
    while (frames > 0) {
        const unsigned n = std::min(frames, m_chunk);
        ProcessChunk(buffer, n);
        buffer += 2 * n;
        frames -= n;
    }
}

void Reverb::ProcessChunk(float* buffer, unsigned frames) noexcept {
    const float inGain = m_inputGain;
    const float wetGain = m_wetGain;
    alignas(32) float in[2][kMaxChunk];
    for (unsigned n = 0; n < frames; ++n) {
        in[0][n] = buffer[2 * n] * inGain;
        in[1][n] = buffer[2 * n + 1] * inGain;
    }
    for (int ch = 0; ch < 2; ++ch) {
        for (Diffuser& d : m_diffusers[ch])
            AllpassBlock(d.line, d.delay, d.gain, in[ch], frames);
    }

    // Every line is at least a chunk long, so the chunk's line outputs are already written.
    alignas(32) float x[kLines][kMaxChunk];
    alignas(32) float w[kLines][kMaxChunk];
    for (int i = 0; i < kLines; ++i)
        m_lines[i].ReadBlock(m_lengths[i], x[i], frames);

    Shelves& s = m_shelves;
    for (unsigned n = 0; n < frames; ++n) {
        alignas(32) float v[kLines];
        for (int i = 0; i < kLines; ++i) {
            const float xi = x[i][n];
            const float y = s.b0[i] * xi + s.s1[i]; // transposed direct form II
            s.s1[i] = s.b1[i] * xi - s.a1[i] * y + s.s2[i];
            s.s2[i] = s.b2[i] * xi - s.a2[i] * y;
            v[i] = y;
        }
        float outL = 0.0f, outR = 0.0f;
        for (int i = 0; i < kLines; ++i) {
            outL += kOutLeft[i] * v[i];
            outR += kOutRight[i] * v[i];
        }
        Hadamard8(v);
        for (int i = 0; i < kLines; ++i)
            w[i][n] = v[i] + in[i & 1][n] * 0.5f;
        buffer[2 * n] += wetGain * kTap * outL;
        buffer[2 * n + 1] += wetGain * kTap * outR;
    }
    for (int i = 0; i < kLines; ++i)
        m_lines[i].WriteBlock(w[i], frames);
}
