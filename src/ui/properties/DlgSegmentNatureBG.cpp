/*
 * Adapts the shared file-list page to a nature segment. Files, GetOrder and StoreOrder expose the
 * segment's file list and random flag to the base class. Refresh binds the Change and Transition
 * rows before the base refreshes the list.
 */
#include "ui/properties/DlgSegmentNatureBG.h"

#include "model/SegmentNatureBG.h"
#include "services/SettingsStore.h"
#include "ui/properties/UiProperty.h"

CDlgSegmentNatureBG::CDlgSegmentNatureBG(const PropertiesContext& context, QWidget* parent)
    : CDlgSegmentFileList(
          context, SettingNames::FolderNature,
          {QStringLiteral("Order list of sounds"), QStringLiteral("Random list of sounds")},
          parent),
      m_change(AddRow()), m_transition(AddRow()) {
    AddListLines();
}

CSegmentNatureBG* CDlgSegmentNatureBG::Nature() const {
    return dynamic_cast<CSegmentNatureBG*>(m_segment);
}

void CDlgSegmentNatureBG::Refresh() {
    CSegmentNatureBG* nature = Nature();
    m_change->Bind(nature ? &nature->m_change : nullptr);
    m_transition->Bind(nature ? &nature->m_transition : nullptr);
    CDlgSegmentFileList::Refresh();
}

std::vector<CFileEntry>* CDlgSegmentNatureBG::Files() const {
    CSegmentNatureBG* nature = Nature();
    return nature ? &nature->m_files : nullptr;
}

int CDlgSegmentNatureBG::GetOrder() const {
    // The order list has two entries, so the flag maps to index 0 (ordered) or 1 (random), and 0
    // without a segment.
    return Nature() && Nature()->m_random ? 1 : 0;
}

void CDlgSegmentNatureBG::StoreOrder(int index) {
    if (Nature())
        Nature()->m_random = index == 1;
}
