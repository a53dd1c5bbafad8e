/*
 * Plays a session live: parses the arguments, loads the stored audio options (with --device
 * replacing the playback device), opens the session and the sound system, then starts a
 * CAudioMixer through a PlaybackStream. The main thread polls every 100 ms. On each poll it
 * checks, in this order, for a stop signal, a source failure passed from the mixer thread through
 * FailureSlot, a lost device, full load and the mixer having finished; otherwise it updates the
 * StatusLine. The signal handler only records the signal number, and all stopping happens in the
 * loop.
 */
#include "cli/PlayCommand.h"

#include "audio/device/AudioDevice.h"
#include "audio/device/AudioOptions.h"
#include "audio/device/PlaybackStream.h"
#include "audio/engine/AudioMixer.h"
#include "cli/Arguments.h"
#include "model/MessageBox.h"
#include "model/VarnuDoc.h"
#include "services/SettingsOptionsStore.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Holds the number of the signal received, or 0 for none; a volatile sig_atomic_t is the type a
// handler may write.
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnSignal(int signal) {
    g_signal = signal;
}

// Installs the handlers for the life of the playback and puts the old ones back.
class SignalGuard {
public:
    SignalGuard() {
        struct sigaction action {};
        action.sa_handler = &OnSignal;
        sigemptyset(&action.sa_mask);
        // The previous actions are saved so the destructor can put them back.
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~SignalGuard() {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }

private:
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};

// A failing sound source reports on the mixer thread: the text is copied into fixed storage
// (no allocation there) and picked up by the main loop.
class FailureSlot {
public:
    void Store(const char* text) noexcept {
        // Only the first failure is kept; later reports are dropped.
        if (m_set.load(std::memory_order_acquire))
            return;
        // Text longer than 1023 bytes is cut off, and a null text is stored as empty.
        std::strncpy(m_text, text ? text : "", sizeof(m_text) - 1);
        m_text[sizeof(m_text) - 1] = '\0';
        // The release store publishes the copied text before the flag; the acquire load in Take
        // pairs with it, so the reader sees the whole text.
        m_set.store(true, std::memory_order_release);
    }
    // Taking does not clear the flag, so every later call returns the same text.
    bool Take(std::string& text) const {
        if (!m_set.load(std::memory_order_acquire))
            return false;
        text = m_text;
        return true;
    }

private:
    char m_text[1024] = {};
    std::atomic<bool> m_set{false};
};

int Usage(const std::string& problem) {
    std::fprintf(stderr, "varnu: %s\nTry \"varnu --help\".\n", problem.c_str());
    return kUsage;
}

void Report(const std::string& message) {
    std::fprintf(stderr, "varnu: %s\n", message.c_str());
}

template <typename T> bool ParseNumber(const std::string& text, T& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "0.5x" is refused; from_chars also refuses leading
    // spaces and a '+' sign.
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Clock(double seconds) {
    // Negative times clamp to 0 and fractions are dropped. For example, 125.7 prints as "02:05"
    // and 3725 as "1:02:05".
    const auto whole = static_cast<long>(std::max(0.0, seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string Decibels(double level) {
    // A level of zero or below has no decibel value. Otherwise 0.5 gives 20*log10(0.5), about
    // -6.0, printed as "  -6.0" in six columns.
    if (level <= 0.0)
        return "  -inf";
    char text[16];
    std::snprintf(text, sizeof text, "%6.1f", 20.0 * std::log10(level));
    return text;
}

struct Arguments {
    std::string session;
    double from = 0.0;
    bool hasDevice = false;
    int device = -1;
};

bool ParseArguments(const std::vector<std::string>& args, Arguments& out, std::string& problem) {
    Options o;
    // --from and --device take values; no flags without values are accepted.
    if (!Parse(args, {"--from", "--device"}, {}, o, problem))
        return false;
    if (o.positional.size() != 1) {
        problem = "play needs exactly one SESSION";
        return false;
    }
    out.session = o.positional[0];
    if (const std::string* from = Find(o, "--from")) {
        // Written as a negated range test, so NaN, which fails every comparison, is refused as
        // well.
        if (!ParseNumber(*from, out.from) || !(out.from >= 0.0 && out.from <= 1.0)) {
            problem = "--from must be a fraction of the session from 0 to 1";
            return false;
        }
    }
    if (const std::string* device = Find(o, "--device")) {
        out.hasDevice = true;
        // Only values below -1 are refused here; -1 stands for the default device.
        if (!ParseNumber(*device, out.device) || out.device < -1) {
            problem = "--device must be -1 (the default device) or a number from "
                      "\"varnu devices\"";
            return false;
        }
    }
    return true;
}

// One status line: where playback is, how busy it keeps the machine, how loud it is.
class StatusLine {
public:
    explicit StatusLine(int sessionSeconds)
        : m_total(Clock(sessionSeconds)), m_terminal(isatty(STDOUT_FILENO) != 0) {}

    void Show(PlaybackStream& playback) {
        double left = 0.0, right = 0.0;
        playback.GetLevels(left, right);
        // Keep the loudest level between two printed lines.
        m_left = std::max(m_left, left);
        m_right = std::max(m_right, right);
        const auto now = std::chrono::steady_clock::now();
        // On a terminal every poll redraws the line; into a file or pipe at most one line a second
        // is written.
        if (!m_terminal && now - m_lastPrint < std::chrono::seconds(1))
            return;
        m_lastPrint = now;
        char line[160];
        std::snprintf(line, sizeof line, "%s / %s  load %5.1f %%  L %s dB  R %s dB",
                      Clock(playback.GetPlayPosition()).c_str(), m_total.c_str(),
                      100.0 * playback.GetLoad(), Decibels(m_left).c_str(),
                      Decibels(m_right).c_str());
        m_left = m_right = 0.0;
        if (m_terminal)
            std::printf("\r%s\033[K", line);
        else
            std::printf("%s\n", line);
        std::fflush(stdout);
    }
    void End() {
        // Only the terminal line lacks a line break; lines for a file already end in one.
        if (m_terminal) {
            std::printf("\n");
            std::fflush(stdout);
        }
    }

private:
    std::string m_total;
    bool m_terminal;
    double m_left = 0.0;
    double m_right = 0.0;
    std::chrono::steady_clock::time_point m_lastPrint{};
};

int Play(const Arguments& a, CVarnuDoc& doc, AudioDevice& device) {
    FailureSlot failure;
    MixerStartInfo info;
    info.tracks = &doc.m_tracks;
    // The mixer runs at the device's rate when the device is initialized, and at the document's
    // rate otherwise.
    info.sampleRate = device.IsInitialized() ? device.Rate() : doc.GetSampleRate();
    info.sessionSeconds = static_cast<uint32_t>(doc.m_sessionSeconds);
    info.startFraction = a.from;
    info.brainwaves = &doc.m_brainwaves;
    info.bilateral = &doc.m_bilateral;
    info.volumeGraph = &doc.m_volumeGraph;
    // The mixer thread calls this; failure is declared before mixer and playback, so it outlives
    // both.
    info.notify = [&failure](const char* text) { failure.Store(text); };

    CAudioMixer mixer;
    PlaybackStream playback(device);
    // Cleared before the handlers go in, so a signal left from an earlier run cannot end this one.
    g_signal = 0;
    SignalGuard signals;
    if (!playback.Start(mixer, info)) {
        // The device's error text is preferred to the stream's. With neither, the status is 1
        // without a message.
        if (!device.LastErrorText().empty())
            Report("sound system: " + device.LastErrorText());
        else if (!playback.Stream().LastErrorText().empty())
            Report("sound system: " + playback.Stream().LastErrorText());
        return kFailed;
    }
    StatusLine status(doc.m_sessionSeconds);
    std::string failureText;
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (g_signal) {
            playback.Stop();
            status.End();
            // 128 plus the signal number, as shells report it: SIGINT (2) gives 130 and SIGTERM
            // (15) gives 143.
            return 128 + g_signal;
        }
        if (failure.Take(failureText)) {
            playback.Stop();
            status.End();
            ShowMessage("Audio Mixer", failureText, {}, MessageIcon::Exclamation, MB_OK);
            return kFailed;
        }
        // A lost device ends the run with status 1; this loop prints no message of its own for it.
        if (!playback.CheckDevice()) {
            status.End();
            return kFailed;
        }
        status.Show(playback);
        // A load of 1.0 means the mixer needs all of real time, so playback stops with the
        // overload message.
        if (playback.GetLoad() >= 1.0) {
            playback.Stop();
            status.End();
            ShowMessage("Playback Overload", "Playback load 100%.",
                        "The session is too complex for your computer to play it in "
                        "real-time.\n\nFor better playback performance, please select a lower "
                        "quality setting (sample rate) in the Options window from the top "
                        "toolbar.",
                        MessageIcon::Exclamation, MB_OK);
            return kFailed;
        }
        if (!mixer.IsRunning()) {
            // The last blocks are still in the device's buffers.
            std::this_thread::sleep_for(std::chrono::duration<double>(playback.LatencySeconds()));
            status.Show(playback);
            playback.Stop();
            status.End();
            return kOk;
        }
    }
}

} // namespace

int RunPlayCommand(const std::vector<std::string>& args) {
    Arguments a;
    std::string problem;
    if (!ParseArguments(args, a, problem))
        return Usage(problem);

    SettingsOptionsStore store;
    AudioOptions options;
    LoadOptions(options, store);
    if (a.hasDevice)
        options.playbackDevice = a.device;

    // The status stays 1 when the session or the sound system fails to open.
    int result = kFailed;
    {
        CVarnuDoc doc;
        // The document's rate comes from the options' quality setting, before the session is
        // opened.
        doc.SetSampleRate(static_cast<int>(SampleRate(options)));
        AudioDevice device;
        if (doc.OpenSession(a.session) && device.InitAudioSystem(options))
            result = Play(a, doc, device);
    }
    return result;
}
