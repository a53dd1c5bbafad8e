// Export loop: a sine renderer stands in for the mixer and a scripted clock for the tick
// counter, so progress reports, estimates and the loop's end rules can be checked exactly.
// Failures are provoked with a file-size limit (RLIMIT_FSIZE) on the test process.
#include "audio/engine/ExportJob.h"
#include "audio/io/ExportFormat.h"
#include "audio/io/FileEncoder.h"
#include "audio/io/PcmConvert.h"

#include "../../model/TempFolder.h"
#include "../../model/TestSupport.h"
#include "../EncoderTestSupport.h"
#include "../ToneSession.h"

#include <gtest/gtest.h>

#include <cstring>

#include <csignal>

#include <sys/resource.h>

namespace {

TEST(TimeRemainingText, PiecesAndSpacing) {
    struct Case {
        double fraction;
        std::int64_t elapsedMs;
        const char* text;
    };
    // With fraction 0.5 the remaining time equals the elapsed time.
    const Case cases[] = {
        {0.5, 45000, "45 seconds"},
        {0.5, 65000, "1 minute , 5 seconds"},
        {0.5, 440000, "7 minutes "},
        {0.5, 7805000, "2 hours, 10 minutes "},
        {0.5, 1000, "1 second"},
        {0.5, 1999, "1 second"},
        {0.5, 60000, "1 minute "},
        {0.5, 61000, "1 minute , 1 second"},
        {0.5, 120000, "2 minutes "},
        {0.5, 3600000, "1 hour"},
        {0.5, 3661000, "1 hour, 1 minute "},
        {0.5, 7200000, "2 hours"},
        {0.25, 15000, "45 seconds"},
        {0.9, 100000, "11 seconds"},
        {0.5, 999, ""},                                // under a second
        {0.5, 0, ""},                                  // no time elapsed
        {0.0, 5000, ""},                               // nothing done yet: no estimate
        {1.0, 5000, ""},                               // done
        {1e-30, 5000, "277777777 hours, 46 minutes "}, // capped, not overflowing
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeRemainingText(c.fraction, c.elapsedMs), c.text)
            << c.fraction << " " << c.elapsedMs;
}

TEST(ExportLengthText, WholeSeconds) {
    EXPECT_EQ(ExportLengthText(26460000, 44100), "00:10:00");
    EXPECT_EQ(ExportLengthText(7805ULL * 96000 + 95999, 96000), "02:10:05");
    EXPECT_EQ(ExportLengthText(0, 44100), "00:00:00");
}

class ExportJobTest : public ::testing::Test {
protected:
    ExportSettings Settings(const std::string& name, int format = kFormatWav) {
        ExportSettings s;
        s.path = dir / name;
        s.format = format;
        s.bitrateIndex = 3;
        s.sampleType = kSampleInt16;
        s.sampleRate = 44100;
        return s;
    }
    // A tick counter advancing `stepMs` at every reading.
    void UseClock(ExportJob& job, std::int64_t stepMs) {
        job.SetClock([this, stepMs] { return m_now += stepMs; });
    }
    void Record(ExportJob& job, int cancelAtUpdate = -1) {
        job.SetProgressCallback([this, cancelAtUpdate](const ExportProgress& p) {
            reports.push_back(p);
            const bool periodic = !p.finished && p.timeRemaining != "...";
            return !(periodic && ++updates == cancelAtUpdate);
        });
    }

