/*
 * Serializes a phrase's slot count, modes, chords, notes and per-slot lists in one fixed order.
 */
#include "music/MusicPhrase.h"

#include "model/Archive.h"
#include "music/RecordLists.h"

void CMusicPhrase::Serialize(CArchive& ar) {
    ar.Int32(m_slotCount);
    ar.Int32(m_melodyMode);
    ar.Int32(m_rhythmMode);
    // kMinEncodedBytes reckons these two record lists at 4 bytes each and the three count lists at
    // 2 when empty.
    music_records::SerializeRecordList(ar, m_chords);
    music_records::SerializeRecordList(ar, m_notes);
    music_records::SerializeCountList(ar, m_slotDegrees);
    music_records::SerializeCountList(ar, m_slotPitches);
    music_records::SerializeCountList(ar, m_slotOnsets);
    if (ar.IsLoading())
        m_chordIndex = 0;
}
