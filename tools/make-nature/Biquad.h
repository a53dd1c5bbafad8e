#pragma once
// Second-order filter sections with the RBJ audio-cookbook coefficients. The coefficients can be
// set again between samples, which the soundscapes use for filters that move.

/// One biquad section (transposed direct form II, double precision state).
/// Single-threaded tool code.
class Biquad {
public:
    void LowPass(double rate, double hz, double q);
    void HighPass(double rate, double hz, double q);
    /// Band-pass with 0 dB gain at `hz`.
    void BandPass(double rate, double hz, double q);
    /// Shelf above `hz` by `db` (negative: a roll-off), shelf slope 1.
    void HighShelf(double rate, double hz, double db);

    float Process(float x) noexcept {
        const double y = m_b0 * x + m_z1;
        m_z1 = m_b1 * x - m_a1 * y + m_z2;
        m_z2 = m_b2 * x - m_a2 * y;
        return static_cast<float>(y);
    }
    void Reset() noexcept { m_z1 = m_z2 = 0.0; }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);

    double m_b0 = 1.0, m_b1 = 0.0, m_b2 = 0.0, m_a1 = 0.0, m_a2 = 0.0;
    double m_z1 = 0.0, m_z2 = 0.0;
};

/// Magnitude of an n-th order Butterworth low-pass at `hz` (for shaping spectra).
double ButterworthLow(double hz, double corner, int order);
/// Magnitude of an n-th order Butterworth high-pass at `hz`.
double ButterworthHigh(double hz, double corner, int order);
