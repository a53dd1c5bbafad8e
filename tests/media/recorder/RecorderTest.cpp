// The recorder without a sound card: the capture procedure is called by the test with blocks it
// makes itself, the script recorder runs on a clock the test moves, and the files written are
// read back with libsndfile. Tests that need a device use SDL's "dummy" driver, which captures
// silence at real-time pace (the CTest environment sets SDL_AUDIODRIVER=dummy).

#include "../../model/TempFolder.h"
#include "../../model/TestSupport.h"
#include "../../support/AllocationCounter.h"
#include "../SoundFileFixture.h"

#include "audio/device/AudioDevice.h"
#include "media/recorder/RecorderBreathwork.h"
#include "media/recorder/RecorderCountdown.h"
#include "media/recorder/RecorderEnd.h"
#include "media/recorder/RecorderScript.h"
#include "media/recorder/RecorderSession.h"
#include "model/LibraryPaths.h"
#include "model/SegmentPresets.h"
#include "model/SegmentSuggestions.h"
#include "model/SessionEditor.h"
#include "model/VarnuDoc.h"

#include <gtest/gtest.h>

#include <cstring>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;
constexpr std::uint32_t kBlock = 441; // 10 ms at 44100 Hz

// Only the format and channel mode are set; every other option keeps its default.
AudioOptions WavOptions(int channelsType = 0) {
    AudioOptions options;
    options.exportFormatType = kFormatWav;
    options.recordingChannelsType = channelsType;
    return options;
}

/// A block of `frames` frames whose left and right samples are `left` and `right`.
std::vector<float> Block(float left, float right, std::uint32_t frames = kBlock) {
    std::vector<float> block;
    for (std::uint32_t f = 0; f < frames; ++f) {
        block.push_back(left);
        block.push_back(right);
    }
    return block;
}

// Capture takes a byte count, which is the number of floats times 4: a kBlock stereo block of 882
// floats is 3528 bytes. Feed returns what Capture returns, which the tests expect to be false once
// a write has failed.
bool Feed(RecorderSession& session, std::vector<float> block) {
    return session.Capture(block.data(), static_cast<std::uint32_t>(block.size() * 4));
}

class RecorderTest : public ::testing::Test {
protected:
    // m_session is built from m_output, so m_output is declared first: it is built before
    // m_session and destroyed after it. It is only opened where a test calls Init.
    TempFolder m_temp;
    RecordingMessageBox m_box;
    AudioDevice m_output;
    RecorderSession m_session{m_output};
};

/// Records what the script recorder asks of its windows.
struct Host : IRecorderScriptHost {
    // Each call appends its word and a space, so a test checks the whole order of calls as one
    // string.
    void PlaySession() override { calls += "play "; }
    void PauseSession() override { calls += "pause "; }
    void ResumeSession() override { calls += "resume "; }
    void StopSession() override { calls += "stop "; }
    void ShowEndDialog(const std::string& f, const std::string& n) override {
        folder = f;
        name = n;
        calls += "end-dialog ";
    }
    // Stays 0 until the recorder closes; the tests expect 1 on each close.
    void CloseRecorder(int r) override { result = r; }
    std::string calls;
    std::string folder, name;
    int result = 0;
};

class ScriptRecorderTest : public RecorderTest {
protected:
    /// A recorder on the test's clock with a script of `length` characters.
    std::unique_ptr<RecorderScript> Make(int length, const AudioOptions& options = WavOptions()) {
        // The session is configured before the recorder is built. scriptLink points at
        // m_segmentText so a test can see whether the script is written back. The clock returns
        // m_now, so time only moves inside Run.
        m_session.Configure(options);
        RecorderScriptSetup setup;
        setup.script = std::string(static_cast<std::size_t>(length), 'a');
        setup.scriptLink = &m_segmentText;
        setup.sessionName = "Calm";
        setup.recordingFolder = m_temp.Path();
        return std::make_unique<RecorderScript>(m_session, m_host, setup, [this] { return m_now; });
    }
    /// Runs the 50 ms timer for `seconds`.
    void Run(RecorderScript& recorder, double seconds) {
        // Twenty ticks per second, each moving the clock 50 ms before OnTimer: 4.9 s rounds to 98
        // ticks and 0.1 s to 2. The loop stops as soon as the recorder closes itself.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 20)) && !recorder.IsClosed();
             ++i) {
            m_now += 50ms;
            recorder.OnTimer();
        }
    }
    // Starts at the clock's epoch; only Run moves it.
    std::chrono::steady_clock::time_point m_now{};
    Host m_host;
    std::string m_segmentText = "old text";
};

} // namespace

