#pragma once
// The run-time cycle of a session-wide modulation (entrainment or bilateral sound). The mixer
// thread begins it at every start, rewinds its position for every mixer track's block and
// advances it once per frame; boundaries advance in whole frames while the phase uses the exact
// period.

#include "model/CycleState.h"

#include <cstdint>

class CSessionCycle {
public:
    virtual ~CSessionCycle() = default;

    void BeginCycle(uint64_t position, uint64_t sampleRate, uint64_t sessionFrames) noexcept;
    /// Rewinds the position only; the cycle is kept.
    void SetPosition(uint64_t position) noexcept { m_position = position; }
    /// Starts the next cycle when its boundary has been reached, then moves one frame on.
    const CycleState& Advance() noexcept {
        if (m_cycle.nextBoundary <= m_position)
            NextCycle();
        ++m_position;
        return m_cycle;
    }
    const CycleState& Cycle() const noexcept { return m_cycle; }
    uint64_t Position() const noexcept { return m_position; }
    /// Cycle frequency in Hz at frame p of the session.
    virtual double CycleFrequencyAtFrame(uint64_t p) const noexcept = 0;

protected:
    void NextCycle() noexcept;

    uint64_t m_position = 0;
    uint64_t m_sampleRate = 44100;
    uint64_t m_sessionFrames = 1;
    CycleState m_cycle;
};
