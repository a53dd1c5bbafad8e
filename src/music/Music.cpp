#include "music/Music.h"

#include "model/Archive.h"
#include "music/RecordLists.h"

#include <algorithm>

CMusic::CMusic() {
    LinkParams();
}

void CMusic::CopyFrom(const CMusic& other) {
    if (&other == this)
        return;
    m_params.CopyFrom(other.m_params);
    m_performers = other.m_performers;
    m_pattern.CopyFrom(other.m_pattern);
    m_performerCount = other.m_performerCount;
    m_synth = other.m_synth;
    LinkParams();
}

void CMusic::Serialize(CArchive& ar) {
    ar.Int32(m_performerCount);
    m_params.Serialize(ar);
    music_records::SerializeRecordList(ar, m_performers);
    m_pattern.Serialize(ar);
    if (ar.IsLoading()) {
        // The stored count is not trusted: playback indexes the performers by it. Composition
        // appends the drum performers after up to 127 melodic ones, so the cap leaves room for
        // them; a cap of 127 would silence the drums of every saved full orchestra.
        m_performerCount = static_cast<int32_t>(
            std::min<size_t>(m_performers.size(), static_cast<size_t>(kMaxPlayingPerformers)));
        LinkParams();
    }
}

void CMusic::LinkParams() {
    for (CMusicPerformer& performer : m_performers) {
        performer.m_params = &m_params;
        performer.m_basePhrase.m_params = &m_params;
        performer.m_currentPhrase.m_params = &m_params;
    }
    m_pattern.LinkParams(&m_params);
}
