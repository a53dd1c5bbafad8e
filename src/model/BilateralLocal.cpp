#include "model/BilateralLocal.h"

#include "model/Archive.h"
#include "model/BilateralGlobal.h"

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
