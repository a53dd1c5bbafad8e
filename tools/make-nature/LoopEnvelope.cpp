/*
 * Stores event envelopes at one point per 32 frames, with at least one point, and reads them back
 * by linear interpolation between neighbours. The last point interpolates toward the first. Max
 * scans only the stored points.
 */
#include "LoopEnvelope.h"

#include <algorithm>

LoopEnvelope::LoopEnvelope(unsigned rate, std::size_t frames)
    : m_points(std::max<std::size_t>(frames / 32, 1), 0.0),
      m_step(static_cast<double>(frames) / static_cast<double>(m_points.size())),
      m_pointSeconds(m_step / rate) {}

double LoopEnvelope::At(std::size_t frame) const {
    const double pos = static_cast<double>(frame) / m_step;
    const auto i = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    const double a = m_points[i % m_points.size()], b = m_points[(i + 1) % m_points.size()];
    return a + (b - a) * frac;
}

double LoopEnvelope::Max() const {
    return *std::max_element(m_points.begin(), m_points.end());
}
