#pragma once
// The "Bilateral" page: the segment's bilateral mode, "Rate" and "Strength" rows, "Inverse
// direction" and "Alternate stereo left and right", enabled by the rules of EffectPageRules.
// UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

class CUiControlCheckbox;

class CDlgPropertiesBilateral : public CDlgPropertiesBase {
    Q_OBJECT
public:
    explicit CDlgPropertiesBilateral(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;
    void SetPlaying(bool playing) override;
    void ChooseMode(int index);

    CUiProperty* RateRow() const { return m_rate; }
    CUiProperty* StrengthRow() const { return m_strength; }
    CUiControlDroplist* ModeList() const { return m_mode; }
    CUiControlCheckbox* InverseBox() const { return m_inverse; }
    CUiControlCheckbox* AlternateBox() const { return m_alternate; }

private:
    void ApplyRules();

    CUiControlDroplist* m_mode;
    CUiProperty* m_rate;
    CUiProperty* m_strength;
    CUiControlCheckbox* m_inverse;
    CUiControlCheckbox* m_alternate;
};
