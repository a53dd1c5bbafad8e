// Playback through a real PulseAudio daemon (SDL's pulseaudio driver), run by
// scripts/pulse-test-env.sh, which starts a private daemon with the null sink "TestSink" and
// stops it afterwards. What reaches the sink is recorded from its monitor with parec and compared
// with the offline render of the same session: level within 1 dB, the same dominant frequency,
// the same length. Without the daemon (PULSE_SERVER unset) every test is skipped.
#include "../../model/TestSupport.h"
#include "../ToneSession.h"

#include "audio/device/AudioDevice.h"
#include "audio/device/PlaybackStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment, passed to posix_spawnp so children inherit PULSE_SERVER and reach the
// private daemon.
extern char** environ;

namespace {

using namespace std::chrono_literals;
// Must match the --rate=44100 given to parec, or recorded and rendered frames would not line up.
constexpr unsigned kRate = 44100;

// Starts `argv` with its standard output in `outputPath` (or /dev/null); returns the pid.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& outputPath = "/dev/null") {
    // The pointers borrow argv's strings, so argv must outlive the spawn; the const_cast only
    // meets posix_spawnp's char* signature, and the array ends with the required null.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opens outputPath in the child as its standard output, created or truncated, readable only by
    // the owner.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawnp searches PATH for args[0]; any nonzero result leaves pid at -1.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Blocks until the child ends; a child ended by a signal, such as parec after SIGTERM, gives -1.
int Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A failed spawn gives -1, so callers asserting an exit status of 0 fail rather than wait.
int RunProgram(const std::vector<std::string>& argv, const std::string& outputPath = "/dev/null") {
    const pid_t pid = Spawn(argv, outputPath);
    return pid > 0 ? Finish(pid) : -1;
}

// Polls done every 10 ms until it holds or the time runs out; done is tested before the deadline,
// so a condition already true returns at once.
bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Index of the first device named exactly name, or -1; the index is what AudioDevice::Init takes.
int FindDevice(const std::vector<AudioDeviceInfo>& devices, const std::string& name) {
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Strength of `frequency` in `samples` (Goertzel), as an amplitude.
double ToneAmplitude(const std::vector<double>& samples, double frequency) {
    // w is the frequency in radians per sample; the recurrence keeps only the last two states, and
    // power is the squared magnitude of that one DFT term.
    const double w = 2 * std::numbers::pi * frequency / kRate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double x : samples) {
        const double s = x + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    // A bin-centred sine of amplitude A gives a magnitude of A × N / 2, so 2√power / N returns A;
    // with one second of samples every 5 Hz step holds a whole number of cycles.
    return 2 * std::sqrt(std::max(0.0, power)) / samples.size();
}

// Frequency from the median distance between rising zero crossings of one channel, which a
// short dropout does not move.
double CrossingFrequency(const std::vector<float>& frames, size_t from, size_t to, int channel) {
    std::vector<double> periods;
    double previous = -1;
    for (size_t f = from + 1; f < to; ++f) {
        const float a = frames[2 * (f - 1) + channel], b = frames[2 * f + channel];
        if (a < 0 && b >= 0) {
            // Linear interpolation between the two samples: a = -0.2 and b = 0.6 cross a quarter
            // of a frame after f - 1.
            const double at = double(f - 1) + a / (a - b); // where the line through a, b crosses
            if (previous >= 0)
                periods.push_back(at - previous);
            previous = at;
        }
    }
    if (periods.empty())
        return 0;
    // nth_element puts the median period (the upper one for an even count) in place without a full
    // sort; at 440 Hz it is about 100.23 frames.
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return kRate / periods[periods.size() / 2];
}

class PulseTest : public ::testing::Test {
protected:
    // Setting SDL_AUDIODRIVER before any device is opened forces SDL onto PulseAudio; the 1
    // overwrites a driver chosen by the caller's environment.
    void SetUp() override {
        if (!std::getenv("PULSE_SERVER"))
            GTEST_SKIP() << "no private PulseAudio daemon (run through scripts/pulse-test-env.sh)";
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    }
    RecordingMessageBox messages;
    CVarnuDoc doc;
};

} // namespace

// The null sink must be the default and enabled output, and its monitor must be listed as a
// recording device.
TEST_F(PulseTest, TheSinkAndItsMonitorAreListed) {
    const auto outputs = AudioDevice::OutputDevices();
    const int sink = FindDevice(outputs, "TestSink");
    ASSERT_GE(sink, 0);
    EXPECT_TRUE(outputs[sink].isDefault);
    EXPECT_TRUE(outputs[sink].enabled);
    EXPECT_GE(FindDevice(AudioDevice::RecordingDevices(), "TestSinkMonitor"), 0);
    AudioDevice device;
    ASSERT_TRUE(device.Init(sink, kRate));
    EXPECT_EQ(device.DriverName(), "pulseaudio");
    EXPECT_EQ(device.DeviceName(), "TestSink");
}

TEST_F(PulseTest, WhatTheSinkPlaysMatchesTheRender) {
    tone_session::Build(doc, 10, 0.0, 0.3, 440); // 3 s of 440 Hz
    const std::vector<float> reference = tone_session::Render(doc, kRate);
    // 0.3 × 10 × 44100 = 132300 frames, the three seconds of tone.
    const size_t referenceFrames = static_cast<size_t>(0.3 * 10 * kRate);
    ASSERT_GE(reference.size(), 2 * referenceFrames);
    // 0.3 s (13230 frames) is cut from each end so onset and release do not enter the RMS.
    const double margin = 0.3 * kRate;
    const double refLeft = tone_session::Rms(reference, margin, referenceFrames - margin, 0);
    const double refRight = tone_session::Rms(reference, margin, referenceFrames - margin, 1);
    ASSERT_GT(refLeft, 0.05);

    // The process id in the name keeps concurrent runs from sharing a recording file.
    const std::string recording = (std::filesystem::temp_directory_path() /
                                   ("varnu-pulse-" + std::to_string(getpid()) + ".raw"))
                                      .string();
    AudioDevice device;
    ASSERT_TRUE(device.Init(FindDevice(AudioDevice::OutputDevices(), "TestSink"), kRate));
    // Records the sink's monitor as raw stereo float32 with a 20 ms latency, the layout read back
    // below.
    const pid_t parec = Spawn({"parec", "-d", "testsink.monitor", "--format=float32le",
                               "--rate=44100", "--channels=2", "--latency-msec=20", "--raw"},
                              recording);
    ASSERT_GT(parec, 0);
    // Gives parec time to connect before playback starts, so the tone's beginning is captured.
    std::this_thread::sleep_for(500ms);
    {
        CAudioMixer mixer;
        PlaybackStream playback(device);
        ASSERT_TRUE(playback.Start(mixer, tone_session::StartInfo(doc, kRate)));
        EXPECT_TRUE(WaitFor([&] { return !mixer.IsRunning(); }, 10));
        EXPECT_TRUE(playback.CheckDevice());
        EXPECT_LT(playback.GetLoad(), 0.9);
        // Waits out the device latency and a further 300 ms so the buffered tail reaches the sink
        // before Stop.
        std::this_thread::sleep_for(std::chrono::duration<double>(playback.LatencySeconds()));
        std::this_thread::sleep_for(300ms);
        playback.Stop();
    }
    std::this_thread::sleep_for(300ms);
    kill(parec, SIGTERM);
    Finish(parec);
    EXPECT_TRUE(messages.shown.empty());

    std::ifstream in(recording, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(recording);
    // Four bytes per float, with any partial trailing float dropped; memcpy copies them instead of
    // reinterpreting the char buffer.
    std::vector<float> recorded(bytes.size() / 4);
    std::memcpy(recorded.data(), bytes.data(), recorded.size() * 4);
    const size_t frames = recorded.size() / 2;
    ASSERT_GT(frames, referenceFrames);

    // Where the tone is in the recording: latency moves it, it must not change its length.
    const float threshold = 0.1f * tone_session::Peak(reference, 0);
    size_t first = frames, last = 0;
    for (size_t f = 0; f < frames; ++f) {
        if (std::fabs(recorded[2 * f]) > threshold) {
            first = std::min(first, f);
            last = f;
        }
    }
    ASSERT_LT(first, last);
    // A dropout (an underrun on a busy machine) would lengthen it a little; the slow
    // sanitizer builds underrun far more often.
#if defined(__SANITIZE_ADDRESS__)
    constexpr double kLengthTolerance = 0.5;
#else
    constexpr double kLengthTolerance = 0.1;
#endif
    // The tone must last 3 s within the tolerance, whatever delay the latency adds in front.
    EXPECT_NEAR(double(last - first) / kRate, 3.0, kLengthTolerance);

    const size_t from = first + static_cast<size_t>(margin);
    const size_t to = last - static_cast<size_t>(margin);
    const double left = tone_session::Rms(recorded, from, to, 0);
    const double right = tone_session::Rms(recorded, from, to, 1);
    // ±1 dB allows a recorded-to-rendered RMS ratio between about 0.89 and 1.12 on each channel.
    EXPECT_NEAR(20 * std::log10(left / refLeft), 0.0, 1.0);
    EXPECT_NEAR(20 * std::log10(right / refRight), 0.0, 1.0);

    // The dominant frequency: the strongest of 100..2000 Hz in 5 Hz steps over one second, and
    // more precisely from the zero crossings.
    std::vector<double> second(kRate);
    for (size_t k = 0; k < kRate; ++k)
        second[k] = recorded[2 * (from + k)];
    double best = 0, bestFrequency = 0;
    // 381 candidate frequencies; 440 lies on the grid, so the expectation is exact.
    for (double hz = 100; hz <= 2000; hz += 5) {
        const double a = ToneAmplitude(second, hz);
        if (a > best) {
            best = a;
            bestFrequency = hz;
        }
    }
    EXPECT_EQ(bestFrequency, 440);
    // The crossing median must be within 0.5 Hz on each channel.
    EXPECT_NEAR(CrossingFrequency(recorded, from, to, 0), 440.0, 0.5);
    EXPECT_NEAR(CrossingFrequency(recorded, from, to, 1), 440.0, 0.5);

    // Dropouts are a matter of the machine's load, not of correctness: only told.
    size_t run = 0, longest = 0;
    // Counts the longest stretch of left samples below 1e-3; it is only printed.
    for (size_t f = from; f < to; ++f) {
        run = std::fabs(recorded[2 * f]) < 1e-3f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    std::printf("recorded: %.3f s of tone, level %+.2f / %+.2f dB against the render, "
                "%.1f Hz, longest quiet run %zu samples\n",
                double(last - first) / kRate, 20 * std::log10(left / refLeft),
                20 * std::log10(right / refRight), CrossingFrequency(recorded, from, to, 0),
                longest);
    // On any failure the raw recording is kept in the working directory for inspection.
    if (HasFailure()) {
        std::ofstream("WhatTheSinkPlaysMatchesTheRender.actual", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

TEST_F(PulseTest, ASinkThatDisappearsStopsPlayback) {
    const std::string module = "module-null-sink";
    const std::string moduleIndexFile =
        (std::filesystem::temp_directory_path() / ("varnu-module-" + std::to_string(getpid())))
            .string();
    // pactl prints the new module's index on standard output, which is redirected into
    // moduleIndexFile.
    ASSERT_EQ(RunProgram({"pactl", "load-module", module, "sink_name=losssink",
                          "sink_properties=device.description=LossSink"},
                         moduleIndexFile),
              0);
    std::string moduleIndex;
    // Reads the index as one token; an empty result means nothing was printed.
    std::ifstream(moduleIndexFile) >> moduleIndex;
    std::filesystem::remove(moduleIndexFile);
    ASSERT_FALSE(moduleIndex.empty());

    tone_session::Build(doc, 600, 0.0, 1.0, 440);
    AudioDevice device;
    const int sink = FindDevice(AudioDevice::OutputDevices(), "LossSink");
    ASSERT_GE(sink, 0);
    ASSERT_TRUE(device.Init(sink, kRate));
    CAudioMixer mixer;
    PlaybackStream playback(device);
    // The session is built like the 3 s tone, and playback must still be running when the module
    // goes away.
    ASSERT_TRUE(playback.Start(mixer, tone_session::StartInfo(doc, kRate)));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(playback.CheckDevice());
    // Unloading the module removes LossSink while the stream is playing.
    ASSERT_EQ(RunProgram({"pactl", "unload-module", moduleIndex}), 0);

    const auto unloaded = std::chrono::steady_clock::now();
    // WaitFor allows 5 s, but the loss must be noticed within 3 s of the unload.
    EXPECT_TRUE(WaitFor([&] { return !playback.CheckDevice(); }, 5));
    EXPECT_LT(std::chrono::steady_clock::now() - unloaded, 3s);
    EXPECT_FALSE(playback.IsPlaying());
    EXPECT_FALSE(mixer.IsRunning());
    // Losing the device shows exactly one message box.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Audio Mixer");
    EXPECT_EQ(messages.shown[0].headline, "The playback device is no longer available.");

    // The remaining sink still plays.
    ASSERT_TRUE(device.Init(-1, kRate));
    ASSERT_TRUE(playback.Start(mixer, tone_session::StartInfo(doc, kRate)));
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(playback.CheckDevice());
    EXPECT_GT(playback.GetPlayPosition(), 0.0);
    playback.Stop();
}
