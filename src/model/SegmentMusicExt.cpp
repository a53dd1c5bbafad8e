/*
 * External audio segment: defaults, copying and its archive record. UpdateMedia derives the media
 * length and default trims from the sound file's duration. Loading calls UpdateMedia, so these
 * values follow the file on disk.
 */
#include "model/SegmentMusicExt.h"

#include "model/Archive.h"
#include "model/MediaLength.h"

void CSegmentMusicExt::SetDefaults() {
    CSegment::SetDefaults();
    m_fadeInShape = 1;
    m_fadeInSeconds = 0.0;
    m_fadeOutShape = 1;
    m_fadeOutSeconds = 0.0;
}

void CSegmentMusicExt::CopyFrom(const CSegment& other) {
    CSegment::CopyFrom(other);
    const auto& o = static_cast<const CSegmentMusicExt&>(other);
    m_path = o.m_path;
    m_loopMode = o.m_loopMode;
    m_script = o.m_script;
}

// An empty path leaves every media field as it is.
void CSegmentMusicExt::UpdateMedia(int sessionSeconds, int sampleRate) {
    if (m_path.empty())
        return;
    double d = GetFileSeconds(m_path);
    // Only "Play once" keeps a media length; looping gives 0, which ComputeAlignment treats as no
    // fixed length.
    m_mediaSeconds = m_loopMode == 0 ? d : 0.0;
    // A trim end of 0 counts as unset, so the trims cover the whole file, for example 0..90 for a
    // 90 s file.
    if (m_trimEndSeconds == 0.0) {
        m_trimStartSeconds = 0.0;
        m_trimEndSeconds = d;
    }
}

void CSegmentMusicExt::Serialize(CArchive& ar) {
    CSegment::Serialize(ar);
    ar.String(m_path);
    // Files before 7003 carry one loop byte instead of trims and mode: any nonzero byte becomes
    // "Simple loop". Their trims are zeroed so UpdateMedia fills them from the file.
    if (ar.IsStoring() || ar.FileVersion() >= 7003) {
        ar.Double(m_trimStartSeconds);
        ar.Double(m_trimEndSeconds);
        ar.Int32(m_loopMode);
    } else {
        m_trimStartSeconds = 0.0;
        m_trimEndSeconds = 0.0;
        m_loopMode = ar.ReadByte() != 0 ? 1 : 0;
    }
    // The script is stored from version 6040 on; older files keep the current value.
    if (ar.IsStoring() || ar.FileVersion() >= 6040)
        ar.String(m_script);
    if (ar.IsLoading())
        UpdateMedia(ar.SessionSeconds(), ar.SampleRate());
}

const char* LoopModeName(int index) {
    static const char* const kNames[] = {"Play once", "Simple loop", "Smooth loop"};
    return index >= 0 && index < 3 ? kNames[index] : "";
}