// Each case starts from frames (0.1, -0.4). Mode 0 keeps them, mode 1 copies the left side to
// both, mode 2 copies the right, and mode 7 is expected to act like mode 2.
TEST(RecorderChannelsTest, ModesCopyOneSideToTheOther) {
    const struct {
        int mode;
        float left, right;
    } cases[] = {{0, 0.1f, -0.4f}, {1, 0.1f, 0.1f}, {2, -0.4f, -0.4f}, {7, -0.4f, -0.4f}};
    for (const auto& c : cases) {
        std::vector<float> frames = Block(0.1f, -0.4f, 3);
        RecorderSession::ApplyChannelMode(c.mode, frames.data(), 3);
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(frames[2 * f], c.left) << c.mode;
            EXPECT_EQ(frames[2 * f + 1], c.right) << c.mode;
        }
    }
}

TEST_F(RecorderTest, TheFileHoldsWhatWasCapturedWhileRecordingAndNotPaused) {
    // For each mode, 10 recorded blocks, 5 fed while paused and 10 after resuming must give 20 ×
    // 441 = 8820 frames. Blocks fed before OpenFile or after Close still return true but are not
    // written.
    for (int mode : {0, 1, 2}) {
        m_session.Configure(WavOptions(mode));
        EXPECT_TRUE(Feed(m_session, Block(0.9f, 0.9f))); // before the file: not written
        const std::string path = m_temp / ("take" + std::to_string(mode) + ".wav");
        ASSERT_TRUE(m_session.OpenFile(path));
        EXPECT_TRUE(m_session.IsRecording());
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(Feed(m_session, Block(0.25f, -0.5f)));
        m_session.Pause();
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(Feed(m_session, Block(0.9f, 0.9f)));
        m_session.Resume();
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(Feed(m_session, Block(0.125f, -0.75f)));
        EXPECT_EQ(m_session.FramesWritten(), 20u * kBlock);
        ASSERT_TRUE(m_session.Close());
        EXPECT_FALSE(m_session.IsRecording());
        EXPECT_TRUE(Feed(m_session, Block(0.9f, 0.9f))); // after closing: not written

        // In every mode the file is stereo 32-bit float WAV at 44100 Hz; the mono modes repeat one
        // side on both.
        const sound_fixture::Sound sound = sound_fixture::Read(path);
        ASSERT_EQ(sound.channels, 2);
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_EQ(sound.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        ASSERT_EQ(sound.Frames(), 20u * kBlock);
        const auto expect = [mode](float left, float right) {
            return mode == 1   ? std::pair{left, left}
                   : mode == 2 ? std::pair{right, right}
                               : std::pair{left, right};
        };
        const auto first = expect(0.25f, -0.5f), second = expect(0.125f, -0.75f);
        for (std::size_t f = 0; f < sound.Frames(); ++f) {
            const auto& want = f < 10 * kBlock ? first : second;
            ASSERT_EQ(sound.samples[2 * f], want.first) << mode << " frame " << f;
            ASSERT_EQ(sound.samples[2 * f + 1], want.second) << mode << " frame " << f;
        }
        // LatestBlock returns the last block fed, here the one after Close, even though that block
        // was not written.
        std::vector<float> latest;
        EXPECT_EQ(m_session.LatestBlock(latest), kBlock);
        EXPECT_EQ(latest[0], expect(0.9f, 0.9f).first);
    }
    EXPECT_TRUE(m_box.shown.empty());
}

TEST_F(RecorderTest, TheCaptureProcedureNeverAllocates) {
    // Records MP3 with mode 1 and the monitor on, using blocks of 882 frames. Only the 50 Capture
    // calls are counted. Pausing at the 25th call leaves 25 × 882 = 22050 frames written, and no
    // allocation may be counted, neither while recording nor while paused.
    AudioOptions options = WavOptions(1);
    options.exportFormatType = kFormatMp3;
    m_session.Configure(options);
    ASSERT_TRUE(m_session.OpenFile(m_temp / "take.mp3"));
    m_session.SetMonitor(true);
    std::vector<float> block = Block(0.3f, -0.3f, 2 * kBlock);
    allocation_counter::Count() = 0;
    allocation_counter::Armed() = true;
    bool ok = true;
    for (int i = 0; i < 50; ++i) {
        if (i == 25)
            m_session.Pause();
        ok = m_session.Capture(block.data(), static_cast<std::uint32_t>(block.size() * 4)) && ok;
    }
    allocation_counter::Armed() = false;
    EXPECT_TRUE(ok);
    EXPECT_EQ(allocation_counter::Count(), 0);
    EXPECT_EQ(m_session.FramesWritten(), 25u * 2 * kBlock);
    EXPECT_TRUE(m_session.Close());
}

TEST_F(RecorderTest, AFailedWriteStopsTheCaptureAndIsReportedOnce) {
    m_session.Configure(WavOptions());
    const std::string path = m_temp / "full.wav";
    ASSERT_TRUE(m_session.OpenFile(path));
    // The file may not grow beyond 64 KiB: the writer thread's writes fail with EFBIG.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The failure surfaces only after the writer thread hits it. So up to 100 blocks are fed at
    // once, then one every 10 ms for up to 20 s, until Capture returns false.
    bool capturing = true;
    for (int i = 0; i < 100 && capturing; ++i)
        capturing = Feed(m_session, Block(0.5f, 0.5f));
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (capturing && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
        capturing = Feed(m_session, Block(0.5f, 0.5f));
    }
    EXPECT_FALSE(capturing);
    EXPECT_TRUE(m_session.HasFailed());
    // The capture side only marks the failure; two Polls must leave exactly one message, so the
    // failure is reported once.
    EXPECT_TRUE(m_box.shown.empty()); // nothing is shown from the recording thread
    EXPECT_FALSE(m_session.Poll());
    EXPECT_FALSE(m_session.Poll());
    // The limit and handler are restored before the ASSERT below, because a failed ASSERT returns
    // from the test and would leave them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_EQ(m_box.shown.size(), 1u);
    EXPECT_EQ(m_box.shown[0].caption, "Recording");
    EXPECT_EQ(m_box.shown[0].headline, "Failed to write to the recorded sound file.");
    EXPECT_EQ(m_box.shown[0].text, std::strerror(EFBIG));
    m_session.Close();
    // What was written before the failure is kept.
    const sound_fixture::Sound sound = sound_fixture::Read(path);
    EXPECT_GT(sound.Frames(), 0u);
    EXPECT_LT(sound.Frames(), 100u * kBlock);
}

TEST_F(ScriptRecorderTest, AHundredCharactersAtModerateSpeedScrollTenSecondsThenStop) {
    // Speed index 4 is 10 characters per second, so 100 characters scroll for 10 s. SetScript
    // replaces the text with 'b's, which are expected back in m_segmentText at the end. The one
    // fed block keeps the file from being empty.
    auto recorder = Make(100);
    recorder->SetSpeedIndex(4);
    recorder->SetSessionOn(true);
    recorder->SetScript(std::string(100, 'b')); // edited in the window
    EXPECT_STREQ(recorder->StatusText(), "Ready");
    recorder->Record();
    ASSERT_TRUE(recorder->IsRecording());
    Feed(m_session, Block(0.1f, 0.1f));
    EXPECT_DOUBLE_EQ(recorder->TotalScrollTime(), 10.0);
    Run(*recorder, 5);
    int start = -1, end = -1;
    ASSERT_TRUE(recorder->Highlight(start, end));
    // After 5 s at 10 characters per second, the highlight starts at character 50.
    EXPECT_EQ(start, 50);
    EXPECT_EQ(end, 72);
    EXPECT_STREQ(recorder->StatusText(), "Recording");
    EXPECT_EQ(recorder->ElapsedText(), "00:00:05");

    // During the 2 s pause the scroll time stays at 5 s. While scrolling alone is paused for 1 s,
    // the recording time goes on to 6 s and the scroll time does not move.
    recorder->Pause();
    EXPECT_STREQ(recorder->StatusText(), "Paused");
    Run(*recorder, 2);
    EXPECT_NEAR(recorder->ScrollTime(), 5.0, 1e-9);
    recorder->Record(); // after the countdown: resumes
    recorder->ToggleScrollingPaused();
    EXPECT_STREQ(recorder->ScrollingButtonText(), "Resume scrolling");
    Run(*recorder, 1);
    EXPECT_NEAR(recorder->ScrollTime(), 5.0, 1e-9);
    EXPECT_NEAR(recorder->RecordingTime(), 6.0, 1e-9);
    recorder->ToggleScrollingPaused();

    // 4.9 s more bring scrolling to 9.9 s, just short of the 10 s total. The last 0.1 s reaches
    // it, and the recorder stops and closes by itself with result 1.
    Run(*recorder, 4.9);
    EXPECT_FALSE(recorder->IsClosed());
    ASSERT_TRUE(recorder->Highlight(start, end));
    EXPECT_EQ(end, 99); // clipped at the last character
    Run(*recorder, 0.1);
    EXPECT_TRUE(recorder->IsClosed()); // stopped by itself
    EXPECT_EQ(m_host.result, 1);
    EXPECT_EQ(m_host.calls, "play pause resume stop end-dialog ");
    EXPECT_EQ(m_host.folder, m_temp.Path());
    EXPECT_TRUE(std::filesystem::exists(m_temp / m_host.name));
    EXPECT_EQ(m_segmentText, std::string(100, 'b'));
}

TEST_F(ScriptRecorderTest, WithoutScrollingOnlyStopEndsTheRecording) {
    // By default no speed is chosen: the scroll time is 0, and sixty seconds (1200 ticks) pass
    // with the recording still running.
    auto recorder = Make(100);
    recorder->Record();
    EXPECT_DOUBLE_EQ(recorder->TotalScrollTime(), 0.0);
    Run(*recorder, 60);
    EXPECT_TRUE(recorder->IsRecording());
    int start = -1, end = -1;
    ASSERT_TRUE(recorder->Highlight(start, end));
    EXPECT_EQ(start, 0); // the highlight stays at the start
    EXPECT_EQ(recorder->ElapsedText(), "00:01:00");

    // Choosing a speed now starts the scrolling from the top rather than ending the recording.
    recorder->SetSpeedIndex(7);
    // Speed index 7 is 16 characters per second, and 100 / 16 = 6.25 s.
    Run(*recorder, 1);
    EXPECT_TRUE(recorder->IsRecording());
    EXPECT_DOUBLE_EQ(recorder->TotalScrollTime(), 100.0 / 16);

    // Stop offers the file in the end dialog; without SetSessionOn, the host is never asked to
    // play or stop the session.
    Feed(m_session, Block(0.1f, 0.1f));
    recorder->Stop();
    EXPECT_TRUE(recorder->IsClosed());
    EXPECT_EQ(m_host.result, 1);
    EXPECT_EQ(m_host.calls, "end-dialog ");
}

// Stopped before any sound reached the file: no empty file is offered, the user is told.
TEST_F(ScriptRecorderTest, ARecordingWithoutSoundIsRemovedAndSaysSo) {
    // No block is fed, so no sound reaches the file. Stop removes the file, shows a message and
    // offers no end dialog, leaving the folder empty.
    auto recorder = Make(10);
    recorder->Record();
    Run(*recorder, 1);
    recorder->Stop();
    EXPECT_EQ(m_host.result, 1);
    EXPECT_EQ(m_host.calls, "");
    ASSERT_EQ(m_box.shown.size(), 1u);
    EXPECT_EQ(m_box.shown[0].caption, "End of Recording");
    EXPECT_EQ(m_box.shown[0].headline, "Nothing was recorded.");
    EXPECT_TRUE(std::filesystem::is_empty(m_temp.Path()));
}

TEST_F(ScriptRecorderTest, StopWithoutARecordingOffersNoFile) {
    // Stopping before Record closes with result 1, creates no file and leaves the script
    // unchanged.
    auto recorder = Make(10);
    recorder->Stop();
    EXPECT_EQ(m_host.result, 1);
    EXPECT_EQ(m_host.calls, "");
    EXPECT_TRUE(std::filesystem::is_empty(m_temp.Path()));
    EXPECT_EQ(m_segmentText, std::string(10, 'a'));
}

TEST_F(ScriptRecorderTest, AnMp3RecordingIsNamedAndWrittenAsMp3) {
    AudioOptions options = WavOptions();
    options.exportFormatType = kFormatMp3;
    auto recorder = Make(10, options);
    recorder->Record();
    // The name is the session name, then " - recording ", then the date and time with hyphens,
    // then the chosen format's extension.
    const std::string name = recorder->OutputName();
    EXPECT_TRUE(std::regex_match(
        name, std::regex(R"(Calm - recording \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.mp3)")))
        << name;
    // One second of a 440 Hz sine at half scale, fed as 100 blocks of 441 frames.
    for (int i = 0; i < 100; ++i) {
        std::vector<float> block;
        for (std::uint32_t f = 0; f < kBlock; ++f) {
            const float v = 0.5f * std::sin(2 * 3.14159265f * 440 * (i * kBlock + f) / 44100);
            block.push_back(v);
            block.push_back(v);
        }
        Feed(m_session, block);
    }
    recorder->Stop();
    std::ifstream in(m_temp / name, std::ios::binary);
    unsigned char head[3] = {};
    in.read(reinterpret_cast<char*>(head), 3);
    // An MP3 file begins either with an ID3 tag or with an MPEG frame header, whose first 11 bits
    // are all set.
    const bool id3 = head[0] == 'I' && head[1] == 'D' && head[2] == '3';
    const bool frameSync = head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || frameSync);
}

