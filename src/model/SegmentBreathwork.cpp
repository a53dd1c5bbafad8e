/*
 * Sets up the breathwork segment's five adjustable properties with their names, units and ranges,
 * and gives it defaults. It also copies another breathwork segment, lists its graphable properties
 * and reads or writes its archive record. Two lookups turn a pattern or voice index into its
 * display name.
 */
#include "model/SegmentBreathwork.h"

#include "model/Archive.h"

// Ranges are set before SetDefaults assigns values to the properties. For example, the cycle runs
// 1–60 s and defaults to 12.
CSegmentBreathwork::CSegmentBreathwork() {
    m_cycle.Init(PropertyMode::Value, "Cycle", "seconds", true, 1.0, 60.0);
    m_voice.Init(PropertyMode::Value, "Voice", "%", true, 0.0, 100.0);
    m_breathing.Init(PropertyMode::Value, "Breathing", "%", true, 0.0, 100.0);
    m_heartbeatLevel.Init(PropertyMode::Value, "Heartbeat", "%", true, 0.0, 100.0);
    // Heartbeat level and rate share the name "Heartbeat" and differ only by unit.
    m_heartbeatRate.Init(PropertyMode::Value, "Heartbeat", "BPM", true, 40.0, 90.0);
    SetDefaults();
}

void CSegmentBreathwork::SetDefaults() {
    CSegment::SetDefaults();
    m_pattern = 0;
    m_cycle.SetValue(12.0);
    m_voiceChoice = 0;
    m_voice.SetValue(35.0);
    m_breathing.SetValue(50.0);
    m_heartbeatLevel.SetValue(25.0);
    m_heartbeatRate.SetValue(72.0);
    m_fadeInShape = 1;
    m_fadeInSeconds = 0.0;
    m_fadeOutShape = 1;
    m_fadeOutSeconds = 0.0;
}

// The static_cast requires other to really be a CSegmentBreathwork; a different kind would be
// misread.
void CSegmentBreathwork::CopyFrom(const CSegment& other) {
    CSegment::CopyFrom(other);
    const auto& o = static_cast<const CSegmentBreathwork&>(other);
    m_pattern = o.m_pattern;
    m_cycle.CopyFrom(o.m_cycle);
    m_voice.CopyFrom(o.m_voice);
    m_breathing.CopyFrom(o.m_breathing);
    m_heartbeatLevel.CopyFrom(o.m_heartbeatLevel);
    m_heartbeatRate.CopyFrom(o.m_heartbeatRate);
}

void CSegmentBreathwork::ListKindGraphs(std::vector<CGraphInfo>& list,
                                        const CSmartProperty* property, int& found) {
    // For this kind the prefix is "Breathwork ", and found is passed through to each AddGraph
    // call.
    const char* prefix = KindGraphPrefix(m_kind);
    AddGraph(list, m_cycle, prefix, property, found);
    AddGraph(list, m_voice, prefix, property, found);
    AddGraph(list, m_breathing, prefix, property, found);
    AddGraph(list, m_heartbeatLevel, prefix, property, found);
    AddGraph(list, m_heartbeatRate, prefix, property, found);
}

// The field order is the record layout and is the same when storing and loading: pattern, cycle,
// voice choice, then four properties.
void CSegmentBreathwork::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    ar.Int32(m_pattern);
    m_cycle.Serialize(ar);
    // Storing always writes the voice choice. Files older than version 7010 lack it, so loading
    // them keeps the current value.
    if (ar.IsStoring() || ar.FileVersion() >= 7010)
        ar.Int32(m_voiceChoice);
    m_voice.Serialize(ar);
    m_breathing.Serialize(ar);
    m_heartbeatLevel.Serialize(ar);
    m_heartbeatRate.Serialize(ar);
}

const char* BreathPatternName(int index) {
    static const char* const kNames[CSegmentBreathwork::kPatternCount] = {
        "Pattern 1 : 0 : 1 : 0  In and Out",       "Pattern 2 : 1 : 2 : 1  Short Pauses",
        "Pattern 1 : 0 : 2 : 0  Practice Stage 1", "Pattern 1 : 1 : 2 : 0  Practice Stage 2",
        "Pattern 1 : 2 : 2 : 0  Practice Stage 3", "Pattern 1 : 3 : 2 : 0  Practice Stage 4",
        "Pattern 1 : 4 : 2 : 0  Classic Pranayama", "Pattern 1 : 4 : 2 : 1  Pause at the End",
        "Pattern 1 : 1 : 1 : 0  Triangle Breath",  "Pattern 1 : 1 : 1 : 1  Square Breath"};
    // Any index outside 0..9 returns an empty string rather than reading past the table.
    return index >= 0 && index < CSegmentBreathwork::kPatternCount ? kNames[index] : "";
}

const char* BreathVoiceName(int index) {
    static const char* const kNames[] = {"Male Voice", "Female Voice", "My Voice"};
    // The same guard applies for the three voices; -1 or 3 gives "".
    return index >= 0 && index < 3 ? kNames[index] : "";
}
