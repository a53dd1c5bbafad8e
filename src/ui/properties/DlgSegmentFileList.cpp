/*
 * Shared base for pages that edit a segment's list of sound files. Subclasses supply the vector
 * through Files and the order through GetOrder and StoreOrder, and call AddListLines after their
 * own rows to build the list, buttons and order droplist. Each button handler edits the vector
 * through a FileListRules helper, refills the list with FillList and calls Modified; adds,
 * removals and order changes also call ListChanged. When Files returns nullptr every handler
 * returns without changes.
 */
#include "ui/properties/DlgSegmentFileList.h"

#include "services/SettingsStore.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlList.h"
#include "ui/properties/FileListRules.h"
#include "ui/properties/PropertiesHost.h"

#include <QFileInfo>

CDlgSegmentFileList::CDlgSegmentFileList(const PropertiesContext& context,
                                         const char* folderSetting, const QStringList& orders,
                                         QWidget* parent)
    : CDlgPropertiesBase(context, parent), m_folderSetting(folderSetting), m_orders(orders) {}

void CDlgSegmentFileList::AddListLines() {
    AddLine({new CUiControlLabel(QStringLiteral("List"), this)}, 22);
    m_list = new CUiControlList(this);
    AddLine({m_list}, 120, true);
    CUiControlButtonText* add = MakeButton(QStringLiteral("Add"));
    CUiControlButtonText* remove = MakeButton(QStringLiteral("Remove"));
    CUiControlButtonText* up = MakeButton(QStringLiteral("Up"));
    CUiControlButtonText* down = MakeButton(QStringLiteral("Down"));
    m_play = MakeButton(QStringLiteral("Play"));
    AddLine({add, remove, up, down, m_play}, 28);
    m_order = AddDroplist(QStringLiteral("List order"), m_orders);
    connect(add, &CUiControlButton::Clicked, this, &CDlgSegmentFileList::AddFiles);
    connect(remove, &CUiControlButton::Clicked, this, &CDlgSegmentFileList::RemoveSelected);
    connect(up, &CUiControlButton::Clicked, this, &CDlgSegmentFileList::MoveUp);
    connect(down, &CUiControlButton::Clicked, this, &CDlgSegmentFileList::MoveDown);
    connect(m_play, &CUiControlButton::Clicked, this, &CDlgSegmentFileList::PlaySelected);
    connect(m_order, &CUiControlDroplist::SelectionChanged, this, &CDlgSegmentFileList::SetOrder);
}

void CDlgSegmentFileList::Refresh() {
    // The current selection index is carried over; FillList drops it when it is past the new end.
    FillList(m_list ? m_list->Selected() : -1);
    if (m_order && Files())
        m_order->SetSelected(GetOrder());
}

void CDlgSegmentFileList::FillList(int selected) {
    if (!m_list)
        return;
    m_list->Clear();
    std::vector<CFileEntry>* files = Files();
    if (!files)
        return;
    for (const CFileEntry& entry : *files)
        m_list->AddItem(QFileInfo(QString::fromStdString(entry.path)).fileName());
    // E.g. with 3 entries a selection of 3 becomes -1.
    m_list->SetSelected(selected < m_list->Count() ? selected : -1);
}

void CDlgSegmentFileList::AddFiles() {
    std::vector<CFileEntry>* files = Files();
    if (!files || !m_context.files)
        return;
    std::string folder;
    // Without a settings store the dialog starts with an empty folder.
    if (m_context.settings)
        m_context.settings->ReadString(m_folderSetting, folder);
    const std::vector<std::string> chosen = m_context.files->OpenFiles(kAddTitle, folder);
    if (chosen.empty())
        return;
    AppendFileEntries(*files, chosen);
    // The folder setting becomes the folder of the first chosen file, so the next add opens there.
    if (m_context.settings)
        m_context.settings->WriteString(
            m_folderSetting,
            QFileInfo(QString::fromStdString(chosen.front())).absolutePath().toStdString());
    FillList(m_list->Selected());
    Modified("Add files");
    ListChanged();
}

void CDlgSegmentFileList::RemoveSelected() {
    std::vector<CFileEntry>* files = Files();
    if (!files || m_list->Selected() < 0)
        return;
    // RemoveFileEntry returns the index to select next, which FillList applies.
    const int selected = RemoveFileEntry(*files, m_list->Selected());
    FillList(selected);
    Modified("Remove file");
    ListChanged();
}

void CDlgSegmentFileList::MoveUp() {
    std::vector<CFileEntry>* files = Files();
    if (!files || m_list->Selected() < 0)
        return;
    // The helper returns the moved entry's new index, so the selection follows the file. Moves
    // skip ListChanged because the length stays the same.
    FillList(MoveFileEntryUp(*files, m_list->Selected()));
    Modified("Move file up");
}

void CDlgSegmentFileList::MoveDown() {
    std::vector<CFileEntry>* files = Files();
    if (!files || m_list->Selected() < 0)
        return;
    FillList(MoveFileEntryDown(*files, m_list->Selected()));
    Modified("Move file down");
}

void CDlgSegmentFileList::PlaySelected() {
    std::vector<CFileEntry>* files = Files();
    const int selected = m_list->Selected();
    // A running preview is stopped first, whatever is selected, so Play also acts as stop.
    if (IsPreviewing()) {
        StopPreview();
        return;
    }
    // The index is checked against the vector too, not just the list.
    if (!files || selected < 0 || selected >= static_cast<int>(files->size()))
        return;
    TogglePreview(CSegment::ResolvePath((*files)[size_t(selected)]), m_play);
}

void CDlgSegmentFileList::SetOrder(int index) {
    // Negative indexes are ignored.
    if (!Files() || index < 0)
        return;
    StoreOrder(index);
    Modified("Play order");
    ListChanged();
}
