/*
 * Serializes a performer's stored fields in file order, giving files before version 7000 a fixed
 * default register.
 */
#include "music/MusicPerformer.h"

#include "model/Archive.h"
#include "music/RecordLists.h"

void CMusicPerformer::Serialize(CArchive& ar) {
    ar.Int32(m_instrument);
    ar.Flag(m_drum);
    ar.Int32(m_melodyStyle);
    ar.Int32(m_rhythmStyle);
    ar.Int32(m_centreKey);
    // Storing always writes the register, so any file saved here reads back through this branch.
    if (ar.IsStoring() || ar.FileVersion() >= 7000) {
        ar.Int32(m_lowestKey);
        ar.Int32(m_highestKey);
    } else {
        m_lowestKey = kOldLowestKey;
        m_highestKey = kOldHighestKey;
    }
    ar.Int32(m_motifLength);
    ar.Int32(m_shortestNote);
    ar.Int32(m_longestNote);
    ar.Int32(m_channel);
    m_basePhrase.Serialize(ar);
    m_currentPhrase.Serialize(ar);
    music_records::SerializeRecordList(ar, m_notes);
    ar.Double(m_baseDynamic);
    ar.Double(m_spare);
    ar.Double(m_dynamicLevel);
    // Loading resets the note position to -1, the value a new performer has.
    if (ar.IsLoading())
        m_noteIndex = -1;
}
