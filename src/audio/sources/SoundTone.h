#pragma once
// Sound source of tone segments: a carrier with up to ten overtones per channel. A binaural beat
// detunes the channels (carrier - beat/2 on the left, + beat/2 on the right); partials change
// frequency only at the end of a full cycle, so a moving carrier bends without clicks.

#include "audio/sources/Sound.h"

class CSoundTone final : public CSound {
public:
    static constexpr int kMaxPartials = 11;

    /// One sine partial; the new frequency is taken at the end of each cycle.
    struct Partial {
        double frequency = 0.0;
        double origin = 0.0;
        double nextBoundary = 0.0;
        double period = 0.0;
        // The sine of the running cycle, advanced by rotation from frame to frame and computed
        // afresh at every cycle start (the phase error stays far below float resolution).
        double sine = 0.0, cosine = 1.0, stepSine = 0.0, stepCosine = 1.0;
        /// The period the rotation step was computed for; the step depends on nothing else.
        double stepPeriod = -1.0;
        double lastFrame = -2.0;
    };

    ~CSoundTone() override { Terminate(); }
    bool Start() noexcept override;
    bool GenerateFrame(float& left, float& right) noexcept override;
    uint32_t RenderRun(float* out, uint32_t frames, CSessionCycle* entrainment,
                       CSessionCycle* bilateral) noexcept override {
        return RunFrames(*this, out, frames, entrainment, bilateral);
    }
    double SourceGain() const noexcept override { return 0.15; }

private:
    /// Turns a partial on by one frame within its cycle.
    static void Rotate(Partial& p) noexcept {
        double s = p.sine * p.stepCosine + p.cosine * p.stepSine;
        p.cosine = p.cosine * p.stepCosine - p.sine * p.stepSine;
        p.sine = s;
    }
    /// The number of partials below 20 kHz for a carrier and overtone count, remembered per
    /// channel: both change only when the user or a graph moves them.
    struct SoundingCache {
        double frequency = -1.0;
        int count = -1;
        int sounding = 0;
    };
    double Oscillate(Partial* bank, SoundingCache& cache, double frequency) noexcept;
    /// The general path of Oscillate: some partial starts a cycle or resumes this frame.
    double OscillateFresh(Partial* bank, int count, double n, double frequency) noexcept;
    /// The common frame: every sounding partial goes on within its cycle, so each only turns
    /// by its step. Gives the same sum as the general path; false (nothing changed) when a
    /// partial starts a cycle or resumes this frame.
    bool TryRotate(Partial* bank, int count, double n, double& out) noexcept;

    Partial m_leftBank[kMaxPartials];
    Partial m_rightBank[kMaxPartials];
    SoundingCache m_leftSounding, m_rightSounding;
    // Weight of partial i (1, 0.9, 0.81, ...) and the sum of the first i weights, each made by
    // the same sequence of operations the general path uses.
    double m_weights[kMaxPartials] = {};
    double m_weightSums[kMaxPartials + 1] = {};
};
