#pragma once
// The "Voice" page: the "Gap" row and the list of voice files. The segment's media length
// follows its files, list order and gap: after every list change, and when a 100 ms check
// finds the gap changed, it is measured again and the session refreshed. UI thread only.

#include "ui/properties/DlgSegmentFileList.h"

class CSegmentSuggestions;

class CDlgSegmentSuggestions : public CDlgSegmentFileList {
    Q_OBJECT
public:
    static constexpr int kGapCheckMs = 100;

    explicit CDlgSegmentSuggestions(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;
    /// The 100 ms check: measures the media again when the gap changed since the last check.
    void CheckGap();

protected:
    std::vector<CFileEntry>* Files() const override;
    int GetOrder() const override;
    void StoreOrder(int index) override;
    void ListChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CSegmentSuggestions* Voice() const;
    void UpdateMedia();

    CUiProperty* m_gap;
    double m_lastGap = 0.0;
    QTimer m_gapTimer;
};
