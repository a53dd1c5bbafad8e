/*
 * Binds the music segment's seven live properties to seven rows. No signals are connected, so
 * edits here do not request a new composition.
 */
#include "ui/properties/DlgSegmentMusicLive.h"

#include "model/SegmentMusic.h"
#include "ui/properties/UiProperty.h"

CDlgSegmentMusicLive::CDlgSegmentMusicLive(const PropertiesContext& context, QWidget* parent)
    : CDlgPropertiesBase(context, parent) {
    for (CUiProperty*& row : m_rows)
        row = AddRow();
}

void CDlgSegmentMusicLive::Refresh() {
    auto* music = dynamic_cast<CSegmentMusic*>(m_segment);
    // All entries stay null when the segment is not music, which unbinds every row.
    CSmartProperty* properties[kRows] = {};
    if (music) {
        CSmartProperty* live[kRows] = {&music->m_harmony, &music->m_melody,   &music->m_percussions,
                                       &music->m_drums,   &music->m_ambience, &music->m_performers,
                                       &music->m_tempo};
        std::copy(live, live + kRows, properties);
    }
    for (int i = 0; i < kRows; ++i)
        m_rows[i]->Bind(properties[i]);
}
