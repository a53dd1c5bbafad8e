// The presets dialog over a preset store in a fresh temporary folder: names are answered by a
// scripted name asker, questions by the recording message box; the list must follow the store.

#include "ui/dialogs/DlgPresets.h"
#include "KitTestSupport.h"
#include "model/PresetsController.h"
#include "model/Segment.h"
#include "model/SegmentPresets.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlList.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

// Each fixture and helper below uses this one kind, so FileExists looks for the same Tone preset
// file that the store writes.
constexpr int32_t kTone = static_cast<int32_t>(SegmentKind::Tone);

class DlgPresetsTest : public ::testing::Test {
protected:
    // Each fixture points the store at a folder inside its own fresh QTemporaryDir, so a test sees
    // only the presets it adds itself. The segment gets the known name "Mine".
    DlgPresetsTest() : m_segment(CreateSegment(kTone)) {
        m_store.SetFolder(m_dir.filePath("My Presets").toStdString());
        m_segment->m_name = "Mine";
    }

    // A dialog whose name questions are answered from `names` (an absent answer cancels).
    std::unique_ptr<CDlgPresets> MakeDialog() {
        auto dialog = std::make_unique<CDlgPresets>(m_controller);
        // Records each prompt and the name it was offered, then takes one entry from names. A
        // nullptr entry or an empty queue returns false, which cancels. Any other entry, ""
        // included, becomes the name and returns true. Example: {"", nullptr} gives "" with true,
        // then false.
        dialog->SetNameAsker([this](const QString& prompt, QString& name) {
            prompts.push_back(prompt);
            initial.push_back(name);
            if (names.empty() || !names.front()) {
                if (!names.empty())
                    names.pop_front();
                return false;
            }
            name = QString::fromUtf8(names.front());
            names.pop_front();
            return true;
        });
        return dialog;
    }
    // Collects the texts the list control shows, in row order, so the tests compare against what
    // the user sees rather than against the store.
    static QStringList Shown(const CUiControlList* list) {
        QStringList items;
        for (int i = 0; i < list->Count(); ++i)
            items << list->Item(i).text;
        return items;
    }
    bool FileExists(const std::string& name) const {
        // Checks the file on disk through the store's own path rule, so adds, renames and removals
        // are confirmed beyond the list.
        return std::filesystem::exists(m_store.FilePath(kTone, name));
    }

    QTemporaryDir m_dir;
    CSegmentPresets m_store;
    std::unique_ptr<CSegment> m_segment;
    // Declared after m_store and m_segment because members are built in declaration order and
    // *m_segment is dereferenced here. Moving this line above them would dereference a null
    // pointer.
    CPresetsController m_controller{m_store, *m_segment};
    RecordingMessageBox m_box;
    std::deque<const char*> names;
    QStringList prompts;
    QStringList initial;
};

TEST_F(DlgPresetsTest, NewAddsAndSelectsRejectsEmptyAndDuplicateNames) {
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tone: Segment Presets"));
    // Five clicks use up the five entries. "Calm" and "Deep" are added, "" is refused as empty,
    // the second "Calm" is refused as a duplicate, and nullptr cancels silently. That leaves two
    // presets and exactly two messages.
    names = {"Calm", "Deep", "", "Calm", nullptr};
    for (int i = 0; i < 5; ++i)
        dialog->Button(QStringLiteral("New"))->Click();
    EXPECT_EQ(prompts, QStringList(5, QStringLiteral("Enter preset name")));
    EXPECT_EQ(Shown(dialog->List()), (QStringList{QStringLiteral("Calm"), QStringLiteral("Deep")}));
    // The preset added last, "Deep" in row 1, ends up selected in both the list and the
    // controller.
    EXPECT_EQ(dialog->List()->Selected(), 1);
    EXPECT_EQ(m_controller.SelectedName(), "Deep");
    EXPECT_TRUE(FileExists("Calm"));
    ASSERT_EQ(m_box.shown.size(), 2u);
    EXPECT_EQ(m_box.shown[0].caption, "Presets");
    EXPECT_EQ(m_box.shown[0].headline, "Preset name cannot be empty.");
    EXPECT_EQ(m_box.shown[1].headline, "Preset name already exists.");
}