    TempFolder dir;
    RecordingMessageBox messages;
    std::vector<ExportProgress> reports;
    int updates = 0;

private:
    std::int64_t m_now = 1000000;
};

TEST_F(ExportJobTest, ReportsEveryUpdateWithFractionPercentAndEstimate) {
    // 10001 frames: the fraction of block k is k / 10. Every block takes 10 s of clock.
    SineSource source(10001, 44100);
    ExportJob job(source, Settings("a.wav"));
    UseClock(job, 10000);
    Record(job);
    ASSERT_EQ(job.Run(), ExportResult::Finished);

    ASSERT_EQ(reports.size(), 13u); // first, 11 blocks, last
    EXPECT_EQ(reports[0].timeRemaining, "...");
    EXPECT_EQ(reports[0].percentText, "0.00%");
    // Remaining = (1 - k/10) x 10 (k + 1) / (k/10) seconds: 180, 120, 93.3, 75, 60, 46.7, ...
    const char* texts[] = {"",
                           "3 minutes ",
                           "2 minutes ",
                           "1 minute , 33 seconds",
                           "1 minute , 15 seconds",
                           "1 minute ",
                           "46 seconds",
                           "34 seconds",
                           "22 seconds",
                           "11 seconds",
                           ""};
    for (int k = 0; k <= 10; ++k) {
        const ExportProgress& p = reports[1 + k];
        EXPECT_DOUBLE_EQ(p.fraction, k / 10.0);
        char percent[16];
        std::snprintf(percent, sizeof percent, "%3.2f%%", k * 10.0);
        EXPECT_EQ(p.percentText, percent);
        EXPECT_EQ(p.timeRemaining, texts[k]) << "block " << k;
        EXPECT_FALSE(p.finished);
    }
    EXPECT_TRUE(reports.back().finished);
    EXPECT_EQ(reports.back().percentText, "100.00%");
    EXPECT_EQ(reports.back().timeRemaining, "");
    EXPECT_EQ(job.FramesDone(), 10001u);
    EXPECT_EQ(ReadWav(dir / "a.wav").info.frames, 10001);
}

TEST_F(ExportJobTest, UpdatesComeOnlyAfterMoreThan100Ms) {
    // 25 ms a block: 100 ms after the start is not yet "more than 100 ms".
    SineSource source(20000, 44100);
    ExportJob job(source, Settings("b.wav"));
    UseClock(job, 25);
    Record(job);
    ASSERT_EQ(job.Run(), ExportResult::Finished);
    std::vector<std::uint64_t> framesAtUpdate;
    for (const ExportProgress& p : reports)
        if (!p.finished && p.timeRemaining != "...")
            framesAtUpdate.push_back(p.framesDone);
    EXPECT_EQ(framesAtUpdate, (std::vector<std::uint64_t>{4000, 9000, 14000, 19000}));
}

TEST_F(ExportJobTest, LoopEndRules) {
    struct Case {
        std::uint64_t total;       // what the renderer announces
        std::uint64_t deliverable; // what it really renders
        unsigned blockLimit;
        std::uint64_t written;
    };
    const Case cases[] = {
        {2500, 2500, 1000, 2500}, // ends on the last frame, partial last block
        {3000, 3000, 1000, 3000}, // ends on a block boundary without an empty pull
        {2500, 1200, 1000, 1200}, // renderer ends early: an empty block ends the export
        {2500, 9000, 1000, 2500}, // renderer runs on: the block that passes the end is cut
        {2500, 2500, 333, 2500},  // short blocks
        {1, 1, 1000, 1},          {0, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        SineSource source(c.total, 44100);
        source.SetDeliverable(c.deliverable);
        source.blockLimit = c.blockLimit;
        ExportJob job(source, Settings("end.wav"));
        reports.clear();
        Record(job);
        ASSERT_EQ(job.Run(), ExportResult::Finished) << c.total;
        ASSERT_FALSE(reports.empty());
        EXPECT_TRUE(reports.back().finished);
        EXPECT_EQ(reports.back().percentText, "100.00%");
        const WavContents w = ReadWav(dir / "end.wav");
        ASSERT_EQ(static_cast<std::uint64_t>(w.info.frames), c.written) << c.total;
        if (c.written > 0) {
            const std::uint64_t last = c.written - 1;
            EXPECT_EQ(w.ints[2 * last] >> 16, FloatToPcm16(source.LeftAt(last)));
            EXPECT_EQ(w.ints[2 * last + 1] >> 16, FloatToPcm16(source.RightAt(last)));
        }
    }
}

TEST_F(ExportJobTest, CancelRemovesThePartialFileAndKeepsAnOldOne) {
    for (bool existing : {false, true}) {
        const std::string path = dir / "c.ogg";
        if (existing)
            WriteBytes(path, "older export");
        SineSource source(44100 * 10, 44100);
        ExportJob job(source, Settings("c.ogg", kFormatOgg));
        UseClock(job, 60);
        reports.clear();
        updates = 0;
        Record(job, 2); // the second update answers "cancel"
        EXPECT_EQ(job.Run(), ExportResult::Cancelled);
        // Updates at blocks 1 and 3; the cancelling block is the last one rendered.
        EXPECT_EQ(source.Position(), 4000u);
        EXPECT_FALSE(reports.back().finished);
        if (existing) {
            EXPECT_EQ(ReadBytes(path), "older export");
            EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"c.ogg"});
            std::filesystem::remove(path);
        } else {
            EXPECT_TRUE(FilesIn(dir.Path()).empty());
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ExportJobTest, RefusedStartRendersNothing) {
    SineSource source(44100, 88200);
    ExportSettings s = Settings("d.mp3", kFormatMp3);
    s.sampleRate = 88200;
    ExportJob job(source, s);
    Record(job);
    EXPECT_EQ(job.Run(), ExportResult::Failed);
    EXPECT_EQ(source.pulls, 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(messages.LastHeadline(),
              "Cannot use sample rates higher than 48000 in compressed formats (MP3 and OGG).");
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// Limits the size of files this process may write, for one scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST_F(ExportJobTest, FailedWriteKeepsTheExistingFile) {
    for (int format : {kFormatWav, kFormatMp3, kFormatOgg}) {
        const std::string name = format == kFormatWav   ? "e.wav"
                                 : format == kFormatMp3 ? "e.mp3"
                                                        : "e.ogg";
        WriteBytes(dir / name, "keep me");
        messages.shown.clear();
        SineSource source(44100 * 20, 44100);
        ExportSettings s = Settings(name, format);
        s.bitrateIndex = 6;
        ExportJob job(source, s);
        {
            FileSizeLimit limit(64 * 1024);
            EXPECT_EQ(job.Run(), ExportResult::Failed) << name;
        }
        ASSERT_EQ(messages.shown.size(), 1u) << name;
        EXPECT_EQ(messages.shown[0].caption, "File Encoder");
        EXPECT_EQ(messages.shown[0].headline, "Failed to write to the encoder.");
        EXPECT_EQ(messages.shown[0].text, std::strerror(EFBIG));
        EXPECT_LT(source.Position(), 44100u * 20) << "stopped at the failure";
        EXPECT_EQ(ReadBytes(dir / name), "keep me");
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{name});
        std::filesystem::remove(dir / name);
    }
}

// A 23:59:59 render at 96000 Hz announces more frames than 32 bits hold: the loop, the
// progress and the length label count them in 64 bits (only the first blocks are rendered).
TEST_F(ExportJobTest, DayLongRenderCountsPast32Bits) {
    const std::uint64_t total = 86399ULL * 96000; // 8294304000
    SineSource source(total, 96000);
    source.SetDeliverable(5000);
    ExportSettings s = Settings("long.wav");
    s.sampleRate = 96000;
    ExportJob job(source, s);
    UseClock(job, 150);
    Record(job);
    ASSERT_EQ(job.Run(), ExportResult::Finished);
    EXPECT_EQ(job.TotalFrames(), total);
    EXPECT_EQ(job.FramesDone(), 5000u);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[1].totalFrames, total);
    EXPECT_DOUBLE_EQ(reports[1].fraction, 0.0);
    EXPECT_DOUBLE_EQ(reports[2].fraction, 1000.0 / static_cast<double>(total - 1));
    EXPECT_EQ(ExportLengthText(total, 96000), "23:59:59");
    EXPECT_TRUE(IsLargeFile(total, kSampleInt16));
}

TEST_F(ExportJobTest, TenMinuteSessionExportsExactlyItsFrames) {
    // A 20-minute session whose last segment ends at 50 %: the renderer announces 10 minutes.
    const unsigned rate = 11025;
    const std::uint64_t frames = 600ULL * rate;
    SineSource source(frames, rate, 440.0, 0.7);
    ExportSettings s = Settings("session.wav");
    s.sampleRate = rate;
    ExportJob job(source, s);
    Record(job);
    ASSERT_EQ(job.Run(), ExportResult::Finished);
    EXPECT_EQ(job.FramesDone(), frames);
    EXPECT_EQ(source.pulls, 6615);

    const WavContents w = ReadWav(dir / "session.wav");
    ASSERT_EQ(static_cast<std::uint64_t>(w.info.frames), frames);
    EXPECT_EQ(w.info.samplerate, static_cast<int>(rate));
    EXPECT_EQ(ExportLengthText(frames, rate), "00:10:00");
    for (std::uint64_t i : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{999},
                            std::uint64_t{1000}, frames / 2, frames - 1}) {
        EXPECT_EQ(w.ints[2 * i] >> 16, FloatToPcm16(source.LeftAt(i))) << i;
        EXPECT_EQ(w.ints[2 * i + 1] >> 16, FloatToPcm16(source.RightAt(i))) << i;
    }
    EXPECT_TRUE(messages.shown.empty());
}

