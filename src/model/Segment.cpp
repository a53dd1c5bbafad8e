/*
 * Implements the state shared by all segment kinds: defaults, copying, the archive record, file
 * lists and the graph pane's list. Serialize uses calls such as ar.Double for both directions.
 * Loading a file below version 6000 takes a separate layout. ListGraphs orders entries as volume
 * and stereo, then the kind's own, then effects, brainwaves and bilateral.
 */
#include "model/Segment.h"

#include "model/Archive.h"
#include "model/LibraryPaths.h"

CSegment::CSegment() {
    m_volume.Init(PropertyMode::Value, "Volume", "%", true, 0.0, 100.0);
    m_stereo.Init(PropertyMode::Value, "Stereo", "%", true, 0.0, 100.0);
    m_volume.SetValue(50.0);
    m_stereo.SetValue(50.0);
}

// Resets values and media fields only; name, colour, position, fades and note stay as they are.
void CSegment::SetDefaults() {
    m_volume.SetValue(50.0);
    m_stereo.SetValue(50.0);
    m_effects.SetDefaults();
    m_brainwaves.SetDefaults();
    m_bilateral.SetDefaults();
    m_mediaSeconds = 0.0;
    m_trimStartSeconds = 0.0;
    m_trimEndSeconds = 0.0;
}

void CSegment::CopyFrom(const CSegment& other) {
    // Self-copy returns early; m_kind is not copied either, so the target keeps its kind.
    if (this == &other)
        return;
    m_name = other.m_name;
    m_colour = other.m_colour;
    m_start = other.m_start;
    m_end = other.m_end;
    m_fadeInShape = other.m_fadeInShape;
    m_fadeInSeconds = other.m_fadeInSeconds;
    m_fadeOutShape = other.m_fadeOutShape;
    m_fadeOutSeconds = other.m_fadeOutSeconds;
    m_volume.CopyFrom(other.m_volume);
    m_stereo.CopyFrom(other.m_stereo);
    m_effects.CopyFrom(other.m_effects);
    m_brainwaves.CopyFrom(other.m_brainwaves);
    m_bilateral.CopyFrom(other.m_bilateral);
    m_mediaSeconds = other.m_mediaSeconds;
    m_trimStartSeconds = other.m_trimStartSeconds;
    m_trimEndSeconds = other.m_trimEndSeconds;
}

void CSegment::Serialize(CArchive& ar) {
    ar.Double(m_start);
    ar.Double(m_end);
    // These files hold no fade shapes, name or colour. Shapes become 0 and the colour is kept.
    // Fade lengths are read from version 510 on, and before that they are 3 seconds each.
    if (ar.IsLoading() && ar.FileVersion() < 6000) {
        if (ar.FileVersion() >= 510) {
            m_fadeInSeconds = ar.ReadDouble();
            m_fadeOutSeconds = ar.ReadDouble();
        } else {
            m_fadeInSeconds = 3.0;
            m_fadeOutSeconds = 3.0;
        }
        m_fadeInShape = 0;
        m_fadeOutShape = 0;
        ar.ReadString(); // the name of these files is not used
        m_note = ar.ReadString();
    } else {
        ar.Int32(m_fadeInShape);
        ar.Double(m_fadeInSeconds);
        ar.Int32(m_fadeOutShape);
        ar.Double(m_fadeOutSeconds);
        ar.String(m_name);
        ar.String(m_note);
        ar.Byte(m_colour.red);
        ar.Byte(m_colour.green);
        ar.Byte(m_colour.blue);
    }
    m_volume.Serialize(ar);
    m_stereo.Serialize(ar);
    m_effects.Serialize(ar);
    m_brainwaves.Serialize(ar);
    m_bilateral.Serialize(ar);
}

void CSegment::SerializeFiles(CArchive& ar, std::vector<CFileEntry>& files) {
    if (ar.IsStoring()) {
        // A 32-bit count, then per entry the path and a flag byte of 0 or 1.
        ar.WriteInt32(static_cast<int32_t>(files.size()));
        for (CFileEntry& f : files) {
            ar.WriteString(f.path);
            ar.WriteByte(f.inLibrary ? 1 : 0);
        }
        return;
    }
    // Loading replaces the list; any nonzero flag byte counts as in-library.
    uint32_t n = ar.ReadListCount(2);
    files.clear();
    for (uint32_t i = 0; i < n; ++i) {
        CFileEntry f;
        f.path = ar.ReadString();
        f.inLibrary = ar.ReadByte() != 0;
        files.push_back(std::move(f));
    }
}

std::string CSegment::ResolvePath(const CFileEntry& entry) {
    return FromLibraryRelative(entry.path, entry.inLibrary);
}

void CSegment::AddGraph(std::vector<CGraphInfo>& list, CSmartProperty& p,
                        const std::string& prefix, const CSmartProperty* property, int& found) {
    // Properties outside graph mode add nothing and leave `found` unchanged.
    if (p.GetMode() != PropertyMode::Graph)
        return;
    CGraphInfo info;
    info.name = prefix + p.m_name;
    // For volume this gives "Volume (%)"; an empty unit adds no brackets.
    if (!p.m_unit.empty())
        info.name += " (" + p.m_unit + ")";
    info.graph = &p.m_graph;
    info.property = &p;
    info.minimum = p.m_minimum;
    info.maximum = p.m_maximum;
    info.unit = p.m_unit;
    info.precise = p.m_precise;
    info.start = m_start;
    info.end = m_end;
    // `found` is the index in the whole list, counting entries present before this call.
    if (&p == property)
        found = static_cast<int>(list.size());
    list.push_back(std::move(info));
}

int CSegment::ListBaseGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property) {
    int found = -1;
    AddGraph(list, m_volume, "", property, found);
    AddGraph(list, m_stereo, "", property, found);
    return found;
}

int CSegment::ListEffectGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property) {
    int found = -1;
    for (CSmartProperty& p : m_effects.m_effects)
        AddGraph(list, p, "FX ", property, found);
    AddGraph(list, m_brainwaves.m_frequency, "BWE ", property, found);
    AddGraph(list, m_brainwaves.m_strength, "BWE ", property, found);
    AddGraph(list, m_bilateral.m_rate, "Bilateral ", property, found);
    AddGraph(list, m_bilateral.m_strength, "Bilateral ", property, found);
    return found;
}

int CSegment::ListGraphs(std::vector<CGraphInfo>& list, const CSmartProperty* property) {
    int found = ListBaseGraphs(list, property);
    ListKindGraphs(list, property, found);
    int effects = ListEffectGraphs(list, property);
    // A base or kind position wins; otherwise the effect position, which is -1 when `property` was
    // not listed.
    return found >= 0 ? found : effects;
}
