// Recording from a real PulseAudio source. scripts/pulse-test-env.sh starts a private daemon;
// this test adds a null sink "micsink" whose monitor is offered as the source "VirtualMic", and
// plays a 440 Hz tone file into the sink with paplay while the recorder records from the
// source. The recorded file must hold the tone: its frequency within 2 Hz and its level within
// 1 dB, on the sides the channel mode asks for. Without the daemon every test is skipped.

#include "../../model/TempFolder.h"
#include "../../model/TestSupport.h"
#include "../SoundFileFixture.h"

#include "audio/device/AudioDevice.h"
#include "media/recorder/RecorderSession.h"
#include "media/recorder/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <numbers>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Declared for posix_spawnp below, so every child gets this process's environment, including
// PULSE_SERVER, which points at the private daemon.
extern char** environ;

namespace {

using namespace std::chrono_literals;
constexpr int kRate = 44100;
constexpr double kAmplitude = 0.5;

// Starts argv[0], searched on PATH, with its standard output sent to output (truncated, or created
// with mode 0600). Returns the child's pid, or -1 when spawning fails. Standard error is left
// unchanged.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& output = "/dev/null") {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Blocks until pid ends and returns its exit code, or -1 when it ended by a signal, as the
// SIGTERM-ed parec processes do.
int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the program's exit code, or -1 when it could not be started.
int RunProgram(const std::vector<std::string>& argv) {
    const pid_t pid = Spawn(argv);
    return pid > 0 ? Wait(pid) : -1;
}

// Returns the position of the device whose name matches exactly, or -1 when none does; that
// position is what Init and recordingDevice take.
int FindDevice(const std::vector<AudioDeviceInfo>& devices, const std::string& name) {
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
            return static_cast<int>(i);
    return -1;
}

/// Frequency from the median distance between rising zero crossings of `channel`.
double Frequency(const sound_fixture::Sound& s, std::size_t from, std::size_t to, int channel) {
    std::vector<double> periods;
    double previous = -1;
    // Samples are interleaved stereo, so frame f of channel c sits at 2 * f + c.
    for (std::size_t f = from + 1; f < to; ++f) {
        const float a = s.samples[2 * (f - 1) + channel], b = s.samples[2 * f + channel];
        if (a < 0 && b >= 0) {
            // Linear interpolation places the crossing between two frames: for a = -0.2 and b =
            // 0.2 it lies at f - 1 + 0.5.
            const double at = double(f - 1) + a / (a - b);
            if (previous >= 0)
                periods.push_back(at - previous);
            previous = at;
        }
    }
    if (periods.empty())
        return 0;
    // The median period ignores an odd extra crossing caused by noise. At 44100 Hz a 440 Hz tone
    // gives about 100.2 frames per period, and 44100 / 100.2 ≈ 440. With fewer than two crossings
    // the result is 0.
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return s.rate / periods[periods.size() / 2];
}

// Root mean square of one channel over [from, to), or 0 for an empty range; a sine of amplitude
// 0.5 gives 0.5 / √2 ≈ 0.354.
double Rms(const sound_fixture::Sound& s, std::size_t from, std::size_t to, int channel) {
    double sum = 0;
    for (std::size_t f = from; f < to; ++f)
        sum += double(s.samples[2 * f + channel]) * s.samples[2 * f + channel];
    return to > from ? std::sqrt(sum / (to - from)) : 0;
}

class RecorderDeviceTest : public ::testing::Test {
protected:
    // Without PULSE_SERVER nothing is set up, and SetUp skips each test. Otherwise it loads a null
    // sink "micsink" at 44100 Hz and a source "virtualmic" remapped from its monitor. s_ready
    // holds only if both pactl calls exit with 0. The keeper and the 2.5 s wait both come before
    // the first test.
    static void SetUpTestSuite() {
        if (!std::getenv("PULSE_SERVER"))
            return;
        s_ready = RunProgram({"pactl", "load-module", "module-null-sink", "sink_name=micsink",
                              "rate=44100", "sink_properties=device.description=MicSink"}) == 0 &&
                  RunProgram({"pactl", "load-module", "module-remap-source",
                              "master=micsink.monitor", "source_name=virtualmic",
                              "source_properties=device.description=VirtualMic"}) == 0;
        // A reader keeps the new null sink from idling, which would stall the first stream.
        s_keeper = Spawn({"parec", "-d", "micsink.monitor", "--raw", "--latency-msec=10"});
        std::this_thread::sleep_for(2500ms);
    }
    // Stops the keeper with SIGTERM and reaps it, so no parec outlives the suite.
    static void TearDownTestSuite() {
        if (s_keeper > 0) {
            kill(s_keeper, SIGTERM);
            Wait(s_keeper);
        }
    }
    // The test is skipped only when the daemon is absent; with the daemon present, a failed module
    // load is a failure rather than a skip. SDL_AUDIODRIVER is overwritten with pulseaudio so the
    // recorder talks to the private daemon rather than a dummy driver.
    void SetUp() override {
        if (!std::getenv("PULSE_SERVER"))
            GTEST_SKIP() << "no private PulseAudio daemon (run through scripts/pulse-test-env.sh)";
        ASSERT_TRUE(s_ready);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        ASSERT_TRUE(m_output.Init(FindDevice(AudioDevice::OutputDevices(), "TestSink"), kRate));
        m_mic = FindDevice(RecordingDevice::Devices(), "VirtualMic");
        ASSERT_GE(m_mic, 0);
    }

