// `varnu play` and `varnu devices` run as a user would run them, over SDL's dummy driver (which
// plays at real-time pace without sound): short tone sessions made with the model, the exit
// status, the status lines, Ctrl+C, and the failures of a missing device or bad arguments.

#include "model/SegmentKind.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the built varnu binary as a child process through posix_spawn, with its stdout and stderr
// redirected into files in a per-process temporary directory, and times each run with a steady
// clock. The fixture's environment variables reach the child only because environ is passed to
// posix_spawn. ToneSession builds and saves a session file through the model before each run. The
// tests then check the exit status (0 success, 1 failure, 2 usage error, 130 interrupt), the
// elapsed time and the captured text.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The status stays -1 when the spawn itself fails. The seconds include any sleep before the
// interrupt.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    double seconds = 0; // from the start to the end of the run
};

// Reads in binary mode so the captured bytes are compared exactly as the child wrote them.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PlayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Keying the directory by pid keeps concurrent test processes apart. The remove_all clears
        // anything left by an earlier run with the same pid.
        m_dir = (fs::temp_directory_path() / ("varnu-play-" + std::to_string(getpid()))).string();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir + "/home");
        // Set before any spawn, so every child sees an empty home and SDL's dummy driver.
        setenv("VARNU_HOME", (m_dir + "/home").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // A session of `seconds` with a 440 Hz tone over the fraction [0, end).
    std::string ToneSession(const std::string& name, int seconds, double end) {
        CVarnuDoc doc;
        doc.NewSession();
        doc.m_sessionSeconds = seconds;
        // The static_cast relies on CreateSegment(3) yielding a CSegmentTone.
        auto s = CreateSegment(3);
        auto* tone = static_cast<CSegmentTone*>(s.get());
        tone->m_start = 0;
        // The end is a fraction of the session length: 0.15 of 10 s is 1.5 s of tone.
        tone->m_end = end;
        tone->m_carrier.SetValue(440);
        doc.m_tracks.Get(3)->m_segments.AddSegment(std::move(s));
        // This is EXPECT, not ASSERT, so a failed save is recorded but the path is still returned.
        EXPECT_TRUE(doc.SaveSession(Path(name)));
        return Path(name);
    }

    // Runs varnu; when `interruptAfter` is positive, sends SIGINT after that many seconds.
    Outcome Varnu(std::vector<std::string> args, double interruptAfter = 0) {
        args.insert(args.begin(), VARNU_CLI_PATH);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Truncating on each open means an Outcome holds only its own run's output, even when one
        // test spawns several times.
        posix_spawn_file_actions_addopen(&actions, 1, Path(".out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, Path(".err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Outcome run;
        const auto started = std::chrono::steady_clock::now();
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0);
        // The Outcome keeps status -1 and empty text.
        if (rc != 0)
            return run;
        // The clock started before the sleep, so the interrupt delay counts toward seconds.
        if (interruptAfter > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(interruptAfter));
            kill(pid, SIGINT);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // A death by signal maps to 128 plus the signal, so SIGINT (2) gives 130, the same value
        // as an exit with code 130.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadText(Path(".out"));
        run.err = ReadText(Path(".err"));
        return run;
    }

    std::string m_dir;
};

} // namespace

TEST_F(PlayCommand, PlaysToTheEndOfTheSession) {
    // 1.5 s of tone in a 10-second session: playing ends with the last segment.
    const Outcome run = Varnu({"play", ToneSession("short.vsx", 10, 0.15)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_GT(run.seconds, 1.4);
    // 1.5 s of tone must take at least about real time under the dummy driver; the upper bound
    // leaves slack for startup.
    EXPECT_LT(run.seconds, 5.0);
    // Not a terminal: one status line per second, position against the session length.
    EXPECT_NE(run.out.find("00:00 / 00:10  load"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" dB  R "), std::string::npos);
}

TEST_F(PlayCommand, StartsAtTheGivenFraction) {
    // 0.998 × 600 = 598.8 s, shown as 09:58, which leaves 1.2 s to play.
    const Outcome run = Varnu({"play", ToneSession("late.vsx", 600, 1.0), "--from", "0.998"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_LT(run.seconds, 4.0); // 1.2 s remain
    EXPECT_NE(run.out.find("09:58 / 10:00"), std::string::npos) << run.out;
}

TEST_F(PlayCommand, CtrlCStopsPlaybackCleanly) {
    // SIGINT arrives after 1 s, long before the 600-second session would end.
    const Outcome run = Varnu({"play", ToneSession("long.vsx", 600, 1.0)}, 1.0);
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_LT(run.seconds, 2.5);
    EXPECT_EQ(run.err, "");
}

TEST_F(PlayCommand, AMissingDeviceFailsWithTheMessage) {
    const Outcome run = Varnu({"play", ToneSession("tone.vsx", 10, 0.5), "--device", "7"});
    // Exit code 1 marks a runtime failure, as opposed to the usage code 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Failed to initialize the playback device."), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Failed to create a playback stream."), std::string::npos);
    EXPECT_NE(run.err.find("Error code = 1"), std::string::npos);
}

TEST_F(PlayCommand, BadArgumentsAreUsageErrors) {
    const std::string tone = ToneSession("tone.vsx", 10, 0.5);
    // Each case must exit with 2 and point the user to varnu --help.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"play"},
                                                 {"play", tone, "--from", "1.5"},
                                                 {"play", tone, "--device", "x"},
                                                 {"play", tone, "--speed", "2"},
                                                 {"play", tone, tone},
                                                 {"devices", "extra"}}) {
        const Outcome run = Varnu(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("varnu --help"), std::string::npos) << run.err;
    }
    // A nonexistent session file is a runtime failure (1), not a usage error.
    const Outcome missing = Varnu({"play", Path("none.vsx")});
    EXPECT_EQ(missing.status, 1);
}

TEST_F(PlayCommand, DevicesAreListed) {
    const Outcome run = Varnu({"devices"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The default-device entry -1 is expected first, directly before device 0.
    EXPECT_NE(run.out.find("Output devices:\n   -1  (the system's default device)\n    0  "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("[default]"), std::string::npos);
    EXPECT_NE(run.out.find("Recording devices:"), std::string::npos);
}