// The mixer through the export loop: every file holds exactly the session's frames, the
// compressed ones as their decoders report them (MP3 through its Info tag, OGG through the
// granule position of its last page), however the session divides into 1000-frame blocks.
TEST_F(ExportJobTest, MixerExportsExactlyTheSessionFrames) {
    struct Case {
        unsigned rate;
        double end; // of the only segment, in a 10-second session
        int format;
        std::uint64_t frames;
    };
    const Case cases[] = {
        {44100, 0.49, kFormatWav, 216090}, {11025, 1.0, kFormatWav, 110250},
        {44100, 0.49, kFormatMp3, 216090}, {11025, 1.0, kFormatMp3, 110250},
        {48000, 0.49, kFormatMp3, 235200}, {44100, 0.49, kFormatOgg, 216090},
        {11025, 1.0, kFormatOgg, 110250},
    };
    const bool ffmpeg = FfmpegAvailable();
    for (const Case& c : cases) {
        if (c.format != kFormatWav && !ffmpeg)
            continue;
        CVarnuDoc doc;
        tone_session::Build(doc, 10, 0.0, c.end, 440.0);
        CAudioMixer mixer;
        ASSERT_TRUE(mixer.StartExport(tone_session::StartInfo(doc, c.rate)));
        ASSERT_EQ(mixer.GetTotalFrames(), c.frames);
        ExportSettings s = Settings("exact" + std::to_string(c.format), c.format);
        s.sampleRate = c.rate;
        ExportJob job(mixer, s);
        ASSERT_EQ(job.Run(), ExportResult::Finished);
        mixer.StopExport();
        EXPECT_EQ(job.FramesDone(), c.frames);
        std::uint64_t written = 0;
        if (c.format == kFormatWav) {
            written = static_cast<std::uint64_t>(ReadWav(s.path).info.frames);
        } else {
            std::vector<float> decoded;
            ASSERT_TRUE(DecodeWithFfmpeg(s.path, c.rate, decoded));
            written = decoded.size() / 2;
        }
        EXPECT_EQ(written, c.frames) << c.rate << " Hz, format " << c.format;
        std::filesystem::remove(s.path);
    }
}

} // namespace
