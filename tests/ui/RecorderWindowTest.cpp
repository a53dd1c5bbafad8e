// The recorder windows without a sound card: the script recorder runs on a clock the test moves
// 50 ms per timer tick and its countdown is answered by the test; files are written to a
// scratch folder. The end-of-recording dialog works on a fresh session with a tone segment.

#include "KitTestSupport.h"
#include "MediaUiTestSupport.h"
#include "model/TempFolder.h"

#include "audio/device/AudioDevice.h"
#include "media/recorder/RecorderEnd.h"
#include "model/Segment.h"
#include "model/SegmentPresets.h"
#include "model/SessionEditor.h"
#include "model/VarnuDoc.h"
#include "ui/kit/UiCommands.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiControlList.h"
#include "ui/kit/UiStyle.h"
#include "ui/media/DlgCountdown.h"
#include "ui/media/DlgRecordBreathwork.h"
#include "ui/media/DlgRecorder.h"
#include "ui/media/DlgRecorderEnd.h"
#include "ui/media/RecorderScriptView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Make builds a recorder over a script of length 'a' characters. Each hook appends a word to
// calls, the countdown is answered from countdownRuns, and time is read from now, which only Ticks
// advances.
class RecorderWindow : public ::testing::Test {
protected:
    std::unique_ptr<CDlgRecorder> Make(int length) {
        RecorderScriptSetup setup;
        setup.script = std::string(static_cast<std::size_t>(length), 'a');
        // The script link points at segmentText, so the test can see the script written back when
        // a recording ends.
        setup.scriptLink = &segmentText;
        setup.sessionName = "Calm";
        setup.recordingFolder = folder.Path();
        RecorderWindowHooks hooks;
        hooks.countdown = [this] { return countdownRuns; };
        hooks.playSession = [this] { calls += "play "; };
        hooks.pauseSession = [this] { calls += "pause "; };
        hooks.resumeSession = [this] { calls += "resume "; };
        hooks.stopSession = [this] { calls += "stop "; };
        hooks.showEndDialog = [this](const std::string& f, const std::string& n) {
            calls += "end ";
            // The folder and file name are joined so the test can check that the written file
            // exists.
            endPath = f + "/" + n;
        };
        options.exportFormatType = kFormatWav;
        return std::make_unique<CDlgRecorder>(output, options, setup, hooks,
                                              [this] { return now; });
    }
    // Each tick moves the clock 50 ms before calling OnTimer, so 40 ticks are 2 s and 100 ticks
    // are 5 s.
    void Ticks(CDlgRecorder& recorder, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            now += 50ms;
            recorder.OnTimer();
        }
    }

    TempFolder folder;
    RecordingMessageBox messages;
    AudioDevice output;
    AudioOptions options;
    std::chrono::steady_clock::time_point now{};
    bool countdownRuns = true;
    std::string calls, endPath;
    std::string segmentText = "old";
};

TEST_F(RecorderWindow, TheTeleprompterScrollsAtEverySpeed) {
    // 40 ticks are two seconds; a 400-character script is highlighted from
    // trunc(2 s / (400 / speed) × 400) on. At 14 characters per second that product is just
    // below 28 in double arithmetic, so the highlight starts at 27.
    const struct {
        int speed;
        int start;
    } cases[] = {{0, 0}, {1, 8}, {2, 12}, {3, 16}, {4, 20}, {5, 24}, {6, 27}, {7, 32}};
    for (const auto& c : cases) {
        auto recorder = Make(400);
        recorder->SetSpeedIndex(c.speed);
        // Record first runs the countdown hook, which answers true here.
        recorder->Execute(CDlgRecorder::Record);
        ASSERT_TRUE(recorder->Script().IsRecording());
        Ticks(*recorder, 40);
        CRecorderScriptView* view = recorder->ScriptView();
        EXPECT_EQ(view->HighlightStart(), c.start) << "speed " << c.speed;
        EXPECT_EQ(view->HighlightEnd(), c.start + 22) << "speed " << c.speed;
        EXPECT_EQ(recorder->ElapsedText(), "00:00:02");
        EXPECT_EQ(recorder->StatusText(), "Recording");
        recorder->Execute(CDlgRecorder::Stop);
    }
}

