/*
 * Implements the voice segment: its gap property, its defaults, copying, serialization and the
 * measuring of its media length. Loading reads the base fields, files, order, gap and script, and
 * then calls UpdateMedia, so the length and trims are measured afresh from the files.
 */
#include "model/SegmentSuggestions.h"

#include "model/Archive.h"
#include "model/MediaLength.h"

#include <cmath>

CSegmentSuggestions::CSegmentSuggestions() {
    m_gap.Init(PropertyMode::Value, "Gap", "seconds", true, 0.0, 30.0);
    m_gap.SetValue(8.0);
}

void CSegmentSuggestions::SetDefaults() {
    CSegment::SetDefaults();
    m_gap.SetValue(8.0);
    m_fadeInShape = 1;
    m_fadeInSeconds = 0.0;
    m_fadeOutShape = 1;
    m_fadeOutSeconds = 0.0;
}

void CSegmentSuggestions::CopyFrom(const CSegment& other) {
    CSegment::CopyFrom(other);
    const auto& o = static_cast<const CSegmentSuggestions&>(other);
    m_files = o.m_files;
    m_order = o.m_order;
    m_gap.CopyFrom(o.m_gap);
    m_script = o.m_script;
}

// Only a list played in order gets a media length. Random order, an empty list, or files that all
// measure zero leave it at 0, and the trims are then not touched.
void CSegmentSuggestions::UpdateMedia(int sessionSeconds, int sampleRate) {
    m_mediaSeconds = 0.0;
    if (m_order != 0 || m_files.empty())
        return;
    double total = 0.0;
    for (const CFileEntry& f : m_files)
        total += GetFileSeconds(ResolvePath(f));
    if (total == 0.0)
        return;
    // The gaps are truncated to whole seconds. For example, three files of 10, 12 and 20 s with an
    // 8.4 s gap give trunc(2 × 8.4) + 42 + 0.001 = 58.001 s, and the trims then span that whole
    // length.
    m_mediaSeconds = std::trunc((m_files.size() - 1) * m_gap.m_value) + total + 0.001;
    m_trimStartSeconds = 0.0;
    m_trimEndSeconds = m_mediaSeconds;
}

void CSegmentSuggestions::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    SerializeFiles(ar, m_files);
    ar.Int32(m_order);
    m_gap.Serialize(ar);
    ar.String(m_script);
    if (ar.IsLoading())
        UpdateMedia(ar.SessionSeconds(), ar.SampleRate());
}
