#pragma once
// Slow random movements that repeat with the loop: intensity of rain, gusts of wind, how busy
// a brook bubbles. A curve is a random sum of the loop's lowest harmonics, so its value at the
// end runs smoothly into its value at the start.

#include "model/Random.h"

#include <cstddef>
#include <vector>

/// A smooth periodic random curve over a loop, ranging over exactly [0, 1].
/// Single-threaded tool code.
class LoopCurve {
public:
    /// `shortestSeconds` is the period of the fastest movements; slower ones are stronger
    /// (amplitude falling as 1/k over the harmonics), down to periods of `longestSeconds`
    /// (0: the whole loop) below which they fade out.
    LoopCurve(Random& rng, unsigned rate, std::size_t frames, double shortestSeconds,
              double longestSeconds = 0.0);

    /// The value at `frame`; any frame, wrapped onto the loop.
    double At(std::ptrdiff_t frame) const;

private:
    std::vector<double> m_table; // one value every m_step frames
    double m_step = 1.0;
    std::size_t m_frames = 0;
};
