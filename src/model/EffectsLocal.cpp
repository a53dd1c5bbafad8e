/*
 * Six effect amounts share one setup loop, reset, copy and stored order.
 */
#include "model/EffectsLocal.h"

#include "model/Archive.h"

CEffectsLocal::CEffectsLocal() {
    // Names follow the order of the Index enum.
    static const char* const kNames[kCount] = {"Enhance", "Reverb",     "Echo",
                                               "Chorus",  "Low filter", "High filter"};
    for (int i = 0; i < kCount; ++i)
        m_effects[i].Init(PropertyMode::Value, kNames[i], "%", true, 0.0, 100.0);
    SetDefaults();
}

void CEffectsLocal::SetDefaults() {
    for (CSmartProperty& p : m_effects)
        p.SetValue(0.0);
}

void CEffectsLocal::CopyFrom(const CEffectsLocal& other) {
    for (int i = 0; i < kCount; ++i)
        m_effects[i].CopyFrom(other.m_effects[i]);
}

void CEffectsLocal::Serialize(CArchive& ar) {
    // Files before 6036 hold only the first four effects.
    int stored = (ar.IsLoading() && ar.FileVersion() < 6036) ? 4 : kCount;
    for (int i = 0; i < stored; ++i)
        m_effects[i].Serialize(ar);
}
