#pragma once
// A segment's six ordinary effect amounts ("Enhance" .. "High filter"), each 0..100 %.

#include "model/SmartProperty.h"

class CArchive;

class CEffectsLocal {
public:
    enum Index { Enhance = 0, Reverb, Echo, Chorus, LowFilter, HighFilter, kCount };

    CEffectsLocal();
    virtual ~CEffectsLocal() = default;
    virtual void Serialize(CArchive& ar);
    virtual void CopyFrom(const CEffectsLocal& other);
    void SetDefaults();

    CSmartProperty m_effects[kCount];
};
