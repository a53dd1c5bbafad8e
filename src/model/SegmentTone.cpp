/*
 * Implements the tone segment: its carrier and overtone properties with their defaults, copying,
 * graph listing and serialization. Reading also handles a flag that only some file versions carry.
 */
#include "model/SegmentTone.h"

#include "model/Archive.h"

CSegmentTone::CSegmentTone() {
    m_carrier.Init(PropertyMode::Value, "Carrier", "Hz", true, 20.0, 20000.0);
    m_overtones.Init(PropertyMode::Value, "Overtones", "", false, 0.0, 10.0);
    m_carrier.SetValue(240.0);
    m_overtones.SetValue(2.0);
}

void CSegmentTone::SetDefaults() {
    CSegment::SetDefaults();
    m_carrier.SetValue(240.0);
    m_overtones.SetValue(2.0);
    m_tuneToMusic = 0;
}

void CSegmentTone::CopyFrom(const CSegment& other) {
    CSegment::CopyFrom(other);
    const auto& o = static_cast<const CSegmentTone&>(other);
    m_carrier.CopyFrom(o.m_carrier);
    m_overtones.CopyFrom(o.m_overtones);
}

void CSegmentTone::ListKindGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property,
                                  int& found) {
    // Only the carrier is offered as a graph of this kind; the overtones are never listed.
    AddGraph(list, m_carrier, KindGraphPrefix(m_kind), property, found);
}

void CSegmentTone::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    if (ar.IsLoading()) {
        int v = ar.FileVersion();
        // The flag is read only from files of version 510 up to but not including 6000. It is
        // never written, so other versions and any later save leave it at 0.
        m_tuneToMusic = (v >= 510 && v < 6000) ? ar.ReadInt32() : 0;
    }
    m_carrier.Serialize(ar);
    m_overtones.Serialize(ar);
}
