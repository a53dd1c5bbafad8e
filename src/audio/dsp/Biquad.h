#pragma once
// A second-order filter after the RBJ audio-EQ cookbook: peaking band, high-pass and low-pass
// with their bandwidth in octaves (the segment effects), and low-pass, high-pass, band-pass with
// their Q and a high shelf (the data tools' soundscapes). It filters interleaved stereo blocks,
// or one mono sample at a time. Coefficients are recomputed only when a setter is given new
// values, so calling a setter once per block (or per sample, for a moving filter) is cheap.
// Setting up and processing never allocate; mixer thread (or whoever owns the filter).

class Biquad {
public:
    /// Passes the signal through unchanged (a bypassed filter).
    void SetIdentity() noexcept;
    /// Peaking band; a gain of exactly 0 dB is the identity.
    void SetPeaking(double sampleRate, double centreHz, double bandwidthOctaves,
                    double gainDb) noexcept;
    void SetHighPass(double sampleRate, double cutoffHz, double bandwidthOctaves) noexcept;
    void SetLowPass(double sampleRate, double cutoffHz, double bandwidthOctaves) noexcept;
    /// The same shapes described by their Q (alpha = sin(w0) / 2Q).
    void SetLowPassQ(double sampleRate, double cutoffHz, double q) noexcept;
    void SetHighPassQ(double sampleRate, double cutoffHz, double q) noexcept;
    /// Band-pass with 0 dB gain at `centreHz`.
    void SetBandPassQ(double sampleRate, double centreHz, double q) noexcept;
    /// Shelf above `cornerHz` by `gainDb` (negative: a roll-off), shelf slope 1.
    void SetHighShelf(double sampleRate, double cornerHz, double gainDb) noexcept;

    /// Clears the filter history (silence before the next sample).
    void Reset() noexcept;
    /// Filters `frames` interleaved stereo frames in place.
    void Process(float* buffer, unsigned frames) noexcept;
    /// Filters one sample of a mono signal (kept in the first channel's history).
    float ProcessMono(float x) noexcept {
        History& h = m_history[0];
        const double y = m_b0 * x + m_b1 * h.x1 + m_b2 * h.x2 - m_a1 * h.y1 - m_a2 * h.y2;
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        return static_cast<float>(y);
    }

    bool IsIdentity() const noexcept { return m_shape == Shape::Identity; }

private:
    enum class Shape {
        Identity,
        Peaking,
        HighPass,
        LowPass,
        HighPassQ,
        LowPassQ,
        BandPassQ,
        HighShelf
    };

    bool Unchanged(Shape shape, double sampleRate, double frequency, double bandwidth,
                   double gainDb) const noexcept;
    /// Takes on `shape` with these values; false when nothing is left to compute (the same
    /// values as now, or no sample rate, which leaves the filter passing the signal through).
    bool Retune(Shape shape, double sampleRate, double frequency, double bandwidth,
                double gainDb) noexcept;
    void Remember(Shape shape, double sampleRate, double frequency, double bandwidth,
                  double gainDb) noexcept;
    /// The cookbook's high-pass and low-pass for cos(w0) and alpha, whichever form gave alpha.
    void SetHighPassAt(double cosW0, double alpha) noexcept;
    void SetLowPassAt(double cosW0, double alpha) noexcept;
    void Normalise(double b0, double b1, double b2, double a0, double a1, double a2) noexcept;

    struct History {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    History m_history[2];
    Shape m_shape = Shape::Identity;
    double m_sampleRate = 0, m_frequency = 0, m_bandwidth = 0, m_gainDb = 0;
};

/// Magnitude of an n-th order Butterworth low-pass with its corner at `corner`, at `hz` (for
/// shaping spectra).
double ButterworthLow(double hz, double corner, int order);
/// Magnitude of an n-th order Butterworth high-pass at `hz` (0 at 0 Hz).
double ButterworthHigh(double hz, double corner, int order);
