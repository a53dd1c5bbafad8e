/*
 * Implements the limiter. Each input frame is shifted into a kTaps-frame history. The history's
 * middle sample and three interpolated points between it and the next give a true-peak estimate.
 * The gain that estimate needs goes through a sliding minimum and then a box average over the
 * look-ahead, and a one-pole release lets it rise again. The smoothed gain scales the frame
 * leaving a delay ring of Latency() frames, which spans the look-ahead and the interpolator's half
 * length.
 */
#include "audio/dsp/TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Headroom under the ceiling for the error of the sixteen-tap interpolation.
constexpr double kMarginDb = 0.3;

} // namespace

// The threshold sits kMarginDb under the ceiling, so -1 dBTP gives 10^(-1.3/20) ≈ 0.861. The
// look-ahead is 240 frames at 48000 Hz and never fewer than 2. The release coefficient is 1 -
// exp(-1/3840) ≈ 0.00026 per frame at 48000 Hz. The box starts full of ones, so the average starts
// at unity gain.
TruePeakLimiter::TruePeakLimiter(int channels, unsigned sampleRate, double ceilingDbtp)
    : m_channels(std::max(1, channels)),
      m_threshold(std::pow(10.0, (ceilingDbtp - kMarginDb) / 20.0)),
      m_lookAhead(std::max(2u, static_cast<unsigned>(sampleRate * kLookAheadSeconds))),
      m_release(1.0 - std::exp(-1.0 / (std::max(1u, sampleRate) * kReleaseSeconds))),
      m_history(static_cast<std::size_t>(kTaps) * m_channels, 0.0f),
      m_delay(static_cast<std::size_t>(Latency()) * m_channels, 0.0f), m_minFrame(m_lookAhead + 1),
      m_minGain(m_lookAhead + 1), m_box(m_lookAhead, 1.0), m_boxSum(m_lookAhead) {
    // Hann-windowed sinc taps for the points 1/4, 2/4 and 3/4 of the way from the history's
    // middle sample to the next.
    for (int p = 1; p < kPhases; ++p) {
        double sum = 0.0;
        for (int k = 0; k < kTaps; ++k) {
            // t is the distance from tap k to the point p/4 past the middle sample. For p from 1
            // to 3 it is never an integer, so the sinc never divides by zero.
            const double t = (kHalfTaps - 1) + p / double(kPhases) - k;
            const double sinc = std::sin(kPi * t) / (kPi * t);
            const double window = 0.5 * (1.0 + std::cos(kPi * t / kHalfTaps));
            m_coef[p][k] = sinc * window;
            sum += m_coef[p][k];
        }
        // Scaling each phase to unit sum passes a constant signal at its own level.
        for (int k = 0; k < kTaps; ++k)
            m_coef[p][k] /= sum;
    }
}

double TruePeakLimiter::DeepestReductionDb() const {
    // The reduction is reported as a positive number. For example, a deepest gain of 0.5 gives
    // about 6.02 dB.
    return m_deepest < 1.0 ? -20.0 * std::log10(m_deepest) : 0.0;
}

double TruePeakLimiter::PeakOfNewest() const noexcept {
    double peak = 0.0;
    for (int c = 0; c < m_channels; ++c) {
        const float* h = m_history.data() + c;
        // Phase 0 needs no interpolation: it is the middle sample itself, at history index
        // kHalfTaps - 1.
        peak = std::max(peak, std::fabs(double(h[(kHalfTaps - 1) * m_channels])));
        for (int p = 1; p < kPhases; ++p) {
            double v = 0.0;
            for (int k = 0; k < kTaps; ++k)
                v += m_coef[p][k] * h[k * m_channels];
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak;
}

void TruePeakLimiter::Process(const float* in, float* out, unsigned frames) noexcept {
    const std::size_t ch = static_cast<std::size_t>(m_channels);
    const unsigned delayFrames = Latency();
    const unsigned capacity = m_lookAhead + 1;
    for (unsigned f = 0; f < frames; ++f, ++m_frame) {
        const float* x = in + f * ch;
        // Shifts the history one frame towards its start, so the newest frame always occupies the
        // last ch slots.
        std::copy(m_history.begin() + ch, m_history.end(), m_history.begin());
        std::copy(x, x + ch, m_history.end() - ch);

        const double peak = PeakOfNewest();
        // For example, a peak of 1.2 against a threshold of 0.861 wants a gain of about 0.718.
        const double wanted = peak > m_threshold ? m_threshold / peak : 1.0;
        // Sliding minimum over the last m_lookAhead wanted gains.
        while (m_minCount > 0 && m_minGain[(m_minHead + m_minCount - 1) % capacity] >= wanted)
            --m_minCount;
        // Tail entries whose gain is not below the new one were popped above. The queue's gains
        // therefore rise from head to tail, and the head holds the minimum.
        m_minFrame[(m_minHead + m_minCount) % capacity] = m_frame;
        m_minGain[(m_minHead + m_minCount) % capacity] = wanted;
        ++m_minCount;
        // Entries leave once they are m_lookAhead frames old. The entry just pushed never
        // qualifies, so the queue stays non-empty.
        while (m_minFrame[m_minHead] + m_lookAhead <= m_frame) {
            m_minHead = (m_minHead + 1) % capacity;
            --m_minCount;
        }
        const double minimum = m_minGain[m_minHead];
        // Averaging the minimum over the same span ramps the gain down smoothly and still
        // reaches the wanted gain by the frame that needs it.
        m_boxSum += minimum - m_box[m_boxPos];
        m_box[m_boxPos] = minimum;
        m_boxPos = (m_boxPos + 1) % m_lookAhead;
        // The clamp stops rounding drift in the running sum from pushing the gain above 1.
        const double ramp = std::min(1.0, m_boxSum / m_lookAhead);
        // The gain drops to the ramp at once but rises towards it only by the release fraction
        // each frame.
        m_gain = ramp < m_gain ? ramp : m_gain + (ramp - m_gain) * m_release;
        m_deepest = std::min(m_deepest, m_gain);

        // The slot is read before it is overwritten, so each input frame comes out delayFrames
        // frames later.
        float* slot = m_delay.data() + m_delayPos * ch;
        float* o = out + f * ch;
        for (std::size_t c = 0; c < ch; ++c) {
            o[c] = static_cast<float>(slot[c] * m_gain);
            slot[c] = x[c];
        }
        m_delayPos = (m_delayPos + 1) % delayFrames;
    }
}
