#pragma once
// The music page's performance tab: the seven live properties ("Harmony", "Melody",
// "Percussions", "Drums", "Ambience", "Performers", "Tempo"), which reach the sound at the next
// render block without a new composition. UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

class CDlgSegmentMusicLive : public CDlgPropertiesBase {
    Q_OBJECT
public:
    static constexpr int kRows = 7;

    explicit CDlgSegmentMusicLive(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;

private:
    CUiProperty* m_rows[kRows];
};
