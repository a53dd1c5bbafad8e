/*
 * Synthesises each channel as a weighted sum of harmonic sines, with one state per partial.
 * GenerateFrame sets the two carriers. Oscillate counts the partials below 20 kHz and takes the
 * cheap TryRotate path, or OscillateFresh when a partial starts a cycle or has skipped frames.
 * Start resets both banks and fills the weight tables that both paths divide by.
 */
#include "audio/sources/SoundTone.h"

#include "model/SegmentTone.h"

#include <cmath>

bool CSoundTone::Start() noexcept {
    if (!CSound::Start())
        return false;
    auto& tone = static_cast<CSegmentTone&>(*m_segment);
    tone.m_carrier.StartAutoGraph(m_sampleRate);
    for (Partial* bank : {m_leftBank, m_rightBank}) {
        for (int i = 0; i < kMaxPartials; ++i) {
            bank[i] = Partial{};
            // Origin and boundary at the current frame make every partial start a cycle on the
            // first frame, taking its frequency then.
            bank[i].origin = bank[i].nextBoundary = m_framesIntoSegment;
        }
    }
    m_leftSounding = m_rightSounding = SoundingCache{};
    double w = 1.0, weightSum = 0.0;
    for (int i = 0; i < kMaxPartials; ++i) {
        m_weights[i] = w;
        weightSum += w;
        // m_weightSums[0] stays 0; for three partials the sum is 1 + 0.9 + 0.81 = 2.71.
        m_weightSums[i + 1] = weightSum;
        w = w * 0.9;
    }
    return true;
}

inline bool CSoundTone::TryRotate(Partial* bank, int count, double n, double& out) noexcept {
    if (count == 1) { // a plain sine: the same operations as below, without the loops
        Partial& p = bank[0];
        if (n != p.lastFrame + 1.0 || n >= p.nextBoundary)
            return false;
        Rotate(p);
        p.lastFrame = n;
        double sum = 0.0;
        sum += m_weights[0] * p.sine;
        out = sum / m_weightSums[1];
        return true;
    }
    for (int i = 0; i < count; ++i) {
        const Partial& p = bank[i];
        if (n != p.lastFrame + 1.0 || n >= p.nextBoundary)
            return false;
    }
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        Partial& p = bank[i];
        Rotate(p);
        p.lastFrame = n;
        sum += m_weights[i] * p.sine;
    }
    // Dividing by the weight sum keeps the mix within -1..1 whatever the partial count.
    out = count > 0 ? sum / m_weightSums[count] : 0.0;
    return true;
}

inline double CSoundTone::Oscillate(Partial* bank, SoundingCache& cache, double f) noexcept {
    auto& tone = static_cast<CSegmentTone&>(*m_segment);
    double n = m_framesIntoSegment;
    // The carrier plus its overtones, capped at 11 partials.
    int count = static_cast<int>(tone.m_overtones.m_value) + 1;
    if (count > kMaxPartials)
        count = kMaxPartials;
    if (f != cache.frequency || count != cache.count) [[unlikely]] {
        int sounding = 0; // partials up to 20 kHz, as the general path counts them
        // For f = 7000 Hz and five partials: 7000 and 14000 Hz sound, 21000 Hz does not, so
        // sounding is 2.
        while (sounding < count && !((sounding + 1) * f > 20000.0))
            ++sounding;
        cache = {f, count, sounding};
    }
    double rotated;
    if (TryRotate(bank, cache.sounding, n, rotated)) [[likely]]
        return rotated;
    // Passes count, not sounding: the general path stops at the same 20 kHz limit by itself.
    return OscillateFresh(bank, count, n, f);
}

double CSoundTone::OscillateFresh(Partial* bank, int count, double n, double f) noexcept {
    constexpr double pi = 3.14159265358979323846;
    double w = 1.0;
    double sum = 0.0;
    double weightSum = 0.0;
    for (int i = 1; i <= count; ++i) {
        double fi = i * f;
        if (fi > 20000.0)
            break;
        Partial& p = bank[i - 1];
        // A partial also resumes afresh after frames it missed, e.g. while it was above 20 kHz and
        // left out.
        bool fresh = n != p.lastFrame + 1.0;
        if (n >= p.nextBoundary) {
            p.frequency = fi;
            // At 44100 Hz and 440 Hz the period is about 100.23 frames; the boundary stays
            // fractional, and the angle below is measured from it.
            p.period = m_sampleRate * (1.0 / fi);
            p.origin = p.nextBoundary;
            p.nextBoundary = p.nextBoundary + p.period;
            fresh = true;
        }
        if (fresh) {
            double angle = 2.0 * pi * (n - p.origin) / p.period;
            p.sine = std::sin(angle);
            p.cosine = std::cos(angle);
            // Skips sin and cos of the step while the period is unchanged.
            if (p.stepPeriod != p.period) {
                double step = 2.0 * pi / p.period;
                p.stepSine = std::sin(step);
                p.stepCosine = std::cos(step);
                p.stepPeriod = p.period;
            }
        } else {
            Rotate(p);
        }
        p.lastFrame = n;
        sum += w * p.sine;
        weightSum += w;
        w = w * 0.9;
    }
    return weightSum > 0.0 ? sum / weightSum : 0.0;
}

bool CSoundTone::GenerateFrame(float& left, float& right) noexcept {
    auto& tone = static_cast<CSegmentTone&>(*m_segment);
    CBrainwavesLocal& bw = tone.m_brainwaves;
    double beat = 0.0;
    if (bw.m_toneFlag && bw.m_beatType == 0)
        beat = bw.CurrentFrequency();
    // A binaural beat splits the carrier: c = 200 and beat 10 give 195 Hz left and 205 Hz right;
    // without the tone flag the beat stays 0.
    bool binaural = bw.m_enabled && bw.m_beatType == 0;
    double c = tone.m_carrier.ValueFor([this] { return SegmentFraction(); });
    double leftCarrier = binaural ? c - beat / 2.0 : c;
    double rightCarrier = binaural ? c + beat / 2.0 : c;
    left = static_cast<float>(Oscillate(m_leftBank, m_leftSounding, leftCarrier));
    right = static_cast<float>(Oscillate(m_rightBank, m_rightSounding, rightCarrier));
    return true;
}
