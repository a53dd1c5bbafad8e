#pragma once
// The "Tone" page: "Carrier frequency" and "Overtones" rows and whether the carrier is tuned to
// the music. UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

class CDlgSegmentTone : public CDlgPropertiesBase {
    Q_OBJECT
public:
    explicit CDlgSegmentTone(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;
    CUiControlDroplist* TuneList() const { return m_tune; }

private:
    CUiProperty* m_carrier;
    CUiProperty* m_overtones;
    CUiControlDroplist* m_tune;
};