// A writer failure ends the recording with its message; the recorder window stays open, and
// a second try works once the folder is there.
TEST_F(ScriptRecorderTest, AFileThatCannotBeOpenedKeepsTheRecorderOpen) {
    // The folder "removed" does not exist, so opening the file fails. The message's caption is
    // "File Encoder" and its headline names the folder; nothing is recorded, and the window stays
    // open with result 0.
    m_session.Configure(WavOptions());
    RecorderScriptSetup setup;
    setup.recordingFolder = m_temp / "removed";
    RecorderScript recorder(m_session, m_host, setup, [this] { return m_now; });
    recorder.Record();
    EXPECT_EQ(m_host.result, 0);
    EXPECT_FALSE(recorder.IsClosed());
    EXPECT_FALSE(recorder.IsRecording());
    ASSERT_FALSE(m_box.shown.empty());
    EXPECT_EQ(m_box.shown.back().caption, "File Encoder");
    EXPECT_NE(m_box.shown.back().headline.find(m_temp / "removed"), std::string::npos);

    // Once the folder exists, the same recorder can record, and Stop offers the file.
    std::filesystem::create_directory(m_temp / "removed");
    recorder.Record();
    EXPECT_TRUE(recorder.IsRecording());
    Feed(m_session, Block(0.1f, 0.1f));
    recorder.Stop();
    EXPECT_EQ(m_host.result, 1);
    EXPECT_EQ(m_host.calls, "end-dialog ");
}

