#pragma once
// An export whose whole gain is set so that the file's integrated loudness (EBU R128) meets a
// target and no true peak passes a ceiling. It wraps the export loop: the session is rendered
// once into a temporary float file beside the target while a meter measures it, then that file
// is scaled (through a true-peak limiter where gain alone cannot meet both figures) and encoded
// into the target. Runs on the calling thread, like ExportJob.

#include "audio/dsp/LoudnessMeter.h"
#include "audio/engine/ExportJob.h"

#include <functional>

struct LoudnessTarget {
    double lufs = -16.0;        // integrated loudness of the file
    double truePeakDbtp = -1.0; // ceiling for its true peaks
};

struct LoudnessOutcome {
    LoudnessFigures measured; // the render as it came
    double gainDb = 0.0;      // the gain applied to all of it
    bool limited = false;     // the true-peak limiter lowered some peaks
    double limitedDb = 0.0;   // its deepest reduction
    LoudnessFigures result;   // the file as written (before any lossy encoding)
};

class LoudnessExport {
public:
    /// The loudness reached may miss the target by this much before the gain is corrected.
    static constexpr double kToleranceLu = 0.2;
    /// Called with the fraction of the encoding pass done; false cancels.
    using WriteProgress = std::function<bool(double)>;

    LoudnessExport(IFrameSource& source, ExportSettings settings, LoudnessTarget target);

    /// Reports of the render pass (the export loop's own reports).
    void SetProgressCallback(ExportJob::ProgressCallback callback) {
        m_progress = std::move(callback);
    }
    void SetWriteProgress(WriteProgress callback) { m_writeProgress = std::move(callback); }

    /// Runs both passes. Finished: the file is in place. Cancelled or Failed (told to the user
    /// through the message box): nothing was written to the target path. The temporary file is
    /// removed in every case.
    ExportResult Run();
    const LoudnessOutcome& Outcome() const { return m_outcome; }

private:
    enum class Pass { Done, Again, Cancelled, Failed };
    // Scales the float file by `gainDb` into the target; Again (nothing kept) when the limiter
    // left the loudness short of the target and `mayRetry`.
    Pass Encode(const std::string& floatPath, double gainDb, bool mayRetry);

    IFrameSource& m_source;
    ExportSettings m_settings;
    LoudnessTarget m_target;
    ExportJob::ProgressCallback m_progress;
    WriteProgress m_writeProgress;
    LoudnessOutcome m_outcome;
};
