#pragma once
// Seamless noise loops: Gaussian noise shaped in the frequency domain over the whole loop
// length and brought back with one inverse FFT, so the signal is periodic and its last sample
// runs into its first like any two neighbours.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class NoiseKind { Brown, Pink, White, Smooth };

/// The installed file name of a kind: "Brown.ogg", "Pink.ogg", "White.ogg", "Smooth.ogg".
std::string NoiseFileName(NoiseKind kind);

/// Generates stereo loops of one length and rate. Single-threaded tool code.
class NoiseLoopGenerator {
public:
    NoiseLoopGenerator(unsigned rate, std::size_t frames);
    ~NoiseLoopGenerator();
    NoiseLoopGenerator(const NoiseLoopGenerator&) = delete;
    NoiseLoopGenerator& operator=(const NoiseLoopGenerator&) = delete;

    /// Fills `left` and `right` with independent loops of `kind` from `seed`, scaled together
    /// to an RMS of `rmsDb` dBFS and, if needed, down so no peak exceeds `peakDb` dBFS.
    void Generate(NoiseKind kind, std::uint64_t seed, double rmsDb, double peakDb,
                  std::vector<float>& left, std::vector<float>& right);

    /// Magnitude of the spectral shape of `kind` at `hz` (relative).
    static double Shape(NoiseKind kind, double hz);

private:
    void Channel(NoiseKind kind, std::uint64_t seed, std::vector<float>& out);

    unsigned m_rate;
    std::size_t m_frames;
    void* m_spectrum = nullptr; // fftwf_complex[m_frames / 2 + 1]
    float* m_signal = nullptr;  // m_frames samples
    void* m_plan = nullptr;     // fftwf_plan, complex-to-real over the loop length
};
