// The export dialog over the real mixer and encoder: a short tone session is written to a WAV
// file at 11025 Hz. The dialog's clock is replaced by one that advances 101 ms per reading, so
// every block brings a progress update (and the dialog's event processing) without any real
// waiting; cancelling is done from the progress observer as a click on Cancel would. The
// end-of-export dialog that follows a finished export is recorded and closed as soon as it is
// shown.

#include "FrameTestSupport.h"

#include "audio/dsp/LoudnessMeter.h"
#include "model/SegmentMusicExt.h"
#include "ui/frame/DlgExport.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/media/DlgExportEnd.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace {

class ExportDialog : public ::testing::Test {
protected:
    void SetUp() override {
        doc.NewSession();
        doc.m_sessionSeconds = 20;
        AddToneSegment(doc, 0.0, 0.5); // ten seconds of sound
        options.exportFormatType = 0;
        options.exportSampleType = 0;
        options.qualityType = 0; // 11025 Hz
        // Closes the end-of-export dialog once it is up, noting what it showed.
        m_closer.setInterval(10);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* end = qobject_cast<CDlgExportEnd*>(widget);
                if (!end || !end->isVisible())
                    continue;
                endDialogs.push_back(end->NameEdit()->Text().toStdString() + " in " +
                                     end->FolderText().toStdString());
                end->reject();
            }
        });
        m_closer.start();
    }

    std::unique_ptr<CDlgExport> MakeDialog(const std::string& path) {
        auto dialog = std::make_unique<CDlgExport>(doc, path);
        dialog->SetOptions(options);
        dialog->SetClock([this] { return m_now += 101; });
        return dialog;
    }

    RecordingMessageBox messages;
    CVarnuDoc doc;
    AudioOptions options;
    ScratchFolder folder{"export"};
    std::vector<std::string> endDialogs;

private:
    std::int64_t m_now = 0;
    QTimer m_closer;
};

} // namespace

TEST_F(ExportDialog, WritesTheFileAndReportsProgress) {
    const std::string path = folder.File("Session - export.wav");
    auto dialog = MakeDialog(path);
    EXPECT_EQ(dialog->windowTitle(), "Exporting Sound File");
    EXPECT_EQ(dialog->FileNameText(), "Session - export.wav");
    std::vector<std::string> percents;
    dialog->SetProgressObserver(
        [&percents](const ExportProgress& p) { percents.push_back(p.percentText); });

    EXPECT_EQ(dialog->RunExport(), ExportResult::Finished);

    ASSERT_TRUE(std::filesystem::exists(path));
    // 10 s at 11025 Hz, 16-bit stereo, after a 44-byte header; the export writes whole
    // 1000-frame blocks, so the last block may reach a little past the end.
    const auto bytes = std::filesystem::file_size(path);
    EXPECT_GE(bytes, 44u + 110250u * 4u);
    EXPECT_LT(bytes, 44u + (110250u + 1000u) * 4u);
    EXPECT_EQ(dialog->FormatText(), "WAV (uncompressed)");
    EXPECT_EQ(dialog->LengthText(), "00:00:10");
    EXPECT_EQ(dialog->PercentText(), "100.00%");
    EXPECT_EQ(dialog->TimeRemainingText(), "");
    EXPECT_DOUBLE_EQ(dialog->ProgressFraction(), 1.0);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    ASSERT_GT(percents.size(), 10u);
    EXPECT_EQ(percents.front(), "0.00%");
    const std::regex format("\\d{1,3}\\.\\d\\d%");
    for (const std::string& p : percents)
        EXPECT_TRUE(std::regex_match(p, format)) << p;

    // The end-of-export dialog follows, on the written file.
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(endDialogs.size(), 1u);
    EXPECT_EQ(endDialogs[0],
              "Session - export in " + std::filesystem::path(path).parent_path().string());
}

