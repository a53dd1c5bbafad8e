/*
 * Runs a loudness-normalised export in two stages. Run creates a temporary file in the target's
 * folder and renders the session into it as float WAV through ExportJob, while MeasuringSource
 * feeds every counted frame to a LoudnessMeter. Run then derives a gain from the measured
 * integrated loudness. Encode reads that file back, applies the gain, and limits it when the
 * measured peak plus gain would pass the ceiling; it measures what it writes and encodes it into
 * the target. If limiting left the result too quiet, Run raises the gain by the shortfall and
 * encodes once more.
 */
#include "audio/engine/LoudnessExport.h"

#include "audio/dsp/TruePeakLimiter.h"
#include "audio/io/ExportFormat.h"
#include "audio/io/FileEncoder.h"
#include "audio/io/TempFile.h"
#include "model/WriteTarget.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <unistd.h>

namespace {

// Frames per read in the encoding pass. block and limited each hold 2 × 8192 floats of interleaved
// stereo.
constexpr unsigned kChunkFrames = 8192;
// A second encoding pass when the limiter left the file short of the target; a limiter that
// keeps the waveform cannot add more than that.
constexpr int kMaxPasses = 2;

// Passes the render's frames through while measuring them, as far as the export takes them.
class MeasuringSource : public IFrameSource {
public:
    MeasuringSource(IFrameSource& inner, LoudnessMeter& meter)
        : m_inner(inner), m_meter(meter), m_total(inner.GetTotalFrames()) {}
    // Only frames up to the total reach the meter, matching ExportJob, which writes no more than
    // that. A pull of 1000 frames with 300 remaining measures 300. m_done can never pass m_total,
    // so the subtraction cannot wrap.
    unsigned PullFrames(float* buffer, unsigned maxFrames) override {
        const unsigned n = m_inner.PullFrames(buffer, maxFrames);
        const std::uint64_t measured = std::min<std::uint64_t>(n, m_total - m_done);
        m_meter.Add(buffer, measured);
        m_done += measured;
        return n;
    }
    std::uint64_t GetTotalFrames() const override { return m_total; }
    // Forwards the block-size promise so that the wrapped renderer can still render ahead.
    void SetBlockFrames(unsigned frames) override { m_inner.SetBlockFrames(frames); }

private:
    IFrameSource& m_inner;
    LoudnessMeter& m_meter;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
};

// Removes the temporary float file however the export ends.
struct RemoveOnExit {
    std::string path;
    // An empty path has nothing to unlink.
    ~RemoveOnExit() {
        if (!path.empty())
            ::unlink(path.c_str());
    }
};

} // namespace

LoudnessExport::LoudnessExport(IFrameSource& source, ExportSettings settings, LoudnessTarget target)
    : m_source(source), m_settings(std::move(settings)), m_target(target) {}

ExportResult LoudnessExport::Run() {
    m_outcome = {};
    // The float file goes beside the target: same disk, and the target folder is known to be
    // meant for a file of about this size.
    const std::string folder = FolderOf(FinalWriteTarget(m_settings.path));
    // Declared before the file is created, so every later return, including a failed render or
    // encode, removes the file.
    RemoveOnExit floatFile;
    const int fd = CreateTempFile(folder, "varnu-loudness", floatFile.path);
    if (fd < 0) {
        // The encoder shows the folder's problem when it tries the same folder.
        FileEncoder probe;
        probe.Start(m_settings.path, 2, m_settings.format, m_settings.bitrateIndex,
                    m_settings.sampleType, m_settings.sampleRate, false, true);
        probe.Abort();
        return ExportResult::Failed;
    }
    ::close(fd);

    LoudnessMeter meter(2, m_settings.sampleRate);
    MeasuringSource measuring(m_source, meter);
    // The render keeps the sample rate but always writes float WAV to the temporary path. The
    // target's format and sample type matter only in the encoding pass.
    ExportSettings floatSettings = m_settings;
    floatSettings.path = floatFile.path;
    floatSettings.format = kFormatWav;
    floatSettings.sampleType = kSampleFloat;
    ExportJob render(measuring, floatSettings);
    render.SetProgressCallback(m_progress);
    const ExportResult rendered = render.Run();
    // A cancelled or failed render is returned as it is, before the target path is touched.
    if (rendered != ExportResult::Finished)
        return rendered;

    m_outcome.measured = meter.Figures();
    // Silence has no loudness to scale: it is written as it is.
    double gainDb =
        m_outcome.measured.silent ? 0.0 : m_target.lufs - m_outcome.measured.integratedLufs;
    // Pass 1 may return Again. Pass 2 gets mayRetry false, so it ends in Done, Cancelled or
    // Failed, and the loop runs at most twice.
    for (int pass = 1;; ++pass) {
        switch (Encode(floatFile.path, gainDb, pass < kMaxPasses)) {
        case Pass::Done:
            return ExportResult::Finished;
        case Pass::Cancelled:
            return ExportResult::Cancelled;
        case Pass::Failed:
            return ExportResult::Failed;
        case Pass::Again:
            break;
        }
        // The limiter took loudness away: raise the gain by what is missing and limit again.
        gainDb += m_target.lufs - m_outcome.result.integratedLufs;
    }
}

