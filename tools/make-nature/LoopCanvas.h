#pragma once
// The stereo loop a soundscape is drawn on. Positions wrap around: a sound placed across the
// end goes on at the beginning, so events need no special care at the loop point.

#include <algorithm>
#include <cstddef>
#include <vector>

/// Gains of an equal-power pan position, -1 (left) .. +1 (right).
struct PanGains {
    double left, right;
};
PanGains Pan(double pan);

/// A stereo loop of float frames. Single-threaded tool code.
class LoopCanvas {
public:
    explicit LoopCanvas(std::size_t frames);

    std::size_t Frames() const { return m_left.size(); }
    std::vector<float>& Left() { return m_left; }
    std::vector<float>& Right() { return m_right; }
    const std::vector<float>& Left() const { return m_left; }
    const std::vector<float>& Right() const { return m_right; }

    /// Index of any frame position on the loop.
    std::size_t Wrap(std::ptrdiff_t frame) const;
    /// Adds a mono sound starting at `frame` (any position), scaled and placed at `pan`.
    void AddMono(std::ptrdiff_t frame, const std::vector<float>& sound, double gain, double pan);
    /// Adds a whole-loop bed, each side scaled by its own gain.
    void AddBed(const std::vector<float>& left, const std::vector<float>& right, double gainLeft,
                double gainRight);
    /// Adds another canvas of the same length, scaled.
    void Mix(const LoopCanvas& other, double gain);
    /// RMS over both sides.
    double Rms() const;

private:
    std::vector<float> m_left, m_right;
};

/// Runs a stateful filter `step(frame, keep)` over a loop of `frames` so that its state at the
/// first frame is the state the loop's end leaves: the last `runUp` frames go first with `keep`
/// false (their results thrown away), then every frame with `keep` true. Periodic input and
/// parameters then give a periodic output for any filter that forgets within `runUp` frames.
template <class Step> void AroundTheLoop(std::size_t frames, std::size_t runUp, Step&& step) {
    runUp = std::min(runUp, frames);
    for (std::size_t i = frames - runUp; i < frames; ++i)
        step(i, false);
    for (std::size_t i = 0; i < frames; ++i)
        step(i, true);
}
