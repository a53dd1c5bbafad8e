/*
 * Serializes a pattern's stored phrases and current phrase; LinkParams points the pattern and
 * every phrase at one parameter set.
 */
#include "music/MusicPattern.h"

#include "model/Archive.h"
#include "music/RecordLists.h"

void CMusicPattern::Serialize(CArchive& ar) {
    music_records::SerializeRecordList(ar, m_phrases);
    m_current.Serialize(ar);
}

void CMusicPattern::LinkParams(CMusicParams* params) {
    m_params = params;
    for (CMusicPhrase& phrase : m_phrases)
        phrase.m_params = params;
    m_current.m_params = params;
}
