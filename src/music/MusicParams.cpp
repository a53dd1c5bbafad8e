/*
 * Stores or loads the composition parameters in file order, reading the older layout of files
 * before version 6036.
 */
#include "music/MusicParams.h"

#include "model/Archive.h"
#include "music/RecordLists.h"

void CMusicParams::Serialize(CArchive& ar) {
    // Storing always writes the current layout, so only loading an older file takes the other
    // branches.
    const bool currentLayout = ar.IsStoring() || ar.FileVersion() >= 6036;
    m_scale.Serialize(ar);
    ar.Int32(m_beatsPerBar);
    ar.Int32(m_barsPerPhrase);
    ar.Double(m_twoChordProbability);
    ar.Double(m_spare6);
    ar.Double(m_intervalRange);
    ar.Double(m_slotLength);
    ar.Double(m_minNoteLength);
    ar.Double(m_maxNoteLength);
    ar.Int32(m_phraseCount);
    ar.Double(m_themeVariationProbability);
    ar.Int32(m_repetitions);
    ar.Int32(m_phraseMode);
    ar.Double(m_improvisation);
    if (!currentLayout)
        ar.Skip(4);
    ar.Int32(m_variationMode);
    ar.Int32(m_drumLimit);
    ar.Int32(m_spare18);
    music_records::SerializeCountList(ar, m_orchestra);
    ar.Int32(m_performerLimit);
    // An older file holds no pan mode, so loading it leaves m_panMode at the value it already had.
    if (currentLayout)
        ar.Int32(m_panMode);
    ar.Int32(m_spare22);
    ar.Int32(m_drumKit);
    // Only limits above 127 change; smaller ones, negative included, pass unchanged.
    if (ar.IsLoading() && m_performerLimit > kMaxPerformers)
        m_performerLimit = kMaxPerformers;
}
