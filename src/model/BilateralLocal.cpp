/*
 * Holds a segment's bilateral settings and, while rendering, pans each frame between the ears.
 * Attach places the segment at a frame. Each Process call then takes the cycle sine either from
 * the segment's own cycle, updated from its rate property, or from the session's shared cycle, and
 * steps the frame counter. Serialize keeps a fixed field order, with one extra read for old files.
 */
#include "model/BilateralLocal.h"

#include "model/Archive.h"
#include "model/BilateralGlobal.h"

#include <cmath>

CBilateralLocal::CBilateralLocal() {
    m_strength.Init(PropertyMode::Value, "Stength", "%", true, 0.0, 100.0);
    m_rate.Init(PropertyMode::Value, "Rate", "CPM", true, 1.0, 1200.0);
    SetDefaults();
}

void CBilateralLocal::SetDefaults() {
    m_enabled = false;
    m_strength.SetValue(100.0);
    m_inverse = false;
    m_segmentSource = false;
    m_rate.SetValue(60.0);
}

void CBilateralLocal::CopyFrom(const CBilateralLocal& other) {
    m_enabled = other.m_enabled;
    m_strength.CopyFrom(other.m_strength);
    m_inverse = other.m_inverse;
    m_alternate = other.m_alternate;
    m_segmentSource = other.m_segmentSource;
    m_rate.CopyFrom(other.m_rate);
}

int CBilateralLocal::GetChoice() const {
    if (!m_enabled)
        return NoBilateral;
    return m_segmentSource ? SegmentBilateral : SessionBilateral;
}

void CBilateralLocal::SetChoice(int choice) {
    m_enabled = choice != NoBilateral;
    m_segmentSource = choice == SegmentBilateral;
}

double CBilateralLocal::EffectiveRate(double p, double x, const CBilateralGlobal& global) noexcept {
    if (m_segmentSource)
        return m_rate.ValueAt(p);
    return global.RateAt(x);
}

void CBilateralLocal::Serialize(CArchive& ar) {
    ar.Flag(m_enabled);
    ar.Flag(m_inverse);
    ar.Flag(m_alternate);
    ar.Flag(m_segmentSource);
    m_strength.Serialize(ar);
    // Files before version 6000 hold one more property after strength; it is read and dropped so
    // the rate is read from the right place.
    if (ar.IsLoading() && ar.FileVersion() < 6000) {
        CSmartProperty discarded;
        discarded.Serialize(ar);
    }
    m_rate.Serialize(ar);
}

const char* BilateralChoiceName(int index) {
    static const char* const kNames[] = {"No Bilateral Sound", "Session Bilateral Sound",
                                         "Segment Bilateral Sound"};
    return index >= 0 && index < 3 ? kNames[index] : "";
}

void CBilateralLocal::Attach(CBilateralGlobal* session, uint64_t position, uint64_t sampleRate,
                             uint64_t segmentStart, uint64_t segmentEnd) noexcept {
    m_session = session;
    m_position = position;
    m_sampleRate = sampleRate;
    m_segmentStart = segmentStart;
    m_segmentEnd = segmentEnd;
    // With the boundary at the start frame, the first Process in segment mode opens a new cycle
    // there.
    m_cycle.nextBoundary = position;
}

void CBilateralLocal::Process(double& left, double& right) noexcept {
    if (!m_enabled)
        return;
    // The segment position, worked out only where a graph needs it.
    const auto t = [this] {
        return (static_cast<double>(m_position) - m_segmentStart) /
               (static_cast<double>(m_segmentEnd) - m_segmentStart);
    };
    if (m_segmentSource)
        UpdateOwnCycle(m_cycle, m_position, m_sampleRate,
                       [&] { return m_rate.ValueFor(t) / 60.0; });
    // Without a session, the segment's own cycle is used even in session mode.
    double s = (m_segmentSource || !m_session)
                   ? CycleSine(m_position, m_cycle)
                   : m_session->CycleSine(m_position, m_session->Cycle());
    double d = m_strength.PercentAt(t);
    // At d = 1, e follows the sine from 0 to 1; at d = 0, e stays 0.5 and neither ear is cut.
    double e = (s + 1.0) / 2.0 * d + (1.0 - d) / 2.0;
    double f = 1.0 - e;
    if (m_alternate) {
        // Cubing lowers the centre point: e = f = 0.5 becomes 0.125, a gain of 0.25 on both ears.
        e = e * e * e;
        f = f * f * f;
    }
    if (m_inverse) {
        e = 1.0 - e;
        f = 1.0 - f;
    }
    // Only the quieter side is attenuated: e = 0.25 gives the left ear gain 0.5, while f = 0.75
    // keeps the right ear at 1.
    left = left * (e > 0.5 ? 1.0 : 2.0 * e);
    right = right * (f > 0.5 ? 1.0 : 2.0 * f);
    ++m_position;
}
