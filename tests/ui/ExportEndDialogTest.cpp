// The end-of-export dialog over its controller: a WAV file in a scratch folder, a fake player,
// a CD writer that writes disc images (DiscImageWriter), and the recording message box. The
// dialog's 100 ms poll is called directly; CD writing runs on its real thread and is waited for
// by polling without any timed assertion.

#include "KitTestSupport.h"
#include "MediaUiTestSupport.h"
#include "model/TempFolder.h"

#include "media/cd/DiscImageWriter.h"
#include "ui/kit/UiCommands.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/media/DlgExportEnd.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

struct FakePlayer : IExportEndPlayer {
    // Records the last path asked for and answers with `ok`, so a test can make playing fail.
    bool Play(const std::string& path) override {
        played = path;
        return ok;
    }
    void Stop() override { ++stops; }
    bool ok = true;
    std::string played;
    int stops = 0;
};

class ExportEndDialog : public ::testing::Test {
protected:
    // Writes one second of burst at 44100 Hz as Session.wav. The hooks record the folder-view path
    // and the status text. The drive writes its images into the same temp folder.
    ExportEndDialog() {
        media_ui_test::WriteWav16(folder / "Session.wav", media_ui_test::Burst(44100, 0, 44100),
                                  44100);
        setup.folder = folder.Path();
        setup.fileName = "Session.wav";
        setup.needsConversion = false;
        hooks.player = &player;
        hooks.showInFolder = [this](const std::string& p) { shown = p; };
        hooks.viewStatus = [this](const std::string& t) { viewStatus = t; };
        drive->folder = folder.Path();
        hooks.discWriters = DiscImageWriter::Factory(drive);
    }
    /// Polls as the dialog's timer would until `done` holds (or a generous limit passes).
    template <typename Done> void PollUntil(CDlgExportEnd& dialog, Done done) {
        // This allows up to 20000 polls, each followed by a 1 ms sleep, so at least 20 s. The
        // callers check the final state afterwards instead of timing it.
        for (int i = 0; i < 20000 && !done(); ++i) {
            dialog.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    TempFolder folder;
    RecordingMessageBox messages;
    FakePlayer player;
    ExportEndSetup setup;
    ExportEndHooks hooks;
    // The drive is shared with the writer factory, and its `images` are read after a CD write.
    std::shared_ptr<DiscImageDrive> drive = std::make_shared<DiscImageDrive>();
    std::string shown, viewStatus;
};

TEST_F(ExportEndDialog, ButtonsCallTheControllerAndShowItsTexts) {
    CDlgExportEnd dialog(setup, hooks);
    EXPECT_EQ(dialog.windowTitle(), "End of Export");
    // The name field shows the file name without its extension.
    EXPECT_EQ(dialog.NameEdit()->Text(), "Session");
    EXPECT_EQ(dialog.StatusText(), "Ready");
    EXPECT_EQ(dialog.PlayButton()->Text(), "Play file");
    ASSERT_EQ(dialog.Actions()->Count(), CDlgExportEnd::ActionCount);
    EXPECT_EQ(dialog.Actions()->CommandText(CDlgExportEnd::WriteCd),
              "Write the sound file to an Audio-CD");

    dialog.PlayButton()->Click();
    // The first click plays the file and the button becomes "Stop". The second click stops it, and
    // the label then reads "Play" rather than the initial "Play file".
    EXPECT_EQ(player.played, folder / "Session.wav");
    EXPECT_EQ(dialog.PlayButton()->Text(), "Stop");
    dialog.PlayButton()->Click();
    EXPECT_EQ(dialog.PlayButton()->Text(), "Play");

    dialog.RunAction(CDlgExportEnd::OpenFolder);
    EXPECT_EQ(shown, folder / "Session.wav");

    dialog.RunAction(CDlgExportEnd::ExportVideo); // the session has no video
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].headline, "The session doesn't include a video.");

    player.ok = false;
    dialog.PlayButton()->Click();
    EXPECT_EQ(messages.LastHeadline(), "Failed to play the file.");
}

