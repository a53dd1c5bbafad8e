#pragma once
// The state of one running entrainment or bilateral cycle, in frames. The phase of frame p is
// (p - cycleStart) / period.

#include <cmath>

struct CycleState {
    double frequency = 0.0;
    double cycleStart = 0.0;
    double nextBoundary = 0.0;
    double period = 0.0;
};

/// A segment's own cycle: when the boundary has been reached, starts the next cycle at the
/// frequency `frequencyNow()` gives (evaluated only then); the boundary is not rounded.
template <class F>
inline void UpdateOwnCycle(CycleState& cycle, double position, double sampleRate,
                           F&& frequencyNow) noexcept {
    if (cycle.nextBoundary <= position) {
        double f = frequencyNow();
        cycle.frequency = f;
        cycle.cycleStart = cycle.nextBoundary;
        cycle.period = sampleRate / f;
        cycle.nextBoundary = cycle.cycleStart + cycle.period;
    }
}

/// sin(2 pi (position - cycleStart) / period): where bilateral sound stands in its cycle.
inline double CycleSine(double position, const CycleState& cycle) noexcept {
    constexpr double pi = 3.14159265358979323846;
    return std::sin(2.0 * pi * (position - cycle.cycleStart) / cycle.period);
}
