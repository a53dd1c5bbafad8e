#pragma once
// Loudness after EBU R128 / ITU-R BS.1770 through libebur128: integrated loudness, loudness
// range and true peak of the frames fed to it. One thread at a time; Add may allocate (the
// library keeps the short-term history for the loudness range), so it is for export and
// offline passes, never the mixer thread.

#include <cstdint>

struct LoudnessFigures {
    double integratedLufs = -70.0; // -70 (the absolute gate) or lower for silence: see Silent
    double rangeLu = 0.0;
    double truePeakDbtp = -200.0; // the highest true peak of all channels
    double samplePeakDbfs = -200.0;
    bool silent = true; // nothing above the absolute gate: the integrated loudness is not defined
};

class LoudnessMeter {
public:
    /// A meter for `channels` (1..8) interleaved channels at `sampleRate` Hz.
    LoudnessMeter(int channels, unsigned sampleRate);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    /// False when the library refused the format (no channels, rate out of range).
    bool IsReady() const { return m_state != nullptr; }
    /// Measures `count` interleaved frames.
    bool Add(const float* frames, std::uint64_t count);
    /// The figures of everything added so far.
    LoudnessFigures Figures() const;

private:
    void* m_state = nullptr; // the library's ebur128_state (an unnamed struct, not declarable)
    int m_channels = 0;
};

/// dB of a linear gain or amplitude (-200 for 0).
double GainToDb(double gain);
/// The linear gain of `db` decibels.
double DbToGain(double db);
