#include "audio/dsp/Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Calls f(pointer, first frame, count) for each contiguous piece of a block of `frames`.
template <class F>
[[gnu::always_inline]] inline void ForPieces(const DelayLine::Pieces& pieces, unsigned frames,
                                             F f) noexcept {
    const auto first = static_cast<unsigned>(pieces.firstCount);
    f(pieces.first, 0u, first);
    if (first < frames)
        f(pieces.second, first, frames - first);
}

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

// One allpass stage over a chunk no longer than its delay, in place: the chunk reads only
// samples written before it.
[[gnu::always_inline]] inline void AllpassBlock(DelayLine& line, std::size_t delay, float gain,
                                                float* x, unsigned frames) noexcept {
    alignas(32) float delayed[Reverb::kMaxChunk];
    ForPieces(line.ReadPieces(delay, frames), frames, [&](float* p, unsigned at, unsigned count) {
        for (unsigned k = 0; k < count; ++k)
            delayed[at + k] = p[k];
    });
    ForPieces(line.WritePieces(frames), frames, [&](float* p, unsigned at, unsigned count) {
        for (unsigned k = 0; k < count; ++k) {
            const float w = x[at + k] + gain * delayed[at + k];
            p[k] = w;
            x[at + k] = delayed[at + k] - gain * w;
        }
    });
    line.Skip(frames);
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

// The helpers below are always inlined into their one caller; no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The eight lines of one frame side by side.
typedef float Lanes __attribute__((vector_size(32)));

constexpr Lanes kLeftSigns = {kOutLeft[0], kOutLeft[1], kOutLeft[2], kOutLeft[3],
                              kOutLeft[4], kOutLeft[5], kOutLeft[6], kOutLeft[7]};
constexpr Lanes kRightSigns = {kOutRight[0], kOutRight[1], kOutRight[2], kOutRight[3],
                               kOutRight[4], kOutRight[5], kOutRight[6], kOutRight[7]};

[[gnu::always_inline]] inline float Sum(Lanes v) noexcept {
    return ((v[0] + v[1]) + (v[2] + v[3])) + ((v[4] + v[5]) + (v[6] + v[7]));
}

// The Hadamard transform on the lanes: at each span, a lower lane takes a + b, an upper lane
// a - b (a the lower, b the upper lane of the pair).
[[gnu::always_inline]] inline Lanes HadamardLanes(Lanes v) noexcept {
    typedef int Order __attribute__((vector_size(32)));
    constexpr Lanes sign1 = {1, -1, 1, -1, 1, -1, 1, -1};
    constexpr Lanes sign2 = {1, 1, -1, -1, 1, 1, -1, -1};
    constexpr Lanes sign4 = {1, 1, 1, 1, -1, -1, -1, -1};
    constexpr Order swap1 = {1, 0, 3, 2, 5, 4, 7, 6};
    constexpr Order swap2 = {2, 3, 0, 1, 6, 7, 4, 5};
    constexpr Order swap4 = {4, 5, 6, 7, 0, 1, 2, 3};
    v = v * sign1 + __builtin_shuffle(v, swap1);
    v = v * sign2 + __builtin_shuffle(v, swap2);
    v = v * sign4 + __builtin_shuffle(v, swap4);
    return v * kTap;
}

} // namespace

// Built for AVX2 as well where the processor has it; the arithmetic is the same either way
// (no fused multiply-add), so renders do not depend on the machine.
__attribute__((target_clones("avx2", "default"))) void
Reverb::ProcessChunk(float* buffer, unsigned frames) noexcept {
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
    Lanes frame[kMaxChunk];
    for (int i = 0; i < kLines; ++i) {
        ForPieces(m_lines[i].ReadPieces(m_lengths[i], frames), frames,
                  [&](float* p, unsigned at, unsigned count) {
                      for (unsigned k = 0; k < count; ++k)
                          frame[at + k][i] = p[k];
                  });
    }

    Shelves& s = m_shelves;
    Lanes b0, b1, b2, a1, a2, s1, s2;
    std::memcpy(&b0, s.b0, sizeof b0);
    std::memcpy(&b1, s.b1, sizeof b1);
    std::memcpy(&b2, s.b2, sizeof b2);
    std::memcpy(&a1, s.a1, sizeof a1);
    std::memcpy(&a2, s.a2, sizeof a2);
    std::memcpy(&s1, s.s1, sizeof s1);
    std::memcpy(&s2, s.s2, sizeof s2);
    const float outGain = wetGain * kTap;
    for (unsigned n = 0; n < frames; ++n) {
        const Lanes xi = frame[n];
        const Lanes y = b0 * xi + s1; // transposed direct form II
        s1 = b1 * xi - a1 * y + s2;
        s2 = b2 * xi - a2 * y;
        buffer[2 * n] += outGain * Sum(kLeftSigns * y);
        buffer[2 * n + 1] += outGain * Sum(kRightSigns * y);
        const float l = in[0][n] * 0.5f, r = in[1][n] * 0.5f;
        const Lanes feed = {l, r, l, r, l, r, l, r};
        frame[n] = HadamardLanes(y) + feed;
    }
    std::memcpy(s.s1, &s1, sizeof s1);
    std::memcpy(s.s2, &s2, sizeof s2);
    for (int i = 0; i < kLines; ++i) {
        ForPieces(m_lines[i].WritePieces(frames), frames,
                  [&](float* p, unsigned at, unsigned count) {
                      for (unsigned k = 0; k < count; ++k)
                          p[k] = frame[at + k][i];
                  });
        m_lines[i].Skip(frames);
    }
}
