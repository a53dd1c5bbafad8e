/*
 * Formats export labels and runs the export loop. Run reads the source's total, starts a
 * FileEncoder, promises fixed blocks, then pulls, clips, writes and counts blocks until the total
 * is reached or a pull returns 0. Report builds each progress record from the current counters.
 * Periodic reports are made before the block's frames are counted, so their framesDone lags one
 * block. A false answer from a periodic report ends the loop, and the encoder is aborted instead
 * of closed.
 */
#include "audio/engine/ExportJob.h"

#include "audio/io/FileEncoder.h"

#include <chrono>
#include <cstdio>

// Extrapolates linearly from the time spent per fraction done. Example: fraction 0.25 after 30000
// ms gives 0.75 × 30000 / 0.25 / 1000 = 90 s, so h=0, m=1, s=30, which builds " 1 minute , 30
// seconds" before the leading space is erased.
std::string TimeRemainingText(double fraction, std::int64_t elapsedMs) {
    if (elapsedMs <= 0 || !(fraction > 0.0))
        return {};
    const double remaining = (1.0 - fraction) * static_cast<double>(elapsedMs) / fraction / 1000.0;
    // The negated comparisons also reject NaN, so a NaN fraction or estimate gives empty text.
    if (!(remaining >= 1.0))
        return {};
    // A tiny fraction gives an absurd estimate; cap it well inside the integer range.
    const auto total = static_cast<std::uint64_t>(remaining < 1e12 ? remaining : 1e12);
    const std::uint64_t h = total / 3600;
    const std::uint64_t m = total % 3600 / 60;
    const std::uint64_t s = total % 60;

    std::string text;
    // With hours: 7800 s gives h=2, m=10, s=0 and the text "2 hours, 10 minutes " with no space to
    // erase.
    if (h > 0) {
        text += std::to_string(h) + " hour";
        if (h >= 2)
            text += "s";
    }
    if (m > 0) {
        if (h >= 1)
            text += ",";
        text += " " + std::to_string(m) + " minute";
        if (m >= 2)
            text += "s";
        text += " ";
    }
    // Seconds show only without hours and with at most one minute: 130 s gives "2 minutes " and
    // the 10 seconds are dropped.
    if (s > 0 && h == 0 && m <= 1) {
        if (m >= 1)
            text += ",";
        text += " " + std::to_string(s) + " second";
        if (s >= 2)
            text += "s";
    }
    // Without hours the text starts with the space of the minutes or seconds piece.
    if (h == 0 && !text.empty())
        text.erase(0, 1);
    return text;
}

// Truncates to whole seconds, and a sample rate of 0 gives 00:00:00. Example: 10000000 frames at
// 44100 Hz is 226 s, shown as "00:03:46". Hours do not wrap, so 100 hours print as 100.
std::string ExportLengthText(std::uint64_t totalFrames, unsigned sampleRate) {
    const std::uint64_t seconds = sampleRate ? totalFrames / sampleRate : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
    return text;
}

// The default clock is the steady clock in milliseconds. m_buffer holds one block of interleaved
// stereo: 2 × 1000 floats.
ExportJob::ExportJob(IFrameSource& source, ExportSettings settings)
    : m_source(source), m_settings(std::move(settings)), m_clock([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }),
      m_buffer(static_cast<std::size_t>(kBlockFrames) * 2) {}

ExportResult ExportJob::Run() {
    m_framesDone = 0;
    m_totalFrames = m_source.GetTotalFrames();
    // The encoder receives the size class at Start, so it comes from the full frame count before
    // anything is written.
    const bool largeFile = IsLargeFile(m_totalFrames, m_settings.sampleType);

    FileEncoder encoder;
    if (!encoder.Start(m_settings.path, 2, m_settings.format, m_settings.bitrateIndex,
                       m_settings.sampleType, m_settings.sampleRate, largeFile, true))
        return ExportResult::Failed;

    Report(0.0, "...", false);
    m_source.SetBlockFrames(kBlockFrames);
    bool exporting = true;
    const std::int64_t start = m_clock();
    std::int64_t lastUpdate = start;
    // Signed, so that a render of 0 or 1 frames ends after its first block.
    const std::int64_t lastFrame = static_cast<std::int64_t>(m_totalFrames) - 1;

    while (exporting) {
        unsigned n = m_source.PullFrames(m_buffer.data(), kBlockFrames);
        // The file holds exactly the render's frames, even from a renderer that runs on.
        if (m_framesDone + n > m_totalFrames)
            n = static_cast<unsigned>(m_totalFrames - m_framesDone);
        // A source that ends early returns 0. The loop then makes the final report and the file is
        // closed as Finished, shorter than the total.
        if (n == 0) {
            Report(1.0, {}, true);
            break;
        }
        if (!encoder.Write(m_buffer.data(), n))
            return ExportResult::Failed;

        // Uses the frames before this block over lastFrame. Example: with a total of 44100, after
        // 22050 frames the fraction is 22050 / 44099 ≈ 0.50.
        const double fraction =
            lastFrame > 0 ? static_cast<double>(m_framesDone) / static_cast<double>(lastFrame)
                          : 0.0;
        const std::int64_t now = m_clock();
        // More than 100 ms must pass since the last periodic report, so the first estimate comes
        // at least 100 ms after the start.
        if (now - lastUpdate > kUpdateIntervalMs) {
            if (!Report(fraction, TimeRemainingText(fraction, now - start), false))
                exporting = false;
            lastUpdate = now;
        }

        m_framesDone += n;
        // When the last frame is in, the final report is skipped if the periodic report just
        // cancelled, leaving exporting false so the encoder is aborted below.
        if (static_cast<std::int64_t>(m_framesDone) > lastFrame) {
            if (exporting)
                Report(1.0, {}, true);
            break;
        }
    }

    if (!exporting) {
        encoder.Abort();
        return ExportResult::Cancelled;
    }
    return encoder.Close() ? ExportResult::Finished : ExportResult::Failed;
}

// Without a callback, every report counts as "go on". percentText shows the percentage with two
// decimals: 0.5 becomes "50.00%".
bool ExportJob::Report(double fraction, std::string timeRemaining, bool finished) {
    if (!m_progress)
        return true;
    ExportProgress p;
    p.fraction = fraction;
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f%%", fraction * 100.0);
    p.percentText = text;
    p.timeRemaining = std::move(timeRemaining);
    p.framesDone = m_framesDone;
    p.totalFrames = m_totalFrames;
    p.finished = finished;
    return m_progress(p);
}
