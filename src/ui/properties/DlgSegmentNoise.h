#pragma once
// The "Noise" page: "Smoothness", "Filter level", "Filter frequency" and "Filter sharpness"
// rows, the noise type and whether the filter is tuned to the music. UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

class CDlgSegmentNoise : public CDlgPropertiesBase {
    Q_OBJECT
public:
    explicit CDlgSegmentNoise(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;

private:
    CUiProperty* m_rows[4];
    CUiControlDroplist* m_type;
    CUiControlDroplist* m_tune;
};