TEST_F(ExportEndDialog, EnterInTheNameFieldRenamesAndABadNameIsPutBack) {
    CDlgExportEnd dialog(setup, hooks);
    dialog.NameEdit()->SetText("Evening");
    // Commit renames the file on disk. A name containing '/' is refused, the field is put back to
    // "Evening", and the file stays where it was.
    dialog.NameEdit()->Commit();
    EXPECT_TRUE(std::filesystem::exists(folder / "Evening.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Session.wav"));
    EXPECT_EQ(dialog.NameEdit()->Text(), "Evening");

    dialog.NameEdit()->SetText("a/b");
    dialog.NameEdit()->Commit();
    EXPECT_EQ(dialog.NameEdit()->Text(), "Evening");
    EXPECT_TRUE(std::filesystem::exists(folder / "Evening.wav"));
}

TEST_F(ExportEndDialog, MoveDeleteAndFinish) {
    std::filesystem::create_directories(folder / "other");
    CDlgExportEnd dialog(setup, hooks);
    dialog.show();
    // The chooser stands in for a folder dialog. It checks the title, fills in `chosen`, and
    // returns true to accept.
    dialog.SetFolderChooser([this](const std::string& title, std::string& chosen) {
        EXPECT_EQ(title, "Select destination folder");
        chosen = folder / "other";
        return true;
    });
    dialog.MoveButton()->Click();
    EXPECT_EQ(dialog.FolderText().toStdString(), folder / "other");
    EXPECT_EQ(messages.LastHeadline(), "File was moved successfully.");

    dialog.RunAction(CDlgExportEnd::DeleteAndFinish);
    EXPECT_FALSE(std::filesystem::exists(folder / "other/Session.wav"));
    EXPECT_EQ(messages.LastHeadline(), "Sound file was deleted.");
    EXPECT_FALSE(dialog.isVisible());

    // A second dialog on the same setup finishes and closes, even though the file it names was
    // moved away and then deleted.
    CDlgExportEnd second(setup, hooks);
    second.show();
    second.RunAction(CDlgExportEnd::Finish);
    EXPECT_FALSE(second.isVisible());
}

TEST_F(ExportEndDialog, WritingACdDisablesTheDialogUntilItEnds) {
    CDlgExportEnd dialog(setup, hooks);
    dialog.show();
    // No is queued for the question about a second copy that follows the write.
    messages.answers = {MB_No}; // no second copy
    dialog.RunAction(CDlgExportEnd::WriteCd);
    ASSERT_TRUE(dialog.Controller().IsBusy());
    EXPECT_FALSE(dialog.PlayButton()->IsEnabled());
    EXPECT_FALSE(dialog.NameEdit()->IsEnabled());
    // While the controller is busy, reject() leaves the dialog open. After the write it closes the
    // dialog.
    dialog.reject(); // refused while writing
    EXPECT_TRUE(dialog.isVisible());

    PollUntil(dialog, [&] { return !dialog.Controller().IsBusy(); });
    ASSERT_FALSE(dialog.Controller().IsBusy());
    EXPECT_EQ(drive->images.size(), 1u);
    EXPECT_EQ(messages.LastHeadline(), "Audio-CD was burned successfully.");
    EXPECT_EQ(viewStatus, "CD-Burn completed.");
    EXPECT_EQ(dialog.StatusText(), "Ready");
    EXPECT_TRUE(dialog.PlayButton()->IsEnabled());
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

// With conversion needed, WriteCd first prepares a temporary WAV and reports that in the status.
// The temporary file is removed once the disc image is written.
TEST_F(ExportEndDialog, AFileThatNeedsConversionIsPreparedWithProgressFirst) {
    setup.needsConversion = true;
    messages.answers = {MB_No};
    CDlgExportEnd dialog(setup, hooks);
    dialog.show();
    dialog.RunAction(CDlgExportEnd::WriteCd);
    ASSERT_TRUE(dialog.Controller().IsPreparing());
    EXPECT_TRUE(dialog.StatusText().startsWith(
        "Exported sound file format needs conversion. Creating a temporary WAV file..."));
    PollUntil(dialog, [&] { return !dialog.Controller().IsBusy(); });
    EXPECT_EQ(drive->images.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "$$$_varnu_temp_burn.wav"));
}

} // namespace
