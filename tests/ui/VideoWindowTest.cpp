// The video pane and the video audio dialog over two-second test videos that the ffmpeg tool
// makes at the start (a colour test pattern, with and without a sine sound track). The
// extraction runs on its real worker thread and is waited for by polling.

#include "KitTestSupport.h"
#include "MediaUiTestSupport.h"
#include "model/TempFolder.h"

#include "model/Track.h"
#include "model/Tracks.h"
#include "model/VarnuDoc.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/media/DlgSessionVideoAudio.h"
#include "ui/media/DlgVideo.h"
#include "ui/media/PaneVideo.h"

#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class VideoWindow : public ::testing::Test {
protected:
    // Builds both files with the ffmpeg tool and sets s_made only if both runs succeed; the &&
    // skips the second run once the first fails. The first run mixes a 160x120 test pattern at 10
    // frames per second with a 440 Hz sine tone, the second encodes the pattern alone, so only the
    // first file carries an audio stream.
    static void SetUpTestSuite() {
        s_folder = new TempFolder;
        s_withSound = *s_folder / "pattern.mp4";
        s_silent = *s_folder / "silent.mp4";
        s_made = media_ui_test::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=size=160x120:rate=10", "-f", "lavfi", "-i",
                                         "sine=frequency=440", "-t", "2", "-c:v", "mpeg4", "-c:a",
                                         "aac", s_withSound}) &&
                 media_ui_test::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=size=160x120:rate=10", "-t", "2", "-c:v", "mpeg4",
                                         s_silent});
    }
    // Frees the folder object and clears the pointer, so nothing in the suite can reach it after
    // the tests end.
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override {
        // Without the videos every test of the suite reports as skipped rather than failed.
        if (!s_made)
            GTEST_SKIP() << "the ffmpeg tool could not make the test videos";
        // Each test works on a new session of its own document.
        doc.NewSession();
    }

    static TempFolder* s_folder;
    static std::string s_withSound, s_silent;
    static bool s_made;
    RecordingMessageBox messages;
    CVarnuDoc doc;
};
TempFolder* VideoWindow::s_folder = nullptr;
std::string VideoWindow::s_withSound, VideoWindow::s_silent;
bool VideoWindow::s_made = false;

// Samples every third column and row and counts the pixels that are not pure black; a 160x120 crop
// gives at most 54 x 40 = 2160 samples, and an all-black bar gives 0.
int ColouredPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixelColor(x, y) != QColor(Qt::black))
                ++count;
    return count;
}

TEST_F(VideoWindow, ThePaneFollowsItsClockWithTheVideoCentred) {
    double sessionSeconds = 0.0;
    CPaneVideo pane;
    pane.resize(320, 120); // wider than the video: black bars left and right
    // The clock captures sessionSeconds by reference, so assigning the variable moves the time the
    // pane reads.
    pane.SetClock([&] { return sessionSeconds; });
    ASSERT_TRUE(pane.Open(s_silent));
    EXPECT_EQ(pane.OpenResult(), VideoPlayer::kOpened);
    ASSERT_TRUE(pane.WaitForPicture());
    // At 10 frames per second a frame lasts 0.1 seconds, so the 0.11 tolerance admits the
    // neighbouring frame.
    EXPECT_NEAR(pane.ShownSeconds(), 0.0, 0.11);
    sessionSeconds = 1.0;
    pane.ShowTime(sessionSeconds);
    // Decoding happens on the player's thread: the picture arrives after the request.
    ASSERT_TRUE(pane.WaitForPicture());
    EXPECT_NEAR(pane.ShownSeconds(), 1.0, 0.11);

    const QImage image = pane.grab().toImage();
    // The 160-wide picture centred in the 320-wide pane spans x 80 to 240, so the middle crop must
    // be mostly coloured while the outer strips of 70 pixels must contain no colour at all.
    EXPECT_GT(ColouredPixels(image.copy(80, 0, 160, 120)), 1000);
    EXPECT_EQ(ColouredPixels(image.copy(0, 0, 70, 120)), 0);
    EXPECT_EQ(ColouredPixels(image.copy(250, 0, 70, 120)), 0);

    CDlgVideo window;
    // Opening a missing file fails, and the window's picture pane reports why through its open
    // result.
    EXPECT_FALSE(window.Open(*s_folder / "missing.mp4", [] { return 0.0; }));
    EXPECT_EQ(window.Picture()->OpenResult(), VideoPlayer::kCannotOpen);
    EXPECT_TRUE(window.Open(s_withSound, [] { return 0.5; }));
    EXPECT_TRUE(window.Picture()->IsOpen());
}

TEST_F(VideoWindow, AVideoWithoutSoundOffersNoExtraction) {
    // The empty last argument means no refresh callback is given.
    CDlgSessionVideoAudio dialog(doc, s_silent, {});
    EXPECT_EQ(dialog.NoteText(), "Note: The video doesn't contain any embedded audio track.");
    EXPECT_TRUE(dialog.ExtractButton()->isHidden());
}

TEST_F(VideoWindow, ExtractionAddsTheAudioFromVideoTrack) {
    bool refreshed = false;
    CDlgSessionVideoAudio dialog(doc, s_withSound, [&] { refreshed = true; });
    dialog.show();
    const int tracks = doc.m_tracks.GetCount();
    // The extraction runs on a worker thread, so the loop calls Poll about every millisecond until
    // the dialog hides itself, giving up after 30000 rounds.
    dialog.ExtractButton()->Click();
    for (int i = 0; i < 30000 && dialog.isVisible(); ++i) {
        dialog.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(refreshed);
    // The extracted track is appended, so it sits at the index of the old track count.
    ASSERT_EQ(doc.m_tracks.GetCount(), tracks + 1);
    EXPECT_EQ(doc.m_tracks.Get(tracks)->m_name, "Audio from Video");
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
