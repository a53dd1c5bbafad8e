#pragma once
// The "Nature" page: "Change" and "Transition" rows and the list of nature sounds. UI thread
// only.

#include "ui/properties/DlgSegmentFileList.h"

class CSegmentNatureBG;

class CDlgSegmentNatureBG : public CDlgSegmentFileList {
    Q_OBJECT
public:
    explicit CDlgSegmentNatureBG(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;

protected:
    std::vector<CFileEntry>* Files() const override;
    int GetOrder() const override;
    void StoreOrder(int index) override;

private:
    CSegmentNatureBG* Nature() const;

    CUiProperty* m_change;
    CUiProperty* m_transition;
};
