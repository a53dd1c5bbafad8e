/*
 * Starts and steps the cycle of a session modulation. BeginCycle opens the first cycle at a
 * position, using the frequency there. NextCycle opens the following cycle at the previous
 * boundary, using the frequency at the current position.
 */
#include "model/SessionCycle.h"

void CSessionCycle::BeginCycle(uint64_t position, uint64_t sampleRate,
                               uint64_t sessionFrames) noexcept {
    m_position = position;
    m_sampleRate = sampleRate;
    m_sessionFrames = sessionFrames;
    double f = CycleFrequencyAtFrame(position);
    // For example, a 44100 Hz rate and a 10 Hz cycle give a period of 4410 frames, so the first
    // boundary lies 4410 frames after the position.
    m_cycle = {f, static_cast<double>(position), position + sampleRate / f, sampleRate / f};
}

void CSessionCycle::NextCycle() noexcept {
    double f = CycleFrequencyAtFrame(m_position);
    m_cycle.frequency = f;
    m_cycle.cycleStart = m_cycle.nextBoundary;
    m_cycle.period = m_sampleRate / f;
    // Boundaries move in whole frames; the phase keeps the exact period.
    m_cycle.nextBoundary += static_cast<double>(static_cast<int64_t>(m_cycle.period));
}