LoudnessExport::Pass LoudnessExport::Encode(const std::string& floatPath, double gainDb,
                                            bool mayRetry) {
    SF_INFO info{};
    SNDFILE* in = sf_open(floatPath.c_str(), SFM_READ, &info);
    if (!in)
        return Pass::Failed;
    // The rendered length; the target receives exactly this many frames.
    const std::uint64_t total = static_cast<std::uint64_t>(info.frames);
    const float gain = static_cast<float>(DbToGain(gainDb));
    // Chosen from the render's measured peak: a −4 dBTP peak plus +7 dB gives +3, which is above
    // −1, so the limiter runs. Silence is never limited.
    const bool limit = !m_outcome.measured.silent &&
                       m_outcome.measured.truePeakDbtp + gainDb > m_target.truePeakDbtp;
    TruePeakLimiter limiter(2, m_settings.sampleRate, m_target.truePeakDbtp);
    // The limiter's output trails its input by latency frames. skip drops that many leading output
    // frames so that the file lines up with the render.
    const unsigned latency = limit ? limiter.Latency() : 0;

    FileEncoder encoder;
    if (!encoder.Start(m_settings.path, 2, m_settings.format, m_settings.bitrateIndex,
                       m_settings.sampleType, m_settings.sampleRate,
                       IsLargeFile(total, m_settings.sampleType), true)) {
        sf_close(in);
        return Pass::Failed;
    }
    LoudnessMeter meter(2, m_settings.sampleRate);
    std::vector<float> block(2 * kChunkFrames), limited(2 * kChunkFrames);
    std::uint64_t read = 0, written = 0, skip = latency;
    bool ok = true, cancelled = false;
    // Runs on after the input is exhausted. Once read reaches total, silent blocks are fed in to
    // push the limiter's delayed frames out, until written reaches total.
    while (written < total) {
        unsigned n = kChunkFrames;
        if (read < total) {
            n = static_cast<unsigned>(sf_readf_float(in, block.data(), kChunkFrames));
            // A read of 0 frames before the total is reached fails the pass.
            if (n == 0) {
                ok = false;
                break;
            }
            read += n;
            for (std::size_t i = 0; i < 2 * std::size_t(n); ++i)
                block[i] *= gain;
        } else {
            // The limiter's delayed tail: push silence through it.
            n = static_cast<unsigned>(
                std::min<std::uint64_t>(kChunkFrames, skip + total - written));
            std::fill(block.begin(), block.begin() + 2 * n, 0.0f);
        }
        const float* out = block.data();
        unsigned count = n;
        // Process writes into limited. The first skip frames of its output are its delay and are
        // discarded.
        if (limit) {
            limiter.Process(block.data(), limited.data(), n);
            const unsigned dropped = static_cast<unsigned>(std::min<std::uint64_t>(skip, n));
            skip -= dropped;
            out = limited.data() + 2 * dropped;
            count = n - dropped;
        }
        // Never writes past the total, even when a tail block delivers more.
        count = static_cast<unsigned>(std::min<std::uint64_t>(count, total - written));
        meter.Add(out, count);
        if (!encoder.Write(out, count)) {
            sf_close(in);
            return Pass::Failed;
        }
        written += count;
        // Progress is frames written over the total, and an empty file reports 1.0. A false answer
        // stops after the current block and aborts the encoder.
        if (m_writeProgress && !m_writeProgress(total ? double(written) / double(total) : 1.0)) {
            cancelled = true;
            break;
        }
    }
    sf_close(in);
    if (cancelled) {
        encoder.Abort();
        return Pass::Cancelled;
    }
    if (!ok) {
        encoder.Abort();
        return Pass::Failed;
    }
    m_outcome.gainDb = gainDb;
    // Records whether the limiter actually reduced anything, not just whether it was in the chain.
    m_outcome.limited = limit && limiter.Acted();
    m_outcome.limitedDb = limit ? limiter.DeepestReductionDb() : 0.0;
    m_outcome.result = meter.Figures();
    // Retries only when the limiter acted, the result is not silent, and it falls short of the
    // target by more than 0.2 LU. A result that is too loud or within tolerance is kept.
    if (mayRetry && m_outcome.limited && !m_outcome.result.silent &&
        std::fabs(m_outcome.result.integratedLufs - m_target.lufs) > kToleranceLu &&
        m_outcome.result.integratedLufs < m_target.lufs) {
        encoder.Abort();
        return Pass::Again;
    }
    return encoder.Close() ? Pass::Done : Pass::Failed;
}
