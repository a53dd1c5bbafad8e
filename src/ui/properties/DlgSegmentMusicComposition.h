#pragma once
// The music page's composition tab: phrase mode, phrase length and the five composition
// properties ("Phrases", "Repetitions", "Improvisation", "Intervals", "Density"). Every change
// asks for a new composition; "Phrases" is disabled for "Progression" and "Random", which use
// one stored phrase only. UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

class CSegmentMusic;

class CDlgSegmentMusicComposition : public CDlgPropertiesBase {
    Q_OBJECT
public:
    static constexpr int kRows = 5;

    explicit CDlgSegmentMusicComposition(const PropertiesContext& context,
                                         QWidget* parent = nullptr);
    void Refresh() override;
    void ChoosePhraseMode(int index);
    void ChoosePhraseLength(int index);

    CUiControlDroplist* PhraseModeList() const { return m_mode; }
    CUiControlDroplist* PhraseLengthList() const { return m_length; }
    CUiProperty* Row(int index) const { return m_rows[index]; }

signals:
    /// A composition setting changed: the music must be composed again.
    void CompositionChanged();

private:
    CSegmentMusic* Music() const;
    void ApplyRules();

    CUiControlDroplist* m_mode;
    CUiControlDroplist* m_length;
    CUiProperty* m_rows[kRows];
};