// A write failure in the middle of a recording ends the recording, not the recorder window.
TEST_F(ScriptRecorderTest, AWriteFailureMidRecordingKeepsTheWindowOpen) {
    auto recorder = Make(10);
    recorder->Record();
    ASSERT_TRUE(recorder->IsRecording());
    // The same 64 KiB limit as above; blocks are fed until the session reports the failure, for at
    // most 20 s.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!m_session.HasFailed() && std::chrono::steady_clock::now() < until) {
        Feed(m_session, Block(0.5f, 0.5f));
        std::this_thread::sleep_for(1ms);
    }
    // Two timer ticks let the recorder see the failure: the recording ends, the window stays open,
    // and exactly one message is shown.
    Run(*recorder, 0.1);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_FALSE(recorder->IsClosed());
    EXPECT_EQ(m_host.result, 0);
    EXPECT_EQ(m_host.calls, "");
    ASSERT_EQ(m_box.shown.size(), 1u);
    EXPECT_EQ(m_box.shown[0].headline, "Failed to write to the recorded sound file.");
}

TEST_F(ScriptRecorderTest, AFixedPathIsUsedAsItIs) {
    m_session.Configure(WavOptions());
    RecorderScriptSetup setup;
    // The fixed path is used as given, and with noEndDialog set the host gets no end-dialog call.
    setup.fixedPath = m_temp / "$$$varnu_editor_tmp_recording$$$.wav";
    setup.noEndDialog = true;
    RecorderScript recorder(m_session, m_host, setup, [this] { return m_now; });
    recorder.Record();
    Feed(m_session, Block(0.1f, 0.1f));
    recorder.Stop();
    EXPECT_EQ(m_host.result, 1);
    EXPECT_EQ(m_host.calls, ""); // no end dialog
    EXPECT_TRUE(std::filesystem::exists(setup.fixedPath));
}

