/*
 * Renders a session into a file. It first checks the output format and sample rate, seeds the
 * random generator if asked, and starts the mixer in export mode. It then runs either an ExportJob
 * or, when a loudness target is set, a LoudnessExport, with progress on stderr. While the job
 * runs, SIGINT, SIGTERM and SIGHUP only set g_interrupted; the progress callbacks then return
 * false, which cancels the job. The exit status separates a refused combination (2), a failure
 * (1), a file written after a source failed (3) and an interruption (128 plus the signal).
 */
#include "cli/RenderCommand.h"

#include "audio/engine/AudioMixer.h"
#include "audio/engine/ExportJob.h"
#include "audio/engine/LoudnessExport.h"
#include "audio/io/ExportFormat.h"
#include "model/Random.h"
#include "model/VarnuDoc.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// The signal that asked the render to stop (0: none). SIGINT, SIGTERM and SIGHUP all end the
// render the same way: the export is abandoned and its temporary file removed.
std::atomic<int> g_interrupted{0};

void OnInterrupt(int signo) {
    g_interrupted = signo;
}

// Routes the stop signals to OnInterrupt while it lives; the previous handlers come back after.
class StopSignals {
public:
    StopSignals() {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // Each previous action is saved in the same slot as its signal, so the destructor restores
        // them one for one.
        for (std::size_t i = 0; i < kCount; ++i)
            sigaction(kSignals[i], &action, &m_previous[i]);
    }
    ~StopSignals() {
        for (std::size_t i = 0; i < kCount; ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    // A copy would restore the saved handlers a second time when it was destroyed.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static constexpr std::size_t kCount = 3;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[kCount] {};
};

// Searches indexes 0 to 6 for the bitrate nearest to kbps. Only a strictly closer bitrate replaces
// the best so far, so on a tie the lower index wins.
int BitrateIndex(int kbps) {
    int best = 0;
    for (int i = 0; i < 7; ++i)
        if (std::abs(BitrateOfIndex(i) - kbps) < std::abs(BitrateOfIndex(best) - kbps))
            best = i;
    return best;
}

// Keeps the first source failure the mixer reports (called on the mixer thread).
class FailureNote {
public:
    void Store(const char* text) {
        // The mutex is needed because the mixer thread writes while the main thread reads.
        std::lock_guard lock(m_mutex);
        if (m_failed)
            return;
        m_failed = true;
        // A source that fails without a word still fails the render.
        m_text = text && *text ? text : "A sound source failed.";
    }
    // A stored failure always has non-empty text, so an empty result means no source failed.
    std::string Text() {
        std::lock_guard lock(m_mutex);
        return m_text;
    }

private:
    std::mutex m_mutex;
    std::string m_text;
    bool m_failed = false;
};

// What the loudness pass measured and did, on stderr.
void ReportLoudness(const LoudnessOutcome& o, const RenderRequest& request) {
    // A silent render gets no gain, so no loudness figures are reported for it.
    if (o.measured.silent) {
        std::fprintf(stderr,
                     "varnu: loudness: the render is silent; it was written without gain\n");
        return;
    }
    std::fprintf(stderr,
                 "varnu: loudness: rendered %.1f LUFS, true peak %.1f dBTP; gain %+.2f dB\n",
                 o.measured.integratedLufs, o.measured.truePeakDbtp, o.gainDb);
    if (o.limited)
        std::fprintf(stderr,
                     "varnu: loudness: the true-peak limiter lowered peaks by up to %.1f dB to "
                     "keep them under %.1f dBTP\n",
                     o.limitedDb, request.truePeakDbtp);
    std::fprintf(stderr, "varnu: loudness: written %.1f LUFS, true peak %.1f dBTP, range %.1f LU\n",
                 o.result.integratedLufs, o.result.truePeakDbtp, o.result.rangeLu);
    // Called only when a loudness target is set. A result more than 0.5 LU from the target is
    // reported as unreachable under the true-peak ceiling.
    if (std::fabs(o.result.integratedLufs - *request.loudnessLufs) > 0.5)
        std::fprintf(stderr,
                     "varnu: loudness: %.1f LUFS cannot be reached with true peaks under %.1f "
                     "dBTP without distorting the sound\n",
                     *request.loudnessLufs, request.truePeakDbtp);
}

} // namespace

int RunRender(CVarnuDoc& doc, const RenderRequest& request) {
    if (request.seed) {
        // The session was opened (and the generator seeded from the clock) before: start the
        // render's random choices, and every reseeding during it, from the seed.
        RandomFixSeed(*request.seed);
        RandomSeed(*request.seed);
    }
    av_log_set_level(AV_LOG_ERROR);

    ExportSettings settings;
    settings.path = request.outputPath;
    settings.format = FormatOfFileName(request.outputPath);
    // A name whose format is unknown or outside the four supported ones is refused with status 2.
    if (settings.format < 0 || settings.format >= kFormatOther) {
        std::fprintf(stderr, "varnu: %s: the output file must end in .wav, .mp3, .ogg or .flac\n",
                     request.outputPath.c_str());
        return 2;
    }
    // Without a requested rate the render uses 44100 Hz.
    settings.sampleRate = request.sampleRate.value_or(44100);
    // MP3 and OGG are capped at 48000 Hz; higher rates are refused before any work starts.
    if ((settings.format == kFormatMp3 || settings.format == kFormatOgg) &&
        settings.sampleRate > 48000) {
        std::fprintf(stderr,
                     "varnu: Cannot use sample rates higher than 48000 in compressed formats (MP3 "
                     "and OGG).\n");
        return 2;
    }
    // Without a requested bitrate, index 3 is used.
    settings.bitrateIndex = request.bitrateKbps ? BitrateIndex(*request.bitrateKbps) : 3;
    settings.sampleType = request.sampleType.value_or(0);
    const std::string bitrateNotice =
        BitrateNotice(settings.format, settings.sampleRate, BitrateOfIndex(settings.bitrateIndex));
    // A notice about the bitrate is only printed; the render goes on.
    if (!bitrateNotice.empty())
        std::fprintf(stderr, "varnu: %s\n", bitrateNotice.c_str());

    FailureNote failure;
    MixerStartInfo info;
    info.tracks = &doc.m_tracks;
    info.sampleRate = settings.sampleRate;
    info.sessionSeconds = static_cast<uint32_t>(doc.m_sessionSeconds);
    info.startFraction = 0.0;
    info.brainwaves = &doc.m_brainwaves;
    info.bilateral = &doc.m_bilateral;
    info.volumeGraph = &doc.m_volumeGraph;
    info.notify = [&failure](const char* text) { failure.Store(text); };

    CAudioMixer mixer;
    if (!mixer.StartExport(info)) {
        std::fprintf(stderr, "varnu: Failed to start the export.\n");
        return 1;
    }
    // A session with no frames is refused. StopExport is still called, because StartExport has
    // already succeeded.
    if (mixer.GetTotalFrames() == 0) {
        mixer.StopExport();
        std::fprintf(stderr, "varnu: the session has no segments: there is nothing to render\n");
        return 1;
    }

    bool terminal = isatty(STDERR_FILENO);
    // Cleared before the handlers go in, so an earlier signal cannot cancel this render.
    g_interrupted = 0;
    // Held in an optional so the handlers can be restored right after the job, before the result
    // messages.
    std::optional<StopSignals> stopSignals(std::in_place);
    int lastTenth = -1;
    auto progress = [&](const ExportProgress& p) {
        if (terminal) {
            constexpr int kWidth = 40;
            // At fraction 0.5 the bar has 20 '#' followed by 20 '.'.
            int filled = static_cast<int>(p.fraction * kWidth);
            std::string bar(static_cast<size_t>(filled), '#');
            bar.resize(kWidth, '.');
            std::fprintf(stderr, "\r[%s] %8s  %-28s", bar.c_str(), p.percentText.c_str(),
                         p.timeRemaining.c_str());
            if (p.finished)
                std::fputc('\n', stderr);
        } else {
            // Off a terminal, one line is printed per new tenth (0 to 10), plus one when the job
            // finishes.
            int tenth = static_cast<int>(p.fraction * 10);
            if (tenth != lastTenth || p.finished) {
                lastTenth = tenth;
                std::fprintf(stderr, "progress %s\n", p.percentText.c_str());
            }
        }
        // Returning false asks the job to stop, which makes it end as Cancelled.
        return g_interrupted.load() == 0;
    };
    ExportResult result;
    if (request.loudnessLufs) {
        LoudnessExport job(mixer, settings, {*request.loudnessLufs, request.truePeakDbtp});
        job.SetProgressCallback(progress);
        // The loudness job's write pass also checks for an interruption, so a signal cancels it
        // too.
        job.SetWriteProgress([](double) { return g_interrupted.load() == 0; });
        result = job.Run();
        if (result == ExportResult::Finished)
            ReportLoudness(job.Outcome(), request);
    } else {
        ExportJob job(mixer, settings);
        job.SetProgressCallback(progress);
        result = job.Run();
    }
    // The export is stopped on every outcome before the result is examined.
    mixer.StopExport();
    stopSignals.reset();

    if (result == ExportResult::Cancelled) {
        std::fprintf(stderr, "\nvarnu: interrupted; nothing was written\n");
        return 128 + g_interrupted.load();
    }
    if (result == ExportResult::Failed)
        return 1;
    // A source failure does not stop the job. The file is kept and the status is 3, so scripts can
    // tell it from a clean render.
    std::string failed = failure.Text();
    if (!failed.empty()) {
        std::fprintf(stderr, "varnu: Audio Mixer: %s\n", failed.c_str());
        std::fprintf(stderr, "varnu: %s was written, silent from that point on\n",
                     request.outputPath.c_str());
        return 3;
    }
    // Only a complete render prints the output path on stdout, apart from the stderr messages.
    std::printf("%s\n", request.outputPath.c_str());
    return 0;
}
