#pragma once
// The spectrum of the meter pane: a 512-point FFT (Hann window) of the latest output samples,
// folded into n bars. Magnitudes are scaled so that a full-scale sine on a bin reads 0.5 there,
// which fills its bar. Owns its FFT plan and buffers; one analyzer is used by one thread at a
// time (the UI thread).

#include <array>

class SpectrumAnalyzer {
public:
    static constexpr int kPoints = 512;
    static constexpr int kBins = kPoints / 2;

    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    /// Magnitudes m[0..255] of `samples` (kPoints of them, oldest first).
    void Magnitudes(const float* samples, float* magnitudes) noexcept;

private:
    float* m_input = nullptr;
    void* m_output = nullptr; // fftwf_complex[kBins + 1]
    void* m_plan = nullptr;   // fftwf_plan
    std::array<float, kPoints> m_window{};
};

/// Folds magnitudes m[0..255] into `count` bars: every bar is zeroed, then for i = 1..63 the
/// bar trunc(((i − 1) / 63)^0.65 × count) keeps the larger of its value and
/// min(1, (2 × m[i])^0.35).
void SpectrumBars(const float* magnitudes, double* bars, int count) noexcept;
