#pragma once
// The rules of the segment presets dialog without its drawing: the list of the segment kind's
// presets, the selected entry, and the actions New, Apply, Update, Remove and Rename with their
// messages and questions (caption "Presets"). The dialog asks for names itself and hands them in;
// it only draws the list and the buttons. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

class CSegment;
class CSegmentPresets;
class CVarnuDoc;

class CPresetsController {
public:
    static constexpr const char* kCaption = "Presets";
    static constexpr const char* kHelpTopic = "SegmentPresets";

    /// A controller for the presets of `segment`'s kind. With a document, applying a preset
    /// marks it modified and refits media segments to the session length.
    CPresetsController(CSegmentPresets& store, CSegment& segment, CVarnuDoc* doc = nullptr);

    /// The dialog title: the type name followed by ": Segment Presets".
    std::string Title() const;
    /// The presets listed for the segment's kind.
    const std::vector<std::string>& Names() const;

    /// The selected list entry, -1 for none.
    int GetSelection() const { return m_selection; }
    /// Selects an entry (anything outside the list selects none).
    void SetSelection(int index);
    /// The selected preset's name, empty when none is selected.
    std::string SelectedName() const;

    /// "Enter preset name" was answered with `name`: saves the segment as a new preset and
    /// selects it. Returns whether it was created.
    bool New(const std::string& name);
    /// Loads the selected preset into the segment; true means the dialog closes with OK.
    bool Apply();
    /// Asks, then saves the segment over the selected preset. Returns whether it was updated.
    bool Update();
    /// Asks, then removes the selected preset. Returns whether its file was deleted.
    bool Remove();
    /// Before asking "Enter new preset name": false (with the message) when nothing is selected.
    bool PrepareRename();
    /// Renames the selected preset to `newName`. Returns whether it was renamed.
    bool Rename(const std::string& newName);

private:
    int32_t Kind() const;
    bool CheckSelection(const char* headline) const;

    CSegmentPresets& m_store;
    CSegment& m_segment;
    CVarnuDoc* m_doc;
    int m_selection = -1;
};
