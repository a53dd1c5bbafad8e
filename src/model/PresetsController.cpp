/*
 * Turns the presets dialog's actions into calls on the CSegmentPresets store for the segment's
 * kind, and reports each refusal or failure as a message with the Presets caption. The selection
 * is an index into the store's name list for that kind. Every use checks it against the list's
 * current size, because store actions change that list.
 */
#include "model/PresetsController.h"

#include "model/MessageBox.h"
#include "model/Segment.h"
#include "model/SegmentPresets.h"
#include "model/VarnuDoc.h"

namespace {
void Warn(const char* headline) {
    ShowMessage(CPresetsController::kCaption, headline, {}, MessageIcon::Exclamation);
}

bool AskYesNo(const char* question) {
    return ShowMessage(CPresetsController::kCaption, question, {}, MessageIcon::Question,
                       MB_Yes | MB_No) == MB_Yes;
}
} // namespace

CPresetsController::CPresetsController(CSegmentPresets& store, CSegment& segment, CVarnuDoc* doc)
    : m_store(store), m_segment(segment), m_doc(doc) {}

int32_t CPresetsController::Kind() const {
    return m_segment.m_kind;
}

std::string CPresetsController::Title() const {
    return std::string(KindName(Kind())) + ": Segment Presets";
}

const std::vector<std::string>& CPresetsController::Names() const {
    return m_store.GetNames(Kind());
}

void CPresetsController::SetSelection(int index) {
    m_selection = (index >= 0 && index < static_cast<int>(Names().size())) ? index : -1;
}

std::string CPresetsController::SelectedName() const {
    return m_selection >= 0 && m_selection < static_cast<int>(Names().size()) ? Names()[m_selection]
                                                                              : std::string();
}

// This is the guard shared by Apply, Update, Remove and both rename steps. When nothing valid is
// selected, it warns with the caller's headline and returns false.
bool CPresetsController::CheckSelection(const char* headline) const {
    if (m_selection >= 0 && m_selection < static_cast<int>(Names().size()))
        return true;
    Warn(headline);
    return false;
}

bool CPresetsController::New(const std::string& name) {
    if (name.empty()) {
        Warn("Preset name cannot be empty.");
        return false;
    }
    // A name already listed for this kind is refused before the store writes anything.
    if (m_store.Find(Kind(), name) >= 0) {
        Warn("Preset name already exists.");
        return false;
    }
    if (!m_store.Add(Kind(), name, m_segment)) {
        Warn("Failed to create the new preset.");
        return false;
    }
    // Looked up after Add rather than assumed, so the selection follows wherever the store put the
    // new name.
    m_selection = m_store.Find(Kind(), name);
    return true;
}

bool CPresetsController::Apply() {
    if (!CheckSelection("Please select a preset."))
        return false;
    // The session length and sample rate reach the store before Load; without a document no
    // context is passed.
    if (m_doc)
        m_store.SetMediaContext(m_doc->m_sessionSeconds, m_doc->GetSampleRate());
    if (!m_store.Load(Kind(), SelectedName(), m_segment)) {
        Warn("Failed to select the preset.");
        return false;
    }
    if (m_doc) {
        // Runs only after a successful load, so a failed load leaves the document unmodified.
        m_doc->m_tracks.FitAllToMedia(m_doc->m_sessionSeconds);
        m_doc->SetModified();
    }
    return true;
}

bool CPresetsController::Update() {
    if (!CheckSelection("Please select a preset to update."))
        return false;
    // The question comes after the selection check, so with nothing selected the user sees only
    // the warning.
    if (!AskYesNo("Do you want to update the selected preset?"))
        return false;
    if (!m_store.Update(Kind(), SelectedName(), m_segment)) {
        Warn("Failed to update the preset or the preset file.");
        return false;
    }
    return true;
}

bool CPresetsController::Remove() {
    if (!CheckSelection("Please select a preset to remove."))
        return false;
    if (!AskYesNo("Do you want to remove the selected preset?"))
        return false;
    bool removed = m_store.Remove(Kind(), SelectedName());
    // The name may have left the list even when its file could not be deleted.
    m_selection = -1;
    if (!removed)
        Warn("Failed to remove the preset or the preset file.");
    return removed;
}

// Checks only the selection; Rename checks it again along with the name.
bool CPresetsController::PrepareRename() {
    return CheckSelection("Please select a preset to rename.");
}

bool CPresetsController::Rename(const std::string& newName) {
    if (!CheckSelection("Please select a preset to rename."))
        return false;
    if (newName.empty()) {
        Warn("Preset name cannot be empty.");
        return false;
    }
    // A new name equal to the current one is found here too and refused as already existing.
    if (m_store.Find(Kind(), newName) >= 0) {
        Warn("Preset name already exists.");
        return false;
    }
    if (!m_store.Rename(Kind(), SelectedName(), newName)) {
        Warn("Failed to rename the preset or the preset file.");
        return false;
    }
    return true;
}