// At speed 4, which gives 10 characters a second by the table above, 100 characters take 10 s. The
// 5 s before the pause leave the window open. Another 5 s after resuming reach the end, and the
// recorder closes by itself with result 1.
TEST_F(RecorderWindow, AHundredCharactersAtModerateSpeedStopByThemselves) {
    auto recorder = Make(100);
    recorder->SetSpeedIndex(4);
    // Toggling the session calls the play hook; Pause and the second Record add pause and resume,
    // and the end of the script adds stop and end.
    recorder->Execute(CDlgRecorder::SessionToggle);
    recorder->Execute(CDlgRecorder::Record);
    // One captured block, as the recording device would deliver it: the file holds sound.
    std::vector<float> block(2 * 441, 0.1f);
    // Capture takes a byte count: 882 floats × 4 bytes = 3528.
    recorder->Session().Capture(block.data(), static_cast<std::uint32_t>(block.size() * 4));
    Ticks(*recorder, 100);
    EXPECT_FALSE(recorder->IsClosed());
    recorder->Execute(CDlgRecorder::Pause);
    EXPECT_EQ(recorder->StatusText(), "Paused");
    EXPECT_TRUE(recorder->Button(CDlgRecorder::Record)->IsEnabled());
    EXPECT_FALSE(recorder->Button(CDlgRecorder::Pause)->IsEnabled());
    recorder->Execute(CDlgRecorder::Record);
    Ticks(*recorder, 100);
    EXPECT_TRUE(recorder->IsClosed());
    EXPECT_EQ(recorder->result(), 1);
    EXPECT_EQ(calls, "play pause resume stop end ");
    EXPECT_TRUE(std::filesystem::exists(endPath));
    // The whole script has been written back through the script link.
    EXPECT_EQ(segmentText, std::string(100, 'a'));
}

// A refused countdown starts no recording, leaves the status at Ready and writes nothing to the
// folder.
TEST_F(RecorderWindow, ACancelledCountdownLeavesTheRecorderAsItWas) {
    auto recorder = Make(50);
    countdownRuns = false;
    recorder->Execute(CDlgRecorder::Record);
    EXPECT_FALSE(recorder->Script().IsRecording());
    EXPECT_EQ(recorder->StatusText(), "Ready");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // Closing the window without a recording offers no file.
    recorder->reject();
    EXPECT_TRUE(recorder->IsClosed());
    EXPECT_EQ(calls, "");
}

TEST_F(RecorderWindow, ScriptEditsFontsAndScrollingToggleReachTheRecorder) {
    auto recorder = Make(10);
    recorder->ScriptView()->setPlainText("Relax now");
    EXPECT_EQ(recorder->Script().Script(), "Relax now");
    recorder->SetFontIndex(4);
    // Font index 4 gives the point size of CUiStyle::Font(20).
    EXPECT_EQ(recorder->ScriptView()->font().pointSizeF(), CUiStyle::Font(20).pointSizeF());
    recorder->Execute(CDlgRecorder::ScrollingToggle);
    EXPECT_EQ(recorder->Button(CDlgRecorder::ScrollingToggle)->Text(), "Resume scrolling");
}

// After two ticks the count reads 1, and the third tick finishes with kFinished; reject instead
// gives kCancelled.
TEST(CountdownDialog, RunsOutAfterThreeTicksOrCancelsOnEsc) {
    CDlgCountdown countdown;
    countdown.Tick();
    countdown.Tick();
    EXPECT_EQ(countdown.Count(), 1);
    countdown.Tick();
    EXPECT_EQ(countdown.result(), RecorderCountdown::kFinished);

    CDlgCountdown cancelled;
    cancelled.reject();
    EXPECT_EQ(cancelled.result(), RecorderCountdown::kCancelled);
}

// Keeps the last path played and whether playback is running, so a test can see the dialog stop
// the file.
struct FakePlayer : IExportEndPlayer {
    bool Play(const std::string& path) override {
        played = path;
        playing = true;
        return true;
    }
    void Stop() override { playing = false; }
    std::string played;
    bool playing = false;
};

