#pragma once
// Common part of the "Voice" and "Nature" pages: the segment's list of sound files with "Add",
// "Remove", "Up", "Down" and "Play", and the "List order" choice. The add dialog starts in the
// page's folder setting, which follows the chosen files. UI thread only.

#include "model/Segment.h"
#include "ui/properties/DlgPropertiesBase.h"

class CUiControlList;

class CDlgSegmentFileList : public CDlgPropertiesBase {
    Q_OBJECT
public:
    static constexpr char kAddTitle[] = "Select sound files";

    bool Stretches() const override { return true; }
    void Refresh() override;

    // The buttons' actions.
    void AddFiles();
    void RemoveSelected();
    void MoveUp();
    void MoveDown();
    void PlaySelected();
    void SetOrder(int index);

    CUiControlList* List() const { return m_list; }
    CUiControlDroplist* OrderList() const { return m_order; }
    CUiControlButtonText* PlayButton() const { return m_play; }

protected:
    CDlgSegmentFileList(const PropertiesContext& context, const char* folderSetting,
                        const QStringList& orders, QWidget* parent);
    /// Adds the file list lines (after the page's own rows).
    void AddListLines();
    /// The segment's files (nullptr without a segment of the page's type).
    virtual std::vector<CFileEntry>* Files() const = 0;
    virtual int GetOrder() const = 0;
    virtual void StoreOrder(int index) = 0;
    /// The list's length may have changed (added, removed, order).
    virtual void ListChanged() {}

private:
    void FillList(int selected);

    const char* m_folderSetting;
    QStringList m_orders;
    CUiControlList* m_list = nullptr;
    CUiControlDroplist* m_order = nullptr;
    CUiControlButtonText* m_play = nullptr;
};