TEST(RecorderScriptTest, SpeedsFontsAndNames) {
    // Indexes 0 to 7 map to fixed speeds, with 0 meaning no scrolling; 8 and -1 fall outside that
    // range and give 8.5.
    const std::pair<int, double> speeds[] = {{0, 0},  {1, 4},  {2, 6},  {3, 8},   {4, 10},
                                             {5, 12}, {6, 14}, {7, 16}, {8, 8.5}, {-1, 8.5}};
    for (const auto& [index, cps] : speeds)
        EXPECT_DOUBLE_EQ(RecorderScript::CharactersPerSecond(index), cps) << index;
    // Font index 2 gives 16 points, as does index 9; index 0 with a factor of 1.5 gives 18.
    EXPECT_DOUBLE_EQ(RecorderScript::FontPoints(2), 16);
    EXPECT_DOUBLE_EQ(RecorderScript::FontPoints(0, 1.5), 18);
    EXPECT_DOUBLE_EQ(RecorderScript::FontPoints(9), 16);
    // The three characters are expected to count as 4, so the emoji counts as two.
    EXPECT_EQ(RecorderScript::ScriptLength("a\xC3\xA9\xF0\x9F\x98\x80"), 4); // a, é, one emoji

    // tm_year counts from 1900 and tm_mon from 0, so month 2 appears as "03" in the name. Formats
    // 0 to 3 give wav, mp3, ogg and flac, and format 4 gives wav.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    const std::pair<int, const char*> names[] = {
        {0, "My Session - recording 2024-03-05 07-08-09.wav"},
        {1, "My Session - recording 2024-03-05 07-08-09.mp3"},
        {2, "My Session - recording 2024-03-05 07-08-09.ogg"},
        {3, "My Session - recording 2024-03-05 07-08-09.flac"},
        {4, "My Session - recording 2024-03-05 07-08-09.wav"},
    };
    for (const auto& [format, name] : names)
        EXPECT_EQ(RecorderScript::OutputFileName("My Session", format, t), name);
}

