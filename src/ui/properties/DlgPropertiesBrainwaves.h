#pragma once
// The "Brainwaves" page: the segment's entrainment mode and type, "Frequency" and "Strength"
// rows and "Swap channels", enabled by the rules of EffectPageRules. UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

class CUiControlCheckbox;

class CDlgPropertiesBrainwaves : public CDlgPropertiesBase {
    Q_OBJECT
public:
    explicit CDlgPropertiesBrainwaves(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;
    void SetPlaying(bool playing) override;

    void ChooseMode(int index);
    void ChooseType(int index);
    void SetSwap(bool swap);

    CUiProperty* FrequencyRow() const { return m_frequency; }
    CUiProperty* StrengthRow() const { return m_strength; }
    CUiControlDroplist* ModeList() const { return m_mode; }
    CUiControlDroplist* TypeList() const { return m_type; }
    CUiControlCheckbox* SwapBox() const { return m_swap; }

private:
    void ApplyRules();

    CUiControlDroplist* m_mode;
    CUiControlDroplist* m_type;
    CUiProperty* m_frequency;
    CUiProperty* m_strength;
    CUiControlCheckbox* m_swap;
};