class RecorderEndDialog : public ::testing::Test {
protected:
    // Each test gets a fresh session and a small take.wav in the scratch folder; the player and
    // editor hooks let the test see what the dialog plays and opens.
    RecorderEndDialog() {
        doc.NewSession();
        std::ofstream(folder / "take.wav") << "take";
        hooks.player = &player;
        hooks.openEditor = [this](const std::string& p) { edited = p; };
    }
    TempFolder folder;
    RecordingMessageBox messages;
    CVarnuDoc doc;
    CSegmentPresets presets{folder / "My Presets"};
    CSessionEditor editor{doc, presets};
    FakePlayer player;
    RecorderEndHooks hooks;
    std::string edited;
};

// The commands keep the dialog open until DeleteAndFinish, which removes the file, hides the
// dialog and reports the deletion. AddToSegment with nothing selected shows exactly one message
// and the dialog stays visible.
TEST_F(RecorderEndDialog, ListsTheCommandsAndKeepsOpenWhenAddingIsRefused) {
    CDlgRecorderEnd dialog(editor, folder.Path(), "take.wav", hooks);
    dialog.show();
    ASSERT_EQ(dialog.Commands()->Count(), RecorderEnd::kCommandCount);
    EXPECT_EQ(dialog.Commands()->CommandText(1), "Add the recorded file to the selected segment");

    dialog.TogglePlay();
    EXPECT_EQ(dialog.PlayButtonText(), "Stop");
    dialog.RunCommand(RecorderEnd::Edit); // stops the file first, then edits; stays open
    EXPECT_FALSE(player.playing);
    EXPECT_EQ(dialog.PlayButtonText(), "Play");
    EXPECT_EQ(edited, folder / "take.wav");

    dialog.RunCommand(RecorderEnd::AddToSegment); // nothing selected
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].headline,
              "No voice or external audio segment is currently selected.");
    EXPECT_TRUE(dialog.isVisible());

    dialog.RunCommand(RecorderEnd::DeleteAndFinish);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(std::filesystem::exists(folder / "take.wav"));
    EXPECT_EQ(messages.LastHeadline(), "Recorded file was deleted.");
}

// The folder hook checks the title it is given and fills in the destination; the dialog then moves
// the file there and shows the new folder.
TEST_F(RecorderEndDialog, MoveToFolderAsksForTheFolderAndShowsTheNewOne) {
    std::filesystem::create_directories(folder / "moved");
    hooks.chooseFolder = [this](const std::string& title, std::string& chosen) {
        EXPECT_EQ(title, "Select destination folder");
        chosen = folder / "moved";
        return true;
    };
    CDlgRecorderEnd dialog(editor, folder.Path(), "take.wav", hooks);
    dialog.MoveToFolder();
    EXPECT_EQ(dialog.FolderText().toStdString(), folder / "moved");
    EXPECT_TRUE(std::filesystem::exists(folder / "moved/take.wav"));
    EXPECT_EQ(messages.LastHeadline(), "The file was moved successfully.");
}

// Built with default options and no opened device, so ToggleRecord starts nothing. Cue 0 reads
// "In" with 0.6 s recommended, and cue 5 has 2.5 s.
TEST(BreathworkWindow, ShowsTheCueTextsAndRecommendedLengths) {
    RecordingMessageBox messages;
    AudioDevice output;
    CDlgRecordBreathwork dialog(output, AudioOptions{}, {});
    ASSERT_EQ(dialog.CueList()->Count(), RecorderBreathwork::kCueCount);
    EXPECT_EQ(dialog.CueText(), "In");
    EXPECT_EQ(dialog.RecommendedText(), "Recommended:   0.6 seconds");
    dialog.SelectCue(5);
    EXPECT_EQ(dialog.CueText(), "Take in a deep and slow breath");
    EXPECT_EQ(dialog.RecommendedText(), "Recommended:   2.5 seconds");
    EXPECT_EQ(dialog.RecordButtonText(), "Record");
    // Without an opened device recording is not offered.
    dialog.ToggleRecord();
    EXPECT_FALSE(dialog.Recorder().IsRecording());
}

} // namespace
