// The transport: play, pause, resume, stop, restart and the 100 ms refresh, first over a fake
// engine whose answers the test sets (so end of range, overload and mixer errors can be
// arranged), then over the real mixer and SDL's dummy audio driver. The refresh is called by
// hand; the only waiting is for the real mixer to reach the end of a short session.

#include "FrameTestSupport.h"

#include "audio/device/AudioDevice.h"
#include "audio/device/AudioOptions.h"
#include "ui/frame/PaneControlbar.h"
#include "ui/frame/PaneMeterLevels.h"
#include "ui/frame/PaneStatus.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Fixture over the fake engine: one tone segment covers the whole session, and the tests address
// it as track 3, segment 0. The fake engine's position is in seconds; in these tests 30 s gives
// 0.5, so positions are read against a 60-second session.
class Transport : public ::testing::Test {
protected:
    void SetUp() override {
        AddToneSegment(f.doc, 0.0, 1.0);
        // Cleared so that playback tests start unmodified; only commands run later mark the
        // session.
        f.doc.SetModified(false);
    }
    ViewState& State() { return f.view->State(); }

    ViewFixture f;
};

} // namespace

TEST_F(Transport, PlayPauseResumeStop) {
    State().playMarker = 0.25;
    f.view->Execute(ViewCommand::Play);
    EXPECT_TRUE(State().isPlaying);
    EXPECT_FALSE(State().isPaused);
    // The engine is started at the marker, as a fraction of the session.
    EXPECT_EQ(f.engine.lastStart, 0.25);
    EXPECT_TRUE(f.view->IsRefreshTimerActive());
    EXPECT_TRUE(f.view->Editor().IsPlaying());

    // 30 s out of 60 s, so the pause is kept at 0.5.
    f.engine.position = 30.0;
    f.view->Execute(ViewCommand::Pause);
    EXPECT_FALSE(State().isPlaying);
    EXPECT_TRUE(State().isPaused);
    EXPECT_DOUBLE_EQ(State().pausePosition, 0.5);
    EXPECT_FALSE(f.view->IsRefreshTimerActive());
    EXPECT_FALSE(f.engine.running);

    f.view->Execute(ViewCommand::Play); // resumes where it paused
    EXPECT_TRUE(State().isPlaying);
    EXPECT_FALSE(State().isPaused);
    EXPECT_EQ(f.engine.lastStart, 0.5);

    f.view->Execute(ViewCommand::Pause);
    // Stop drops the pause position, so the next Play starts from the marker at 0.25 again.
    f.view->Execute(ViewCommand::Stop); // stop forgets the pause
    EXPECT_FALSE(State().isPaused);
    f.view->Execute(ViewCommand::Play);
    EXPECT_EQ(f.engine.lastStart, 0.25);
    f.view->Execute(ViewCommand::Stop);
    EXPECT_FALSE(State().isPlaying);
    // Three Play commands, three engine starts: the first play, the resume and the play after the
    // stop.
    EXPECT_EQ(f.engine.starts, 3);
}

TEST_F(Transport, PauseOnlyWhilePlayingAndRestartOnlyWhenPlayingOrPaused) {
    // Pause with nothing playing changes nothing, and Restart while stopped starts no engine.
    f.view->Execute(ViewCommand::Pause);
    EXPECT_FALSE(State().isPaused);
    f.view->Execute(ViewCommand::Restart);
    EXPECT_EQ(f.engine.starts, 0);

    State().playMarker = 0.1;
    f.view->Execute(ViewCommand::Play);
    // Restart reads the marker when it runs, so it starts at 0.6, not at 0.1.
    State().playMarker = 0.6; // the ruler moved the marker while playing
    f.view->Execute(ViewCommand::Restart);
    EXPECT_EQ(f.engine.lastStart, 0.6);
    EXPECT_TRUE(State().isPlaying);

    // 12 s out of 60 s, so the pause position is 0.2, and Restart starts there.
    f.engine.position = 12.0;
    f.view->Execute(ViewCommand::Pause);
    f.view->Execute(ViewCommand::Restart); // from the pause position, then no longer paused
    EXPECT_EQ(f.engine.lastStart, 0.2);
    EXPECT_FALSE(State().isPaused);
}

TEST_F(Transport, SelectingASegmentWhilePausedResumes) {
    f.view->Editor().SetSelection(3, 0);
    f.view->Execute(ViewCommand::Play);
    // 6 s gives a pause at 0.1; MarkerToSegment then moves the marker to the segment start at 0.0,
    // but playback resumes from the pause position.
    f.engine.position = 6.0;
    f.view->Execute(ViewCommand::Pause);
    f.view->Execute(ViewCommand::MarkerToSegment);
    EXPECT_TRUE(State().isPlaying);
    EXPECT_EQ(f.engine.lastStart, 0.1);
    EXPECT_EQ(State().playMarker, 0.0);
}

TEST_F(Transport, EngineThatRefusesLeavesTheTransportStopped) {
    f.engine.refuse = true;
    f.view->Execute(ViewCommand::Play);
    EXPECT_FALSE(State().isPlaying);
    EXPECT_FALSE(f.view->IsRefreshTimerActive());
}

