#pragma once
// A stereo second-order filter after the RBJ audio-EQ cookbook: peaking band, high-pass and
// low-pass, each with its bandwidth in octaves. Coefficients are recomputed only when a setter
// is given new values, so calling a setter once per block is cheap. Setting up and processing
// never allocate; mixer thread (or whoever owns the filter).

class Biquad {
public:
    /// Passes the signal through unchanged (a bypassed filter).
    void SetIdentity() noexcept;
    /// Peaking band; a gain of exactly 0 dB is the identity.
    void SetPeaking(double sampleRate, double centreHz, double bandwidthOctaves,
                    double gainDb) noexcept;
    void SetHighPass(double sampleRate, double cutoffHz, double bandwidthOctaves) noexcept;
    void SetLowPass(double sampleRate, double cutoffHz, double bandwidthOctaves) noexcept;

    /// Clears the filter history (silence before the next sample).
    void Reset() noexcept;
    /// Filters `frames` interleaved stereo frames in place.
    void Process(float* buffer, unsigned frames) noexcept;

    bool IsIdentity() const noexcept { return m_shape == Shape::Identity; }

private:
    enum class Shape { Identity, Peaking, HighPass, LowPass };

    bool Unchanged(Shape shape, double sampleRate, double frequency, double bandwidth,
                   double gainDb) const noexcept;
    void Remember(Shape shape, double sampleRate, double frequency, double bandwidth,
                  double gainDb) noexcept;
    void Normalise(double b0, double b1, double b2, double a0, double a1, double a2) noexcept;

    struct History {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    History m_history[2];
    Shape m_shape = Shape::Identity;
    double m_sampleRate = 0, m_frequency = 0, m_bandwidth = 0, m_gainDb = 0;
};
