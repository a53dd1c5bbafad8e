/*
 * Turns the session entrainment graph into a beat frequency. Level 0.5 gives 50.05 Hz, a missing
 * graph gives 0.1 Hz, and nothing goes below 0.1.
 */
#include "model/BrainwavesGlobal.h"

#include "model/Graph.h"

double CBrainwavesGlobal::FrequencyAt(double x) const noexcept {
    double level = m_graph ? m_graph->Evaluate(x) : 0.0;
    double f = level * 99.9 + 0.1;
    if (f < 0.1)
        f = 0.1;
    return f;
}

double CBrainwavesGlobal::CycleFrequencyAtFrame(uint64_t p) const noexcept {
    return FrequencyAt(static_cast<double>(p) / m_sessionFrames);
}

double CBrainwavesGlobal::CurrentValue() const noexcept {
    double f = CycleFrequencyAtFrame(m_position);
    return f < 0.1 ? 0.1 : f;
}