TEST_F(Transport, RefreshStopsAtTheEndOfTheVisibleRangeAndOfTheMixer) {
    // The zoom is expected to leave [0.25, 0.75] of the session visible.
    f.view->Execute(ViewCommand::ZoomIn); // visible [0.25, 0.75]
    State().playMarker = 0.3;
    f.view->Execute(ViewCommand::Play);
    f.engine.position = 40.0; // 0.667: inside
    f.view->OnRefreshTick();
    EXPECT_TRUE(State().isPlaying);
    EXPECT_EQ(f.view->Controlbar()->Status()->CurrentText().main, "00:00:40");
    EXPECT_DOUBLE_EQ(f.view->Controlbar()->LevelMeter()->Load(), 0.1);

    // 45.5 out of 60 is about 0.758, past the right edge at 0.75, so this refresh stops playback
    // and resets the meter.
    f.engine.position = 45.5; // 0.758: past the right edge
    f.view->OnRefreshTick();
    EXPECT_FALSE(State().isPlaying);
    EXPECT_FALSE(f.view->IsRefreshTimerActive());
    EXPECT_EQ(f.view->Controlbar()->LevelMeter()->Load(), 0.0);

    f.view->Execute(ViewCommand::Play);
    f.engine.position = 20.0;
    // A mixer that stops on its own ends playback quietly, with no message.
    f.engine.running = false; // the mixer has finished
    f.view->OnRefreshTick();
    EXPECT_FALSE(State().isPlaying);
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST_F(Transport, OverloadStopsAndWarns) {
    f.view->Execute(ViewCommand::Play);
    f.engine.position = 1.0;
    // A load of 1.0 is shown as 100% in the headline of the overload warning.
    f.engine.load = 1.0;
    f.view->OnRefreshTick();
    EXPECT_FALSE(State().isPlaying);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    const MessageRequest& m = f.messages.shown[0];
    EXPECT_EQ(m.caption, "Playback Overload");
    EXPECT_EQ(m.headline, "Playback load 100%.");
    EXPECT_EQ(m.text, "The session is too complex for your computer to play it in real-time.\n\n"
                      "For better playback performance, please select a lower quality setting "
                      "(sample rate) in the Options window from the top toolbar.");
    EXPECT_EQ(m.icon, MessageIcon::Exclamation);
}

TEST_F(Transport, MixerErrorStopsAndShowsTheText) {
    f.view->Execute(ViewCommand::Play);
    // The engine's failure text becomes the headline of the mixer message.
    f.engine.failure = "Failed to open the sound file.";
    f.view->OnRefreshTick();
    EXPECT_FALSE(State().isPlaying);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].caption, "Audio Mixer");
    EXPECT_EQ(f.messages.shown[0].headline, "Failed to open the sound file.");
}

TEST_F(Transport, ZoomScrollAndNewStopPlayback) {
    const ViewCommand stoppers[] = {ViewCommand::ZoomIn, ViewCommand::ZoomFull,
                                    ViewCommand::ScrollTime, ViewCommand::NewSession};
    for (ViewCommand command : stoppers) {
        f.view->Execute(ViewCommand::Play);
        ASSERT_TRUE(State().isPlaying);
        f.messages.answers = {MB_No}; // the zooms left the session modified: do not save
        // Each command gets argument 1; NewSession additionally takes the queued No at the save
        // prompt.
        f.view->Execute(command, 1);
        EXPECT_FALSE(State().isPlaying) << static_cast<int>(command);
        if (command != ViewCommand::NewSession)
            continue;
        // The new session no longer has the fixture's segment on track 3.
        EXPECT_EQ(f.doc.m_tracks.Get(3)->m_segments.GetCount(), 0);
    }
}

TEST(TransportWithDevice, PlaysPausesAndEndsWithTheMixer) {
    AudioDevice device;
    AudioOptions options;
    options.qualityType = 1; // 22050 Hz keeps the dummy device light
    ASSERT_TRUE(device.InitAudioSystem(options)) << device.LastErrorText();
    CPlaybackEngine engine(device);
    RecordingMessageBox messages;
    CVarnuDoc doc;
    CSegmentPresets presets;
    // The view runs over the real playback engine, which drives the device opened above.
    CVarnuView view(doc, presets, engine, nullptr);
    view.resize(1600, 1000);
    view.Settings().WriteString("MsgHelp", "1");
    view.FinishStartup();
    // Set after startup; a 10-second session means resuming at 0.97 leaves about 0.3 s to play.
    doc.m_sessionSeconds = 10;
    AddToneSegment(doc, 0.0, 1.0);

    view.State().playMarker = 0.5;
    view.Execute(ViewCommand::Play);
    ASSERT_TRUE(view.State().isPlaying)
        << (messages.shown.empty() ? "" : messages.shown[0].headline);
    EXPECT_TRUE(engine.IsRunning());

    view.Execute(ViewCommand::Pause);
    EXPECT_TRUE(view.State().isPaused);
    // The real mixer has moved on since the start at 0.5, so the pause lands at 0.5 or later.
    EXPECT_GE(view.State().pausePosition, 0.5);
    EXPECT_FALSE(engine.IsRunning());

    // Resume near the end; the mixer ends with the session and the next refresh stops.
    view.State().pausePosition = 0.97;
    view.Execute(ViewCommand::Play);
    ASSERT_TRUE(view.State().isPlaying);
    // The 30-second limit ends the wait even if the mixer never stops; the loop checks the engine
    // every 20 ms.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engine.IsRunning() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(engine.IsRunning());
    // The refresh is called by hand and notices that the mixer has ended.
    view.OnRefreshTick();
    EXPECT_FALSE(view.State().isPlaying);

    view.Execute(ViewCommand::Play);
    view.Execute(ViewCommand::Stop);
    EXPECT_FALSE(view.State().isPlaying);
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_TRUE(messages.shown.empty());
}
