#pragma once
// The music page's orchestra tab (CDlgSegmentMusicOrchestra): the instruments of a category,
// the segment's orchestra list with "Add", "Remove", "Clear" and "Randomize", the drum kit and
// the pan mode. Selecting an instrument previews it while the session is silent. Every change
// asks for a new composition. UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

#include <cstdint>

class CSegmentMusic;
class CUiControlList;

class CDlgSegmentMusicOrchestra : public CDlgPropertiesBase {
    Q_OBJECT
public:
    explicit CDlgSegmentMusicOrchestra(const PropertiesContext& context, QWidget* parent = nullptr);
    bool Stretches() const override { return true; }
    void Refresh() override;

    /// Showing the tab: selects drum kit and pan mode, opens the preview and, only when it
    /// opened, fills the lists.
    void Open();
    /// Closing the tab: releases the preview note and frees the preview.
    void Close();

    void ChooseCategory(int index);
    void AddSelected();
    void RemoveSelected();
    void ClearOrchestra();
    void Randomize();
    void ChooseDrumKit(int index);
    void ChoosePanMode(int index);
    /// An instrument was selected in either list.
    void PreviewInstrument(int32_t id);

    CUiControlDroplist* CategoryList() const { return m_category; }
    CUiControlList* AvailableList() const { return m_available; }
    CUiControlList* OrchestraList() const { return m_orchestra; }
    CUiControlDroplist* DrumKitList() const { return m_drumKit; }
    CUiControlDroplist* PanModeList() const { return m_panMode; }

signals:
    void CompositionChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CSegmentMusic* Music() const;
    std::vector<int32_t>* Orchestra() const;
    void FillAvailable();
    void FillOrchestra(int selected);
    void OrchestraChanged(int selected);

    bool m_open = false;
    bool m_listsFilled = false;
    CUiControlDroplist* m_category;
    CUiControlList* m_available;
    CUiControlList* m_orchestra;
    CUiControlDroplist* m_drumKit;
    CUiControlDroplist* m_panMode;
};
