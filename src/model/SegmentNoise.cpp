/*
 * Noise segment: type, four adjustable properties and a tune-to-music value that is read only from
 * old files. It covers defaults, copying, graph listing and the archive record.
 */
#include "model/SegmentNoise.h"

#include "model/Archive.h"

// Ranges come first because SetDefaults assigns values to these properties. Frequency runs
// 100–3000 Hz and defaults to 1000.
CSegmentNoise::CSegmentNoise() {
    m_smoothness.Init(PropertyMode::Value, "Smoothness", "%", true, 0.0, 100.0);
    m_filter.Init(PropertyMode::Value, "Filter", "%", true, 0.0, 100.0);
    m_frequency.Init(PropertyMode::Value, "Frequency", "Hz", true, 100.0, 3000.0);
    m_sharpness.Init(PropertyMode::Value, "Sharpness", "%", true, 0.0, 100.0);
    SetDefaults();
}

void CSegmentNoise::SetDefaults() {
    CSegment::SetDefaults();
    m_noiseType = 1;
    m_smoothness.SetValue(50.0);
    m_filter.SetValue(0.0);
    m_frequency.SetValue(1000.0);
    m_sharpness.SetValue(50.0);
    m_tuneToMusic = 0;
}

void CSegmentNoise::CopyFrom(const CSegment& other) {
    CSegment::CopyFrom(other);
    // The static_cast requires other to be a CSegmentNoise.
    const auto& o = static_cast<const CSegmentNoise&>(other);
    m_noiseType = o.m_noiseType;
    m_smoothness.CopyFrom(o.m_smoothness);
    m_filter.CopyFrom(o.m_filter);
    m_frequency.CopyFrom(o.m_frequency);
    m_sharpness.CopyFrom(o.m_sharpness);
}

void CSegmentNoise::ListKindGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property,
                                   int& found) {
    // For this kind the prefix is "Noise ".
    const char* prefix = KindGraphPrefix(m_kind);
    AddGraph(list, m_smoothness, prefix, property, found);
    AddGraph(list, m_filter, prefix, property, found);
    AddGraph(list, m_frequency, prefix, property, found);
    AddGraph(list, m_sharpness, prefix, property, found);
}

void CSegmentNoise::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    ar.Int32(m_noiseType);
    m_smoothness.Serialize(ar);
    m_filter.Serialize(ar);
    m_frequency.Serialize(ar);
    m_sharpness.Serialize(ar);
    // Only loading touches m_tuneToMusic, and storing never writes it.
    if (ar.IsLoading()) {
        int v = ar.FileVersion();
        // Only versions 510..5999 hold the extra int32: a 5500 file reads it, while 6000 or later
        // gives 0.
        m_tuneToMusic = (v >= 510 && v < 6000) ? ar.ReadInt32() : 0;
    }
}
