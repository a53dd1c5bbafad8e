/*
 * Binds the music segment's five composition properties to rows and its phrase mode and phrase
 * length to two drop lists. List choices are written into the segment and recorded, and then
 * CompositionChanged is emitted. Refresh rebinds the rows from the current segment. When the
 * segment is not music, it binds them to null and clears both lists with -1. ApplyRules runs after
 * Refresh and after every phrase mode choice, so the first row's enabled state always follows the
 * stored mode.
 */
#include "ui/properties/DlgSegmentMusicComposition.h"

#include "model/SegmentMusic.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/properties/UiProperty.h"

namespace {
// Indexes into the phrase mode list above: 2 is "Progression" and 3 is "Random". ApplyRules
// compares the stored mode with these.
constexpr int kProgression = 2;
constexpr int kRandom = 3;
} // namespace

CDlgSegmentMusicComposition::CDlgSegmentMusicComposition(const PropertiesContext& context,
                                                         QWidget* parent)
    : CDlgPropertiesBase(context, parent),
      m_mode(AddDroplist(QStringLiteral("Phrase mode"),
                         {QStringLiteral("Multi-phrase"), QStringLiteral("Variations on theme"),
                          QStringLiteral("Progression"), QStringLiteral("Random")})),
      m_length(AddDroplist(QStringLiteral("Phrase length"),
                           {QStringLiteral("Shortest (one bar)"), QStringLiteral("Short (2 bars)"),
                            QStringLiteral("Medium (4 bars)"), QStringLiteral("Long (8 bars)"),
                            QStringLiteral("Longest (16 bars)")})) {
    // Each row's Changed signal is forwarded straight to CompositionChanged, so any row edit asks
    // for a new composition.
    for (CUiProperty*& row : m_rows) {
        row = AddRow();
        connect(row, &CUiProperty::Changed, this, &CDlgSegmentMusicComposition::CompositionChanged);
    }
    connect(m_mode, &CUiControlDroplist::SelectionChanged, this,
            &CDlgSegmentMusicComposition::ChoosePhraseMode);
    connect(m_length, &CUiControlDroplist::SelectionChanged, this,
            &CDlgSegmentMusicComposition::ChoosePhraseLength);
}

CSegmentMusic* CDlgSegmentMusicComposition::Music() const {
    return dynamic_cast<CSegmentMusic*>(m_segment);
}

void CDlgSegmentMusicComposition::Refresh() {
    CSegmentMusic* music = Music();
    // Zero-initialised, so that without a music segment every row is bound to null.
    CSmartProperty* properties[kRows] = {};
    if (music) {
        properties[0] = &music->m_phrases;
        properties[1] = &music->m_repetitions;
        properties[2] = &music->m_improvisation;
        properties[3] = &music->m_intervals;
        properties[4] = &music->m_density;
    }
    for (int i = 0; i < kRows; ++i)
        m_rows[i]->Bind(properties[i]);
    // -1 clears the selection when the segment is not music.
    m_mode->SetSelected(music ? music->m_phraseMode : -1);
    m_length->SetSelected(music ? music->m_phraseLength : -1);
    ApplyRules();
}

void CDlgSegmentMusicComposition::ChoosePhraseMode(int index) {
    CSegmentMusic* music = Music();
    // A negative index means no selection and is ignored, so it never reaches the segment.
    if (!music || index < 0)
        return;
    music->m_phraseMode = index;
    // Re-evaluated before the change is reported, so the first row is disabled as soon as
    // Progression or Random is stored.
    ApplyRules();
    Modified("Phrase mode");
    emit CompositionChanged();
}

void CDlgSegmentMusicComposition::ChoosePhraseLength(int index) {
    CSegmentMusic* music = Music();
    if (!music || index < 0)
        return;
    music->m_phraseLength = index;
    Modified("Phrase length");
    emit CompositionChanged();
}

void CDlgSegmentMusicComposition::ApplyRules() {
    CSegmentMusic* music = Music();
    // Example: mode 2 makes onePhrase true and the first row is disabled. Mode 0 enables it. With
    // no music segment the row is disabled as well.
    const bool onePhrase =
        music && (music->m_phraseMode == kProgression || music->m_phraseMode == kRandom);
    m_rows[0]->SetRowEnabled(music && !onePhrase);
}