    /// A two-second tone file: 440 Hz at kAmplitude on the sides asked for, silence elsewhere.
    std::string ToneFile(bool left, bool right) {
        // Each case overwrites the same tone.wav; 2 * kRate frames make two seconds, each frame a
        // left sample then a right one.
        const std::string path = m_temp / "tone.wav";
        std::vector<float> frames;
        for (int f = 0; f < 2 * kRate; ++f) {
            const float v =
                static_cast<float>(kAmplitude * std::sin(2 * std::numbers::pi * 440 * f / kRate));
            frames.push_back(left ? v : 0.0f);
            frames.push_back(right ? v : 0.0f);
        }
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(sound_fixture::WriteWavFloat(path, frames, kRate));
        return path;
    }

    /// Records while `tone` plays into the virtual microphone; returns the recorded file.
    sound_fixture::Sound Record(const std::string& tone, int channelsType) {
        // Only the device, channel mode and WAV format are set; every other option keeps its
        // default.
        AudioOptions options;
        options.recordingDevice = m_mic;
        options.recordingChannelsType = channelsType;
        options.exportFormatType = kFormatWav;
        RecorderSession session(m_output);
        EXPECT_TRUE(session.Start(options));
        // 441 frames is 10 ms at 44100 Hz.
        EXPECT_EQ(session.Device().BlockFrames(), 441u);
        const std::string path = m_temp / "take.wav";
        EXPECT_TRUE(session.OpenFile(path));
        // 300 ms of silence before the tone starts, and 500 ms after paplay exits, keep both ends
        // of the tone inside the recording.
        std::this_thread::sleep_for(300ms);
        const pid_t player = Spawn({"paplay", "-d", "micsink", tone});
        double loudest = 0;
        // The level is read while the tone plays (as the window's timer does).
        int status = -1;
        // Checks every 50 ms, without blocking, whether paplay has ended, and keeps the loudest
        // Level reading. That reading must pass 0.3 while the tone plays, and Level must be -1
        // once the device is stopped.
        while (waitpid(player, &status, WNOHANG) == 0) {
            loudest = std::max(loudest, session.Level());
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(session.Poll());
        EXPECT_TRUE(session.Close());
        session.StopDevice();
        EXPECT_DOUBLE_EQ(session.Level(), -1.0);
        EXPECT_GT(loudest, 0.3);
        return sound_fixture::Read(path);
    }

    /// Frames [first, last) where the tone is, shortened by 0.2 s at each end.
    static bool ToneRange(const sound_fixture::Sound& s, std::size_t& first, std::size_t& last) {
        // first starts past the end and last at 0, so when no frame passes 0.1 on either side, the
        // final check fails. Each end is then trimmed by kRate / 5 = 8820 frames (0.2 s), and
        // std::min keeps last from wrapping below zero. At least a second of tone must remain.
        first = s.Frames();
        last = 0;
        for (std::size_t f = 0; f < s.Frames(); ++f) {
            if (std::fabs(s.samples[2 * f]) > 0.1f || std::fabs(s.samples[2 * f + 1]) > 0.1f) {
                first = std::min(first, f);
                last = f;
            }
        }
        first += kRate / 5;
        last -= std::min<std::size_t>(last, kRate / 5);
        return last > first + kRate;
    }

    // Shared by all tests of the suite; s_keeper stays -1 when the daemon is absent or parec
    // cannot start, so teardown has nothing to stop.
    static inline bool s_ready = false;
    static inline pid_t s_keeper = -1;
    TempFolder m_temp;
    RecordingMessageBox m_box;
    AudioDevice m_output;
    int m_mic = -1;
};

} // namespace

TEST_F(RecorderDeviceTest, TheRecordedFileHoldsTheToneOnTheSidesTheModeAsks) {
    // A sine of amplitude 0.5 has an RMS of 0.5 / √2 ≈ 0.354. Mode 0 keeps both sides as they
    // come; mode 1 copies the left side to both, and mode 2 the right.
    const double expectedRms = kAmplitude / std::sqrt(2.0);
    const struct {
        const char* name;
        bool toneLeft, toneRight;
        int mode;
        bool heardLeft, heardRight;
    } cases[] = {
        {"stereo", true, true, 0, true, true},
        {"stereo keeps a silent right side", true, false, 0, true, false},
        {"mono left on both sides", true, false, 1, true, true},
        {"mono right on both sides", false, true, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sound_fixture::Sound s = Record(ToneFile(c.toneLeft, c.toneRight), c.mode);
        ASSERT_EQ(s.channels, 2);
        ASSERT_EQ(s.rate, kRate);
        std::size_t first = 0, last = 0;
        ASSERT_TRUE(ToneRange(s, first, last)) << s.Frames() << " frames";
        // Two seconds of tone less 0.4 s of margins leave about 1.6 s; more than 1.4 s (61740
        // frames) must remain.
        EXPECT_GT(last - first, std::size_t(1.4 * kRate)); // two seconds less the margins
        const bool heard[] = {c.heardLeft, c.heardRight};
        for (int channel = 0; channel < 2; ++channel) {
            const double rms = Rms(s, first, last, channel);
            // A side that should carry the tone needs 440 ± 2 Hz and a level within ±1 dB of
            // expectedRms, about 0.315 to 0.397. A side that should be silent must stay below 0.01
            // RMS.
            if (heard[channel]) {
                EXPECT_NEAR(Frequency(s, first, last, channel), 440.0, 2.0) << channel;
                EXPECT_NEAR(20 * std::log10(rms / expectedRms), 0.0, 1.0) << channel;
            } else {
                EXPECT_LT(rms, 0.01) << channel;
            }
        }
    }
    EXPECT_TRUE(m_box.shown.empty());
}

TEST_F(RecorderDeviceTest, TheMonitorPlaysWhatComesIn) {
    // What reaches the output sink is recorded from its monitor.
    const std::string heard = m_temp / "heard.raw";
    // parec writes that sink monitor's signal as raw 32-bit float stereo into heard.raw until it
    // is sent SIGTERM below.
    const pid_t parec = Spawn({"parec", "-d", "testsink.monitor", "--format=float32le",
                               "--rate=44100", "--channels=2", "--raw", "--latency-msec=20"},
                              heard);
    ASSERT_GT(parec, 0);
    AudioOptions options;
    options.recordingDevice = m_mic;
    RecorderSession session(m_output);
    ASSERT_TRUE(session.Start(options));
    // With the monitor on, captured sound is played to m_output. It is expected to stay on while a
    // file is open and to be off after Close.
    session.SetMonitor(true);
    EXPECT_TRUE(session.IsMonitorOn());
    ASSERT_TRUE(session.OpenFile(m_temp / "monitored.wav")); // heard while recording, too
    // paplay runs to completion here, and the 500 ms that follow let the tail reach the monitor.
    EXPECT_EQ(RunProgram({"paplay", "-d", "micsink", ToneFile(true, true)}), 0);
    std::this_thread::sleep_for(500ms);
    session.Close();
    EXPECT_FALSE(session.IsMonitorOn());
    session.StopDevice();
    kill(parec, SIGTERM);
    Wait(parec);
    EXPECT_TRUE(m_box.shown.empty());

    // The raw file has no header, so the channels and rate are set by hand and the floats are read
    // in chunks of 4096.
    std::FILE* file = std::fopen(heard.c_str(), "rb");
    ASSERT_TRUE(file);
    sound_fixture::Sound s;
    s.channels = 2;
    s.rate = kRate;
    float buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, sizeof(float), 4096, file)) > 0)
        s.samples.insert(s.samples.end(), buffer, buffer + n);
    std::fclose(file);
    std::size_t first = 0, last = 0;
    ASSERT_TRUE(ToneRange(s, first, last)) << s.Frames() << " frames";
    // Only the left side is checked for the tone's frequency.
    EXPECT_NEAR(Frequency(s, first, last, 0), 440.0, 2.0);
}
