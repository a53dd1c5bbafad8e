#include "model/BrainwavesLocal.h"

#include "model/Archive.h"
#include "model/BrainwavesGlobal.h"

CBrainwavesLocal::CBrainwavesLocal() {
    m_strength.Init(PropertyMode::Value, "Stength", "%", true, 0.0, 100.0);
    m_frequency.Init(PropertyMode::Value, "Frequency", "Hz", true, 0.1, 100.0);
    SetDefaults();
}

void CBrainwavesLocal::SetDefaults() {
    m_enabled = false;
    m_beatType = 0;
    m_strength.SetValue(40.0);
    m_segmentSource = false;
    m_frequency.SetValue(4.0);
    m_swapChannels = false;
}

void CBrainwavesLocal::CopyFrom(const CBrainwavesLocal& other) {
    m_enabled = other.m_enabled;
    m_beatType = other.m_beatType;
    m_strength.CopyFrom(other.m_strength);
    m_segmentSource = other.m_segmentSource;
    m_frequency.CopyFrom(other.m_frequency);
    m_swapChannels = other.m_swapChannels;
}

int CBrainwavesLocal::GetChoice() const {
    if (!m_enabled)
        return NoEntrainment;
    return m_segmentSource ? SegmentEntrainment : SessionEntrainment;
}

void CBrainwavesLocal::SetChoice(int choice) {
    m_enabled = choice != NoEntrainment;
    m_segmentSource = choice == SegmentEntrainment;
    if (choice == NoEntrainment)
        m_swapChannels = false;
}

void CBrainwavesLocal::SetBeatType(int32_t type) {
    m_beatType = type;
    if (type != static_cast<int32_t>(BeatType::Binaural))
        m_swapChannels = false;
}

double CBrainwavesLocal::EffectiveFrequency(double p, double x,
                                            const CBrainwavesGlobal& global) noexcept {
    if (m_segmentSource) {
        double f = m_frequency.ValueAt(p);
        return f < 0.1 ? 0.1 : f;
    }
    return global.FrequencyAt(x);
}

void CBrainwavesLocal::Serialize(CArchive& ar) {
    ar.Flag(m_enabled);
    ar.Int32(m_beatType);
    ar.Flag(m_segmentSource);
    m_strength.Serialize(ar);
    m_frequency.Serialize(ar);
    if (ar.IsStoring() || ar.FileVersion() >= 7011)
        ar.Flag(m_swapChannels);
}

const char* BeatTypeName(int index) {
    static const char* const kNames[] = {"Binaural Beat", "Monaural Beat", "Isochronic Beat",
                                         "Isochronic Beat (wide)", "Isochronic Beat (narrow)"};
    return index >= 0 && index < 5 ? kNames[index] : "";
}

const char* EntrainmentChoiceName(int index) {
    static const char* const kNames[] = {"No Entrainment", "Session Entrainment",
                                         "Segment Entrainment"};
    return index >= 0 && index < 3 ? kNames[index] : "";
}
