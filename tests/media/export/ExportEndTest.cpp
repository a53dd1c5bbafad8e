// The end-of-export dialog's file actions on real files in a fresh folder; the player and the
// file manager are test doubles that record what they were asked.
#include "media/export/ExportEndController.h"

#include "../../model/TempFolder.h"
#include "../../model/TestSupport.h"
#include "../MediaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace media_test;

namespace {

// Records every path handed to Play and counts Stop calls; Play answers with playable, so a test
// sets playable to false to make playback fail.
class FakePlayer : public IExportEndPlayer {
public:
    bool Play(const std::string& path) override {
        played.push_back(path);
        return playable;
    }
    void Stop() override { ++stops; }
    std::vector<std::string> played;
    int stops = 0;
    bool playable = true;
};

class ExportEndTest : public ::testing::Test {
protected:
    // Writes a real WAV file into the fresh folder before the controller is built, so the
    // controller starts on a file that exists. The hooks send playback to m_player and record each
    // show-in-folder request in m_shownInFolder instead of opening a file manager.
    void SetUp() override {
        WriteWav(m_dir / "Calm Sea.wav", PatternSamples(44100), 2, 44100, 16);
        ExportEndHooks hooks;
        hooks.player = &m_player;
        hooks.showInFolder = [this](const std::string& p) { m_shownInFolder.push_back(p); };
        m_dialog = std::make_unique<ExportEndController>(
            ExportEndSetup{m_dir.Path(), "Calm Sea.wav", "", false, 0}, hooks);
    }
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

