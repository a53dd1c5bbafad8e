#pragma once
// The "Effects" page: the segment's six effect amounts, "Enhance" to "High filter". UI thread
// only.

#include "model/EffectsLocal.h"
#include "ui/properties/DlgPropertiesBase.h"

class CDlgPropertiesEffects : public CDlgPropertiesBase {
    Q_OBJECT
public:
    explicit CDlgPropertiesEffects(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;
    CUiProperty* Row(int index) const { return m_rows[index]; }

private:
    CUiProperty* m_rows[CEffectsLocal::kCount];
};