TEST(RecorderCountdownTest, EndsAfterThreeSecondsOrOnEsc) {
    // Start sets the count to 3. Each Tick lowers it and returns 0, until the third Tick, which
    // returns kFinished. Cancel after that is too late and also returns kFinished.
    RecorderCountdown countdown;
    countdown.Start();
    EXPECT_EQ(countdown.Count(), 3);
    EXPECT_EQ(countdown.Tick(), 0);
    EXPECT_EQ(countdown.Tick(), 0);
    EXPECT_EQ(countdown.Count(), 1);
    EXPECT_EQ(countdown.Tick(), RecorderCountdown::kFinished);
    EXPECT_EQ(countdown.Cancel(), RecorderCountdown::kFinished); // too late to cancel

    // Restarting resets the count. Once cancelled at 2, later Ticks keep returning kCancelled, and
    // the count stays at 2.
    countdown.Start();
    countdown.Tick();
    EXPECT_EQ(countdown.Cancel(), RecorderCountdown::kCancelled);
    EXPECT_EQ(countdown.Tick(), RecorderCountdown::kCancelled);
    EXPECT_EQ(countdown.Count(), 2);
}

TEST_F(RecorderTest, TheBreathworkRecorderWritesEachCueAsWav) {
    // The trailing slash is part of the library folder. Cue 4 maps to its text and to a WAV under
    // Suggestions/My Voice/Breathwork; cue 11 has no file.
    SetSoundLibraryFolder(m_temp.Path() + "/");
    const std::string cueFile =
        m_temp.Path() + "/Suggestions/My Voice/Breathwork/Take a deep breath.wav";
    EXPECT_EQ(RecorderBreathwork::CueText(4), "Take a deep breath");
    EXPECT_EQ(RecorderBreathwork::CueFile(4), cueFile);
    EXPECT_EQ(RecorderBreathwork::CueFile(11), "");

    // With SDL's dummy driver the default output opens, and capture runs at real-time pace.
    ASSERT_TRUE(m_output.Init(-1, 44100)) << m_output.LastErrorText();
    AudioOptions options = WavOptions();
    options.exportFormatType = kFormatMp3; // ignored: cues are WAV files
    std::chrono::steady_clock::time_point now{};
    RecorderBreathwork recorder(m_session, [&] { return now; });
    ASSERT_TRUE(recorder.Open(options));
    recorder.SelectCue(4);
    EXPECT_EQ(recorder.MyVoiceText(), "");
    EXPECT_EQ(recorder.RecommendedText(), "Recommended:   1.8 seconds");
    EXPECT_STREQ(recorder.RecordButtonText(), "Record");
    ASSERT_TRUE(recorder.ToggleRecord());
    EXPECT_STREQ(recorder.RecordButtonText(), "Stop");
    EXPECT_STREQ(recorder.StatusText(), "Recording");
    // After 600 ms on the test clock, the status text is expected to be empty.
    now += 600ms;
    EXPECT_STREQ(recorder.StatusText(), "");
    // Waits until 22050 frames, half a second at 44100 Hz, have been written before stopping.
    while (m_session.FramesWritten() < 22050)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(recorder.ToggleRecord());
    EXPECT_FALSE(recorder.IsRecording());
    recorder.Close();

    // The cue is a WAV even though MP3 was chosen, and after recording MyVoiceText starts with "My
    // Voice:   ".
    const sound_fixture::Sound sound = sound_fixture::Read(cueFile);
    EXPECT_EQ(sound.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
    EXPECT_GE(sound.Frames(), 22050u);
    EXPECT_EQ(recorder.MyVoiceText().rfind("My Voice:   ", 0), 0u);
    EXPECT_TRUE(m_box.shown.empty());
    // Resets the library folder for later tests.
    SetSoundLibraryFolder("");
}

TEST_F(RecorderTest, DeviceFailuresAreReportedByStep) {
    // Device 999 does not exist, so Start fails and one message names the failed step; Level stays
    // -1 without a device.
    ASSERT_TRUE(m_output.Init(-1, 44100));
    AudioOptions options = WavOptions();
    options.recordingDevice = 999;
    EXPECT_FALSE(m_session.Start(options));
    ASSERT_EQ(m_box.shown.size(), 1u);
    EXPECT_EQ(m_box.shown[0].caption, "Recorder");
    EXPECT_EQ(m_box.shown[0].headline, "Failed to get the recording device.");
    EXPECT_EQ(m_box.shown[0].text, "Please check the recording device or set the correct device "
                                   "in the Options window.");
    EXPECT_DOUBLE_EQ(m_session.Level(), -1.0);

    // The breathwork recorder's Open fails on the same options, with its own message.
    RecorderBreathwork recorder(m_session);
    EXPECT_FALSE(recorder.Open(options));
    EXPECT_EQ(m_box.shown.back().headline, "Failed to initialze the recorder.");
    EXPECT_EQ(m_box.shown.back().text,
              "Please close the breathwork recorder, check the options in the top toolbar, and "
              "check your recording device and settings.");
}

namespace {

// Counts StopPlaying calls and records the path to edit, plus the folder and name to show joined
// by "|".
struct EndHost : IRecorderEndHost {
    void StopPlaying() override { ++stops; }
    void OpenInEditor(const std::string& path) override { edited = path; }
    void ShowInFolder(const std::string& f, const std::string& n) override { shown = f + "|" + n; }
    int stops = 0;
    std::string edited, shown;
};

class RecorderEndTest : public RecorderTest {
protected:
    RecorderEndTest() {
        // Starts a new session, creates folders a and b, and writes a 4-byte take.wav into a,
        // which m_lengths lists as 30 seconds long.
        m_doc.NewSession();
        std::filesystem::create_directories(m_temp / "a");
        std::filesystem::create_directories(m_temp / "b");
        std::ofstream(m_temp / "a/take.wav") << "take";
        m_lengths.seconds[m_temp / "a/take.wav"] = 30;
    }
    // Adds a segment of the track's kind spanning 0.1 to 0.2 and returns its index, for use with
    // SetSelection.
    int AddSegment(int track) {
        auto segment = CreateSegment(m_doc.m_tracks.Get(track)->m_kind);
        segment->m_start = 0.1;
        segment->m_end = 0.2;
        return m_doc.m_tracks.Get(track)->m_segments.AddSegment(std::move(segment));
    }
    TableMediaLength m_lengths;
    CVarnuDoc m_doc;
    CSegmentPresets m_presets{m_temp / "My Presets"};
    CSessionEditor m_editor{m_doc, m_presets};
    EndHost m_host;
    // Built last, from the editor and host above, on take.wav in folder a.
    RecorderEnd m_end{m_editor, m_host, m_temp / "a", "take.wav"};
};

} // namespace

TEST_F(RecorderEndTest, AddingNeedsAVoiceOrExternalAudioSegment) {
    // Track 3 holds a tone segment, which cannot take the file, so Run fails with one message.
    // Track 0's segment is a CSegmentSuggestions and gets the file as its only entry.
    m_editor.SetSelection(3, AddSegment(3)); // a tone segment
    EXPECT_FALSE(m_end.Run(RecorderEnd::AddToSegment));
    ASSERT_EQ(m_box.shown.size(), 1u);
    EXPECT_EQ(m_box.shown[0].caption, "Sound Recorder");
    EXPECT_EQ(m_box.shown[0].headline, "No voice or external audio segment is currently selected.");

    m_editor.SetSelection(0, AddSegment(0));
    EXPECT_TRUE(m_end.Run(RecorderEnd::AddToSegment));
    const auto* voice = dynamic_cast<CSegmentSuggestions*>(m_editor.SelectedSegment());
    ASSERT_TRUE(voice);
    ASSERT_EQ(voice->m_files.size(), 1u);
    EXPECT_EQ(voice->m_files[0].path, m_temp / "a/take.wav");

    // AddNewExternalTrack adds exactly one track. Edit and OpenFolder hand the file to the host
    // and return false; with the failed first call, the five Run calls account for the five stops.
    const int tracks = m_doc.m_tracks.GetCount();
    EXPECT_TRUE(m_end.Run(RecorderEnd::AddNewExternalTrack));
    EXPECT_EQ(m_doc.m_tracks.GetCount(), tracks + 1);
    EXPECT_FALSE(m_end.Run(RecorderEnd::Edit));
    EXPECT_EQ(m_host.edited, m_temp / "a/take.wav");
    EXPECT_FALSE(m_end.Run(RecorderEnd::OpenFolder));
    EXPECT_EQ(m_host.shown, m_temp / "a" + "|take.wav");
    EXPECT_EQ(m_host.stops, 5); // every command first stops the file
}

TEST_F(RecorderEndTest, MovingNeverReplacesAFileAndDeletingFinishes) {
    // A take.wav already in b makes the move fail: both files keep their content, and the message
    // is captioned "End of Recording".
    std::ofstream(m_temp / "b/take.wav") << "other";
    EXPECT_FALSE(m_end.MoveToFolder(m_temp / "b"));
    EXPECT_EQ(m_box.shown.back().headline, "Failed to move the sound file.");
    EXPECT_EQ(m_box.shown.back().text,
              "Please check if a file with the same name already exists in the target folder.");
    EXPECT_EQ(m_box.shown.back().caption, "End of Recording");
    std::ifstream other(m_temp / "b/take.wav");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "other");
    EXPECT_TRUE(std::filesystem::exists(m_temp / "a/take.wav"));

    std::filesystem::create_directories(m_temp / "c");
    // A trailing slash is accepted, and Folder() then reports the target without it.
    EXPECT_TRUE(m_end.MoveToFolder(m_temp / "c/"));
    EXPECT_EQ(m_box.shown.back().headline, "The file was moved successfully.");
    EXPECT_EQ(m_end.Folder(), m_temp / "c");
    EXPECT_TRUE(std::filesystem::exists(m_temp / "c/take.wav"));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "a/take.wav"));

    // Delete succeeds and removes the file. A second delete reports failure but still returns
    // true, as does Finish.
    EXPECT_TRUE(m_end.Run(RecorderEnd::DeleteAndFinish));
    EXPECT_EQ(m_box.shown.back().headline, "Recorded file was deleted.");
    EXPECT_FALSE(std::filesystem::exists(m_temp / "c/take.wav"));
    EXPECT_TRUE(m_end.Run(RecorderEnd::DeleteAndFinish));
    EXPECT_EQ(m_box.shown.back().headline, "Failed to delete the recorded file.");
    EXPECT_TRUE(m_end.Run(RecorderEnd::Finish));
}
