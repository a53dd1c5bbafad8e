#pragma once
// A look-ahead limiter that keeps the true peak (the peak between samples, estimated at four
// times the sample rate) of its output under a ceiling. The gain falls smoothly over the
// look-ahead before a peak and recovers with a release, so no sample is clipped. Offline use
// (the loudness pass of an export): the constructor allocates, Process does not. One thread.

#include <cstdint>
#include <vector>

class TruePeakLimiter {
public:
    static constexpr double kLookAheadSeconds = 0.005;
    static constexpr double kReleaseSeconds = 0.08;

    /// A limiter for `channels` interleaved channels at `sampleRate` Hz whose output's true
    /// peaks stay at or below `ceilingDbtp`.
    TruePeakLimiter(int channels, unsigned sampleRate, double ceilingDbtp);

    /// Frames of delay between input and output.
    unsigned Latency() const { return m_lookAhead - 1 + kHalfTaps; }
    /// Limits `frames` interleaved frames of `in` into `out` (which may not alias `in`). The
    /// output is the input delayed by Latency(): feed Latency() frames of silence at the end to
    /// get the last frames out.
    void Process(const float* in, float* out, unsigned frames) noexcept;

    /// True once the gain went below 1 somewhere.
    bool Acted() const { return m_deepest < 1.0; }
    /// The deepest gain reduction so far, in dB (0 when it never acted).
    double DeepestReductionDb() const;

private:
    static constexpr int kHalfTaps = 8;
    static constexpr int kTaps = 2 * kHalfTaps;
    static constexpr int kPhases = 4;

    double PeakOfNewest() const noexcept;

    int m_channels;
    double m_threshold;
    unsigned m_lookAhead;
    double m_release;
    double m_coef[kPhases][kTaps] = {};
    std::vector<float> m_history; // the last kTaps input frames, oldest first
    std::vector<float> m_delay;   // ring of Latency() frames: the slot read is the one written next
    unsigned m_delayPos = 0;
    // The minimum of the wanted gain over the look-ahead: a monotonic queue of (frame, gain).
    std::vector<std::uint64_t> m_minFrame;
    std::vector<double> m_minGain;
    unsigned m_minHead = 0, m_minCount = 0;
    // The moving average of that minimum over the look-ahead.
    std::vector<double> m_box;
    unsigned m_boxPos = 0;
    double m_boxSum = 0.0;
    double m_gain = 1.0;
    double m_deepest = 1.0;
    std::uint64_t m_frame = 0;
};