// A source that fails (an external file that is gone) leaves the rest silent; the export still
// ends, and the studio says why.
TEST_F(ExportDialog, AFailedSourceIsShownAfterTheExport) {
    auto segment = CreateSegment(6);
    segment->m_start = 0.5;
    segment->m_end = 1.0;
    auto* external = static_cast<CSegmentMusicExt*>(segment.get());
    external->m_path = folder.File("gone.wav");
    external->m_trimEndSeconds = 5;
    doc.m_tracks.Get(6)->m_segments.AddSegment(std::move(segment));
    auto dialog = MakeDialog(folder.File("failed.wav"));
    EXPECT_EQ(dialog->RunExport(), ExportResult::Finished);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Audio Mixer");
    EXPECT_EQ(messages.shown[0].headline, "Failed to open the external sound file: \n\n" +
                                              folder.File("gone.wav") + ": the file is missing");
}

TEST_F(ExportDialog, CancelAsksAndYesRemovesThePartialFile) {
    const std::string path = folder.File("cancelled.wav");
    auto dialog = MakeDialog(path);
    int updates = 0;
    messages.answers = {MB_Yes};
    dialog->SetProgressObserver([&](const ExportProgress& p) {
        if (++updates == 5)
            dialog->RequestCancel();
    });

    EXPECT_EQ(dialog->RunExport(), ExportResult::Cancelled);

    ASSERT_EQ(messages.shown.size(), 1u);
    const MessageRequest& question = messages.shown[0];
    EXPECT_EQ(question.caption, "Export");
    EXPECT_EQ(question.headline, "Are you sure you want to cancel the export process?");
    EXPECT_EQ(question.buttons, MB_Yes | MB_Cancel);
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_LT(updates, 10);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Nothing is left in the folder: neither the target nor a partial file beside it.
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_TRUE(endDialogs.empty());
}

TEST_F(ExportDialog, CancelAnsweredWithCancelGoesOn) {
    const std::string path = folder.File("continued.wav");
    auto dialog = MakeDialog(path);
    int updates = 0;
    messages.answers = {MB_Cancel};
    dialog->SetProgressObserver([&](const ExportProgress&) {
        if (++updates == 3)
            dialog->RequestCancel();
    });
    EXPECT_EQ(dialog->RunExport(), ExportResult::Finished);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(messages.shown.size(), 1u); // the question
    EXPECT_EQ(endDialogs.size(), 1u);     // then the end of export
}

TEST_F(ExportDialog, CompressedFormatsRefuseHighRatesBeforeAnyFile) {
    options.exportFormatType = 1;
    options.qualityType = 4; // 88200 Hz
    const std::string path = folder.File("refused.mp3");
    auto dialog = MakeDialog(path);
    EXPECT_EQ(dialog->RunExport(), ExportResult::Failed);
    EXPECT_TRUE(folder.Files().empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "File Encoder");
}

// The loudness option: the file is measured afresh (libebur128 over the written FLAC) and
// holds the chosen loudness; the two passes show as one progress bar that only moves forward.
TEST_F(ExportDialog, LoudnessOptionWritesTheChosenLoudness) {
    options.exportFormatType = kFormatFlac;
    options.exportLoudness = 3; // -23 LUFS
    options.qualityType = 2;    // 44100 Hz
    const std::string path = folder.File("broadcast.flac");
    auto dialog = MakeDialog(path);
    std::vector<double> fractions;
    dialog->SetProgressObserver([&](const ExportProgress& p) { fractions.push_back(p.fraction); });
    EXPECT_EQ(dialog->RunExport(), ExportResult::Finished);
    EXPECT_EQ(dialog->FormatText(), "FLAC (lossless) - -23 LUFS (broadcast, EBU R128)");
    ASSERT_GT(fractions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(messages.shown.empty()); // a quiet tone needs no limiter

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    LoudnessMeter meter(2, 44100);
    meter.Add(frames.data(), static_cast<std::uint64_t>(info.frames));
    EXPECT_NEAR(meter.Figures().integratedLufs, -23.0, 0.2);
    EXPECT_LE(meter.Figures().truePeakDbtp, -1.0);
    // Nothing but the file is left in the folder: the float file of the first pass is gone.
    EXPECT_EQ(folder.Files().size(), 1u);
}

TEST(ExportDialogNames, FormatNames) {
    EXPECT_EQ(CDlgExport::FormatName(0), "WAV (uncompressed)");
    EXPECT_EQ(CDlgExport::FormatName(1), "MP3 (compressed)");
    EXPECT_EQ(CDlgExport::FormatName(2), "OGG (compressed)");
    EXPECT_EQ(CDlgExport::FormatName(3), "FLAC (lossless)");
}
