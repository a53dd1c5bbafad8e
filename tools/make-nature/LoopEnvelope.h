#pragma once
// Envelopes built from many overlapping events on the loop's timeline (the swell, crash and
// wash of each wave, say), kept at a control rate and read back at any frame. An event that
// runs past the end carries on at the beginning.

#include <cmath>
#include <cstddef>
#include <vector>

/// A sum of event envelopes over a loop, one point every 32 frames, linearly interpolated.
/// Single-threaded tool code.
class LoopEnvelope {
public:
    LoopEnvelope(unsigned rate, std::size_t frames);

    /// Adds `shape(t - origin)` for the times t in [from, to) seconds; times past the loop's end
    /// wrap to its beginning.
    template <class Shape> void Add(double from, double to, double origin, Shape&& shape) {
        const auto first = static_cast<long long>(std::ceil(from / m_pointSeconds));
        const auto last = static_cast<long long>(std::ceil(to / m_pointSeconds));
        const auto size = static_cast<long long>(m_points.size());
        for (long long k = first; k < last; ++k) {
            const long long at = ((k % size) + size) % size;
            m_points[static_cast<std::size_t>(at)] += shape(k * m_pointSeconds - origin);
        }
    }

    /// The value at `frame` (0 .. frames - 1).
    double At(std::size_t frame) const;
    /// Largest value anywhere.
    double Max() const;

private:
    std::vector<double> m_points;
    double m_step;         // frames per point
    double m_pointSeconds; // seconds per point
};
