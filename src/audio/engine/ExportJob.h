#pragma once
// The export loop without any window: pulls 1000-frame blocks from a renderer, hands them to a
// FileEncoder, and reports progress (fraction, "%3.2f%%" text, time-remaining estimate) through
// a callback at most every 100 ms; the callback's answer can cancel. The export dialog and the
// command-line tool drive it. Runs on the calling thread (the UI thread in the studio).

#include "audio/engine/FrameSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ExportSettings {
    std::string path;     // target file
    int format = 1;       // 0 WAV, 1 MP3, 2 OGG
    int bitrateIndex = 3; // 0..6 (MP3/OGG)
    int sampleType = 0;   // 0 16-bit, 1 24-bit, 2 32-bit, 3 float (WAV)
    unsigned sampleRate = 44100;
};

struct ExportProgress {
    double fraction = 0.0;     // 0..1
    std::string percentText;   // "%3.2f%%" of fraction × 100
    std::string timeRemaining; // "..." before the first estimate, empty at the end
    std::uint64_t framesDone = 0;
    std::uint64_t totalFrames = 0;
    bool finished = false; // the last report: 100 %
};

enum class ExportResult { Finished, Cancelled, Failed };

/// The time-remaining text for `fraction` done after `elapsedMs`: "45 seconds",
/// "1 minute , 5 seconds", "7 minutes ", "2 hours, 10 minutes ". Empty when nothing can be
/// estimated yet (no time elapsed or nothing done).
std::string TimeRemainingText(double fraction, std::int64_t elapsedMs);

/// The length label: whole seconds of `totalFrames` at `sampleRate` as "hh:mm:ss".
std::string ExportLengthText(std::uint64_t totalFrames, unsigned sampleRate);

class ExportJob {
public:
    /// Called on the running thread with each report; returning false cancels the export. The
    /// answer counts at the periodic updates (every 100 ms or more), not at the first and the
    /// last report.
    using ProgressCallback = std::function<bool(const ExportProgress&)>;
    /// A millisecond tick counter; by default the steady clock.
    using Clock = std::function<std::int64_t()>;

    static constexpr unsigned kBlockFrames = 1000;
    static constexpr std::int64_t kUpdateIntervalMs = 100;

    ExportJob(IFrameSource& source, ExportSettings settings);

    void SetProgressCallback(ProgressCallback callback) { m_progress = std::move(callback); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    /// Runs the whole export. Finished: the file is in place. Cancelled: nothing was written to
    /// the target path. Failed: the encoder could not start, write or finish (already told to
    /// the user); nothing was written to the target path either.
    ExportResult Run();

    std::uint64_t FramesDone() const { return m_framesDone; }
    std::uint64_t TotalFrames() const { return m_totalFrames; }

private:
    bool Report(double fraction, std::string timeRemaining, bool finished);

    IFrameSource& m_source;
    ExportSettings m_settings;
    ProgressCallback m_progress;
    Clock m_clock;
    std::vector<float> m_buffer;
    std::uint64_t m_framesDone = 0;
    std::uint64_t m_totalFrames = 0;
};