TEST_F(DlgPresetsTest, RenameAsksWithTheCurrentNameAndFollowsTheList) {
    ASSERT_TRUE(m_store.Add(kTone, "Calm", *m_segment));
    ASSERT_TRUE(m_store.Add(kTone, "Deep", *m_segment));
    auto dialog = MakeDialog();

    dialog->Button(QStringLiteral("Rename"))->Click(); // nothing selected: no name asked
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(m_box.LastHeadline(), "Please select a preset to rename.");

    dialog->List()->SetSelected(0);
    // The signal is emitted by hand after SetSelected so that the dialog reacts as it would to a
    // user's choice. Every test does this before acting on a selection.
    emit dialog->List()->SelectionChanged(0, dialog->List());
    // The first Rename is offered "Calm" and answers "Deep", a duplicate that leaves everything as
    // it was. The second Rename turns "Calm" into "Quiet".
    names = {"Deep", "Quiet"};
    dialog->Rename();
    EXPECT_EQ(m_box.LastHeadline(), "Preset name already exists.");
    dialog->Rename();
    EXPECT_EQ(prompts, QStringList(2, QStringLiteral("Enter new preset name")));
    // The asker starts from the selected preset's current name, not from an empty field.
    EXPECT_EQ(initial[0], QStringLiteral("Calm"));
    EXPECT_TRUE(Shown(dialog->List()).contains(QStringLiteral("Quiet")));
    EXPECT_FALSE(Shown(dialog->List()).contains(QStringLiteral("Calm")));
    EXPECT_EQ(dialog->List()->Item(dialog->List()->Selected()).text, QStringLiteral("Quiet"));
    EXPECT_TRUE(FileExists("Quiet"));
    EXPECT_FALSE(FileExists("Calm"));
}

TEST_F(DlgPresetsTest, RemoveAsksAndRefreshesTheList) {
    ASSERT_TRUE(m_store.Add(kTone, "Calm", *m_segment));
    ASSERT_TRUE(m_store.Add(kTone, "Deep", *m_segment));
    auto dialog = MakeDialog();
    dialog->List()->SetSelected(1);
    emit dialog->List()->SelectionChanged(1, dialog->List());

    // The queued No answers the confirmation, so both the list row and the file of "Deep" stay.
    m_box.answers = {MB_No};
    dialog->Button(QStringLiteral("Remove"))->Click();
    EXPECT_EQ(m_box.shown.back().headline, "Do you want to remove the selected preset?");
    EXPECT_EQ(dialog->List()->Count(), 2);
    EXPECT_TRUE(FileExists("Deep"));

    m_box.answers = {MB_Yes};
    dialog->Remove();
    EXPECT_EQ(Shown(dialog->List()), QStringList{QStringLiteral("Calm")});
    // After a removal no row is selected, so a further Remove or Rename would need a new choice.
    EXPECT_EQ(dialog->List()->Selected(), -1);
    EXPECT_FALSE(FileExists("Deep"));
}

TEST_F(DlgPresetsTest, UpdateAndApply) {
    ASSERT_TRUE(m_store.Add(kTone, "Calm", *m_segment));
    auto dialog = MakeDialog();
    // With nothing selected, Apply only warns, and the dialog's result stays Rejected.
    dialog->Apply();
    EXPECT_EQ(m_box.LastHeadline(), "Please select a preset.");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    dialog->List()->SetSelected(0);
    emit dialog->List()->SelectionChanged(0, dialog->List());
    m_segment->m_name = "Changed";
    m_box.answers = {MB_Yes};
    // The Yes answer confirms the update, and "Calm" now holds the segment as it is at this
    // moment, named "Changed".
    dialog->Update();
    EXPECT_EQ(m_box.LastHeadline(), "Do you want to update the selected preset?");

    // Applying takes the preset's settings (its name) but keeps the segment's place, and
    // closes the dialog with OK.
    m_segment->m_name = "Other";
    m_segment->m_start = 0.25;
    m_segment->m_end = 0.5;
    dialog->Button(QStringLiteral("Apply"))->Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // "Changed" could only come from the preset as updated above, not from "Mine" when it was
    // added, so Apply read the stored preset.
    EXPECT_EQ(m_segment->m_name, "Changed");
    EXPECT_EQ(m_segment->m_start, 0.25);
    EXPECT_EQ(m_segment->m_end, 0.5);

    // The spy captures the topic argument that the Help button sends.
    QSignalSpy help(dialog.get(), &CDlgPresets::HelpRequested);
    dialog->Button(QStringLiteral("Help"))->Click();
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0][0].toString(), QStringLiteral("SegmentPresets"));
}

} // namespace
