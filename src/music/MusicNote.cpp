/*
 * Writes or reads a note's key, length and two spare doubles.
 */
#include "music/MusicNote.h"

#include "model/Archive.h"

void CMusicNote::Serialize(CArchive& ar) {
    ar.Int32(m_key);
    ar.Double(m_length);
    ar.Double(m_spare1);
    ar.Double(m_spare2);
}