    TempFolder m_dir;
    TempFolder m_other;
    RecordingMessageBox m_box;
    FakePlayer m_player;
    std::vector<std::string> m_shownInFolder;
    // Declared last, so it is destroyed first, while m_player, m_shownInFolder and m_box, which
    // its hooks and messages reach, are still alive.
    std::unique_ptr<ExportEndController> m_dialog;
};

// The name stem drops only the last extension, and OpenFolder hands the full file path to the
// hook, not just the folder.
TEST_F(ExportEndTest, StartsIdleWithTheNameWithoutExtension) {
    EXPECT_EQ(m_dialog->NameStem(), "Calm Sea");
    EXPECT_EQ(m_dialog->FilePath(), m_dir / "Calm Sea.wav");
    EXPECT_EQ(m_dialog->StatusText(), "Ready");
    EXPECT_EQ(m_dialog->PlayButtonText(), "Play file");
    EXPECT_TRUE(m_dialog->ControlsEnabled());
    m_dialog->OpenFolder();
    EXPECT_EQ(m_shownInFolder, std::vector<std::string>{m_dir / "Calm Sea.wav"});
}

// The fake player never reports an end, yet one OnPlayTimer call is expected to end playback: the
// button turns to "Play" (not the first "Play file") and Stop is called once.
TEST_F(ExportEndTest, PlayTogglesAndTheTimerStops) {
    m_dialog->TogglePlay();
    EXPECT_EQ(m_player.played, std::vector<std::string>{m_dir / "Calm Sea.wav"});
    EXPECT_EQ(m_dialog->PlayButtonText(), "Stop");
    EXPECT_EQ(m_dialog->PlayTimerMs(), 1000);
    m_dialog->OnPlayTimer();
    EXPECT_EQ(m_dialog->PlayButtonText(), "Play");
    EXPECT_EQ(m_player.stops, 1);

    // With playback refused, the failure goes to a message box captioned "End of Export", and the
    // dialog does not count as playing.
    m_player.playable = false;
    m_dialog->TogglePlay();
    EXPECT_EQ(m_box.LastHeadline(), "Failed to play the file.");
    EXPECT_EQ(m_box.shown.back().caption, "End of Export");
    EXPECT_FALSE(m_dialog->IsPlaying());
}

TEST_F(ExportEndTest, RenameKeepsTheExtensionAndRefusesUnsafeOrTakenNames) {
    // A one-byte Taken.wav makes the stem "Taken" a clash, because the ".wav" extension is added
    // to every new stem.
    std::ofstream(m_dir / "Taken.wav") << "x";
    // Empty, dot-only, parent-relative and slashed names are refused, as are an embedded NUL and a
    // 300-character name below; no refusal may touch the file or Taken.wav.
    for (const char* name : {"", ".", "..", "../Escape", "sub/name", "Taken"})
        EXPECT_FALSE(m_dialog->Rename(name)) << name;
    EXPECT_FALSE(m_dialog->Rename(std::string("a\0b", 3)));
    EXPECT_FALSE(m_dialog->Rename(std::string(300, 'n')));
    EXPECT_EQ(m_dialog->FileName(), "Calm Sea.wav");
    EXPECT_EQ(ReadAll(m_dir / "Taken.wav").size(), 1u);

    const auto bytes = ReadAll(m_dir / "Calm Sea.wav");
    // Renaming to the current stem succeeds without touching the file. "Evening.Calm" then shows
    // that the extension comes from the old name: the result is "Evening.Calm.wav", with the same
    // bytes and no message.
    EXPECT_TRUE(m_dialog->Rename("Calm Sea")); // unchanged: nothing to do
    ASSERT_TRUE(m_dialog->Rename("Evening.Calm"));
    EXPECT_EQ(m_dialog->FileName(), "Evening.Calm.wav");
    EXPECT_FALSE(Exists(m_dir / "Calm Sea.wav"));
    EXPECT_TRUE(ReadAll(m_dir / "Evening.Calm.wav") == bytes);
    EXPECT_TRUE(m_box.shown.empty());
}

TEST_F(ExportEndTest, MoveGoesToTheFolderButNeverOverAFile) {
    const auto bytes = ReadAll(m_dir / "Calm Sea.wav");
    std::filesystem::create_directory(m_other / "busy");
    std::ofstream(m_other / "busy/Calm Sea.wav") << "keep me";
    // A same-named file in the target makes the move fail with an explanatory message; "keep me"
    // (7 bytes) must survive, and the dialog's folder stays unchanged.
    EXPECT_FALSE(m_dialog->MoveToFolder(m_other / "busy"));
    EXPECT_EQ(m_box.LastHeadline(), "Failed to move the sound file.");
    EXPECT_EQ(m_box.shown.back().text,
              "Please check if a file with the same name already exists in the target folder.");
    EXPECT_EQ(ReadAll(m_other / "busy/Calm Sea.wav").size(), 7u);
    EXPECT_EQ(m_dialog->Folder(), m_dir.Path());

    // A folder that does not exist also fails, and the source stays where it was.
    EXPECT_FALSE(m_dialog->MoveToFolder(m_other / "missing"));
    EXPECT_TRUE(Exists(m_dir / "Calm Sea.wav"));

    // A trailing slash is accepted, and Folder() then reports the target without it.
    ASSERT_TRUE(m_dialog->MoveToFolder(m_other.Path() + "/"));
    EXPECT_EQ(m_box.LastHeadline(), "File was moved successfully.");
    EXPECT_EQ(m_dialog->Folder(), m_other.Path());
    EXPECT_FALSE(Exists(m_dir / "Calm Sea.wav"));
    EXPECT_TRUE(ReadAll(m_other / "Calm Sea.wav") == bytes);
}

TEST_F(ExportEndTest, DeleteTellsWhatHappened) {
    // Deleting while playing must stop the player first. A second delete, on a file already gone,
    // reports failure, and closing is still allowed afterwards.
    m_dialog->TogglePlay();
    m_dialog->DeleteAndFinish();
    EXPECT_EQ(m_player.stops, 1); // stops playing first
    EXPECT_FALSE(Exists(m_dir / "Calm Sea.wav"));
    EXPECT_EQ(m_box.LastHeadline(), "Sound file was deleted.");
    m_dialog->DeleteAndFinish();
    EXPECT_EQ(m_box.LastHeadline(), "Failed to delete the sound file.");
    EXPECT_TRUE(m_dialog->RequestClose());
}

} // namespace
