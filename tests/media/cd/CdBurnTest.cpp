// Audio-CD path against the disc-image backend: each "disc" is a raw file of the sectors that
// would reach the disc, so a written track can be compared byte for byte with the WAV's sample
// data. WAV inputs are built byte by byte here; the MP3 input comes from the ffmpeg tool.
#include "audio/io/ExportFormat.h"
#include "media/cd/CdBurnJob.h"
#include "media/cd/CdBurnStatus.h"
#include "media/cd/CdBurner.h"
#include "media/cd/CdPrepareJob.h"
#include "media/cd/CdTrackFile.h"
#include "media/cd/DiscImageWriter.h"
#include "media/cd/DiscWriterLibburn.h"
#include "media/export/ExportEndController.h"

#include "../../model/TempFolder.h"
#include "../../model/TestSupport.h"
#include "../MediaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace media_test;

namespace {

// The headline expected whenever a media check says NotUsable; it is asked with OK and Cancel.
const char* const kInsertDisc = "Please insert an empty disc into the CD/DVD drive, wait a few "
                                "seconds and click the OK button to continue.";

// The fraction is done divided by count. The text depends on the action and the percent: Writing
// below 6% still reads Preparing, 6% to 94% shows the truncated percent, above 94% reads
// Finishing, and Validating leaves the text unchanged.
TEST(BurnStatusText, FollowsActionAndFraction) {
    struct Case {
        DiscAction action;
        std::int64_t done, count;
        const char* text; // nullptr: unchanged
        double fraction;
    };
    // Worked edges: 59/1000 is 5.9% and stays Preparing, and 60/1000 shows 6%. 509/1000 shows 50%,
    // not 51%. 940 is the last Writing step, and 941 switches to Finishing.
    const Case cases[] = {
        {DiscAction::Preparing, 500, 1000, "Preparing...", 0.5},
        {DiscAction::Writing, 59, 1000, "Preparing...", 0.059},
        {DiscAction::Writing, 60, 1000, "Writing...6%", 0.06},
        {DiscAction::Writing, 509, 1000, "Writing...50%", 0.509},
        {DiscAction::Writing, 940, 1000, "Writing...94%", 0.94},
        {DiscAction::Writing, 941, 1000, "Finishing...", 0.941},
        {DiscAction::Finishing, 100, 1000, "Finishing...", 0.1},
        {DiscAction::Validating, 500, 1000, nullptr, 0.5},
        {DiscAction::Writing, 0, 0, "Preparing...", 0.0}, // no sectors: no division by zero
    };
    for (const Case& c : cases) {
        DiscProgress p{c.action, c.done, c.count};
        auto text = BurnStatusText(p);
        if (c.text)
            EXPECT_EQ(text.value_or("<none>"), c.text) << c.done;
        else
            EXPECT_FALSE(text.has_value()) << c.done;
        EXPECT_DOUBLE_EQ(BurnFraction(p), c.fraction);
    }
}

// Any other container, sample type or rate must go through conversion first.
TEST(CdNeedsConversion, OnlyWav16At44100IsUsedAsItIs) {
    EXPECT_FALSE(CdNeedsConversion(kFormatWav, kSampleInt16, 44100));
    EXPECT_TRUE(CdNeedsConversion(kFormatWav, kSampleInt24, 44100));
    EXPECT_TRUE(CdNeedsConversion(kFormatWav, kSampleInt16, 48000));
    EXPECT_TRUE(CdNeedsConversion(kFormatMp3, kSampleInt16, 44100));
    EXPECT_TRUE(CdNeedsConversion(kFormatOgg, kSampleInt16, 44100));
}

class CdTest : public ::testing::Test {
protected:
    // Each test gets a fresh image drive that writes its disc images into the test's temporary
    // folder.
    void SetUp() override {
        m_drive = std::make_shared<DiscImageDrive>();
        m_drive->folder = m_dir.Path();
        m_drive->writeChunkSectors = 10;
    }
    // A 16-bit 44100 Hz stereo WAV of `frames` frames; returns its sample bytes.
    std::vector<std::uint8_t> MakeWav(const std::string& name, std::size_t frames,
                                      bool extraChunk = false) {
        // Returns the raw sample bytes so that a disc image can be compared with them directly.
        auto data = PatternSamples(frames);
        WriteWav(m_dir / name, data, 2, 44100, 16, extraChunk);
        return data;
    }
    // Truncates to whole sectors of kCdSectorBytes, which gives the expected image for a block of
    // samples: 4000 bytes become 2352.
    static std::vector<std::uint8_t> CutToSectors(std::vector<std::uint8_t> data) {
        data.resize(data.size() / kCdSectorBytes * kCdSectorBytes);
        return data;
    }

    TempFolder m_dir;
    RecordingMessageBox m_box;
    std::shared_ptr<DiscImageDrive> m_drive;
};

TEST_F(CdTest, TrackFileCutsSampleDataToWholeSectors) {
    // 588 frames fill one sector exactly; 1000 frames leave 412 frames (1648 bytes) over.
    struct Case {
        std::size_t frames;
        bool extraChunk;
        std::uint64_t trackBytes;
    };
    // At 4 bytes per frame, 588 frames make 2352 bytes and 1000 frames make 4000, which is one
    // sector. 588 times 7 plus 587 frames keep 7 sectors and drop 587 frames.
    const Case cases[] = {{588, false, 2352}, {1000, true, 2352}, {588 * 7 + 587, false, 2352 * 7}};
    for (const Case& c : cases) {
        MakeWav("t.wav", c.frames, c.extraChunk);
        CdTrackFile track;
        ASSERT_EQ(track.Open(m_dir / "t.wav"), CdTrackFile::Result::Ok) << c.frames;
        EXPECT_EQ(track.DataBytes(), c.frames * 4);
        EXPECT_EQ(track.TrackBytes(), c.trackBytes);
        // The 44 header bytes are 12 for RIFF, 24 for fmt and 8 for the data chunk header. The
        // LIST chunk adds 8 header bytes, 5 body bytes and 1 pad byte.
        EXPECT_EQ(track.DataOffset(), c.extraChunk ? 44u + 14u : 44u);
    }
}

TEST_F(CdTest, TrackFileRefusesWhatACdCannotPlay) {
    WriteWav(m_dir / "mono.wav", PatternSamples(2000), 1, 44100, 16);
    WriteWav(m_dir / "48k.wav", PatternSamples(2000), 2, 48000, 16);
    WriteWav(m_dir / "24bit.wav", PatternSamples(3000), 2, 44100, 24);
    // 587 frames are one frame short of a sector, so this file opens but yields NoWholeSector
    // rather than CannotOpen.
    MakeWav("short.wav", 587);
    // Plain text with a .wav name checks that the file's contents, not its extension, decide.
    std::ofstream(m_dir / "text.wav") << "not a sound file at all, just text";
    CdTrackFile track;
    EXPECT_EQ(track.Open(m_dir / "mono.wav"), CdTrackFile::Result::CannotOpen);
    EXPECT_EQ(track.Open(m_dir / "48k.wav"), CdTrackFile::Result::CannotOpen);
    EXPECT_EQ(track.Open(m_dir / "24bit.wav"), CdTrackFile::Result::CannotOpen);
    EXPECT_EQ(track.Open(m_dir / "text.wav"), CdTrackFile::Result::CannotOpen);
    EXPECT_EQ(track.Open(m_dir / "missing.wav"), CdTrackFile::Result::CannotOpen);
    EXPECT_EQ(track.Open(m_dir / "short.wav"), CdTrackFile::Result::NoWholeSector);
}

TEST_F(CdTest, WritesSampleDataUpToTheLastWholeSectorAndLeavesTheFileAsItWas) {
    const auto data = MakeWav("take.wav", 44100 + 100); // 1 s and a partial sector
    const auto before = ReadAll(m_dir / "take.wav");
    DiscImageWriter writer(m_drive);
    CdBurnStatus status;
    ASSERT_TRUE(BurnAudioTrack(writer, status, m_dir / "take.wav", 0, m_box));

    ASSERT_EQ(m_drive->images.size(), 1u);
    const auto image = ReadAll(m_drive->images[0]);
    // 44200 frames of 4 bytes are 176800 bytes, of which 75 whole sectors make 176400.
    EXPECT_EQ(image.size(), (44100 + 100) * 4 / 2352 * 2352);
    EXPECT_TRUE(image == CutToSectors(data)); // the last 1648 bytes are left out, not padded
    // The burn must not rewrite the source WAV.
    EXPECT_TRUE(ReadAll(m_dir / "take.wav") == before);
    EXPECT_EQ(m_drive->clientName, "Varnu Studio");
    // One eject per successful burn, and no message box on success.
    EXPECT_EQ(m_drive->ejects, 1);
    EXPECT_TRUE(m_box.shown.empty());
    // Progress went from preparing through writing to finishing, ending full.
    ASSERT_GE(m_drive->progress.size(), 3u);
    EXPECT_EQ(m_drive->progress.front().action, DiscAction::Preparing);
    EXPECT_EQ(m_drive->progress.back().action, DiscAction::Finishing);
    EXPECT_EQ(status.Text(), "Finishing...");
    EXPECT_DOUBLE_EQ(status.Fraction(), 1.0);
}

TEST_F(CdTest, InsertDiscQuestionRepeatsUntilADiscIsThereOrTheUserCancels) {
    MakeWav("take.wav", 5000);
    // Two refused media checks, each answered with OK. Once the queued results run out the check
    // passes, as the count of 3 below shows.
    m_drive->mediaChecks = {DiscMediaCheck::NotUsable, DiscMediaCheck::NotUsable};
    m_box.answers = {MB_OK, MB_OK};
    CdBurnStatus status;
    {
        DiscImageWriter writer(m_drive);
        EXPECT_TRUE(BurnAudioTrack(writer, status, m_dir / "take.wav", 0, m_box));
    }
    ASSERT_EQ(m_box.shown.size(), 2u);
    for (const auto& m : m_box.shown) {
        EXPECT_EQ(m.headline, kInsertDisc);
        EXPECT_EQ(m.caption, "Audio-CD");
        EXPECT_EQ(m.buttons, MB_OK | MB_Cancel);
    }
    EXPECT_EQ(m_drive->mediaCheckCount, 3);

    m_box.shown.clear();
    m_drive->mediaChecks = {DiscMediaCheck::NotUsable};
    // Cancel on the first question ends the burn with false and writes no image.
    m_box.answers = {MB_Cancel};
    DiscImageWriter writer(m_drive);
    EXPECT_FALSE(BurnAudioTrack(writer, status, m_dir / "take.wav", 0, m_box));
    EXPECT_EQ(m_box.shown.size(), 1u);
    // The image from the first burn remains, because both writers share the same drive object.
    EXPECT_EQ(m_drive->images.size(), 1u); // only the first disc
}

TEST_F(CdTest, EachFailingStepReportsItsOwnHeadlineOnce) {
    MakeWav("take.wav", 5000);
    MakeWav("short.wav", 100);
    struct Case {
        std::function<void(DiscImageDrive&)> arrange;
        std::string path;
        int writer;
        const char* headline;
    };
    // Each case breaks one step on a new drive and expects exactly one message with that step's
    // headline. Writer indexes 1 and -1 fail at the recorder lookup, and short.wav, at 100 frames,
    // has no whole sector and fails at setSize.
    const Case cases[] = {
        {[](DiscImageDrive&) {}, "take.wav", 1,
         "Failed to write to disc (getting disc recorder / get item)."},
        {[](DiscImageDrive&) {}, "take.wav", -1,
         "Failed to write to disc (getting disc recorder / get item)."},
        {[](DiscImageDrive& d) { d.failOpen = true; }, "take.wav", 0,
         "Failed to write to disc (initializing the disc recorder)."},
        {[](DiscImageDrive& d) { d.mediaChecks = {DiscMediaCheck::CheckFailed}; }, "take.wav", 0,
         "Failed to write to disc (while checking if media disc is supported)."},
        {[](DiscImageDrive& d) { d.failPrepare = true; }, "take.wav", 0,
         "Failed to write to disc (PrepareMedia)."},
        {[](DiscImageDrive&) {}, "missing.wav", 0,
         "Failed to write to disc (getting file stream)."},
        {[](DiscImageDrive&) {}, "short.wav", 0, "Failed to write to disc (setSize)."},
        {[](DiscImageDrive& d) { d.failWrite = true; }, "take.wav", 0,
         "Failed to write to disc (adding stream to audio track)."},
        {[](DiscImageDrive& d) { d.failEject = true; }, "take.wav", 0,
         "Failed to write to disc (ejecting disc media)."},
    };
    for (const Case& c : cases) {
        auto drive = std::make_shared<DiscImageDrive>();
        drive->folder = m_dir.Path();
        c.arrange(*drive);
        m_box.shown.clear();
        DiscImageWriter writer(drive);
        CdBurnStatus status;
        EXPECT_FALSE(BurnAudioTrack(writer, status, m_dir / c.path, c.writer, m_box));
        ASSERT_EQ(m_box.shown.size(), 1u) << c.headline;
        EXPECT_EQ(m_box.shown[0].headline, c.headline);
        EXPECT_EQ(m_box.shown[0].caption, "Audio-CD");
    }
}

TEST_F(CdTest, WriterListShowsProductAndVendor) {
    // Each entry is the product followed by the vendor in brackets. The device path is not shown,
    // and an empty path does not drop the writer.
    m_drive->writers = {{"HL-DT-ST", "DVDRAM GH24NSD1", "/dev/sr0"}, {"ASUS", "SDRW-08D2S-U", ""}};
    DiscImageWriter writer(m_drive);
    std::vector<std::string> entries;
    ASSERT_TRUE(ListBurningDevices(writer, entries, m_box));
    EXPECT_EQ(entries,
              (std::vector<std::string>{"DVDRAM GH24NSD1 [HL-DT-ST]", "SDRW-08D2S-U [ASUS]"}));
}

// Uses the real libburn backend: with no drive listed, any writer index must fail at the recorder
// lookup with that step's headline.
TEST_F(CdTest, LibburnWithoutDrivesListsNothingAndRefusesAWriterIndex) {
    // The build machines have no optical drive: the scan succeeds and finds none.
    DiscWriterLibburn writer;
    std::vector<std::string> entries;
    ASSERT_TRUE(ListBurningDevices(writer, entries, m_box));
    // With a drive present the failure case cannot be reached, so the test skips.
    if (!entries.empty())
        GTEST_SKIP() << "a real drive is present";
    CdBurnStatus status;
    MakeWav("take.wav", 5000);
    EXPECT_FALSE(BurnAudioTrack(writer, status, m_dir / "take.wav", 0, m_box));
    EXPECT_EQ(m_box.LastHeadline(), "Failed to write to disc (getting disc recorder / get item).");
}

// The end-of-export dialog's CD action, driven like the dialog's timer drives it.
class CdDialogTest : public CdTest {
protected:
    std::unique_ptr<ExportEndController> MakeDialog(const std::string& name, bool convert) {
        ExportEndSetup setup{m_dir.Path(), name, "", convert, 0};
        ExportEndHooks hooks;
        // Disc writers made by the dialog write to this fixture's image drive, and the status text
        // meant for the view is collected for the checks.
        hooks.discWriters = DiscImageWriter::Factory(m_drive);
        hooks.viewStatus = [this](const std::string& text) { m_viewStatus.push_back(text); };
        return std::make_unique<ExportEndController>(setup, hooks);
    }
    // Polls until the dialog is idle again; returns whether it asked to close.
    bool RunToIdle(ExportEndController& dialog) {
        bool close = false;
        // close is latched with || so that a Poll asking to close once is not lost when later
        // polls return false. The loop ends on close or when the dialog is no longer busy.
        EXPECT_TRUE(PollUntil([&] { close = dialog.Poll() || close; },
                              [&] { return close || !dialog.IsBusy(); }));
        return close;
    }
    std::vector<std::string> m_viewStatus;
};

TEST_F(CdDialogTest, Wav16At44100IsWrittenDirectlyAndCopiesRepeatOnYes) {
    const auto data = MakeWav("export.wav", 30000);
    auto dialog = MakeDialog("export.wav", false);
    // Yes to the success question burns another copy and No stops, so two images result.
    m_box.answers = {MB_Yes, MB_No}; // another copy, then stop
    dialog->WriteCd();
    // While burning, the controls are disabled and a close request is refused.
    EXPECT_TRUE(dialog->IsBurning());
    EXPECT_FALSE(dialog->ControlsEnabled());
    EXPECT_FALSE(dialog->RequestClose());
    EXPECT_FALSE(RunToIdle(*dialog));

    ASSERT_EQ(m_drive->images.size(), 2u);
    for (const auto& image : m_drive->images)
        EXPECT_TRUE(ReadAll(image) == CutToSectors(data));
    ASSERT_EQ(m_box.shown.size(), 2u);
    EXPECT_EQ(m_box.shown[0].headline, "Audio-CD was burned successfully.");
    EXPECT_EQ(m_box.shown[0].caption, "End of Export");
    EXPECT_EQ(m_box.shown[0].buttons, MB_Yes | MB_No);
    EXPECT_EQ(m_viewStatus, std::vector<std::string>{"CD-Burn completed."});
    EXPECT_EQ(dialog->StatusText(), "Ready");
    EXPECT_TRUE(dialog->ControlsEnabled());
    // A 16-bit 44100 Hz WAV is burned directly, so no temporary file is ever made.
    EXPECT_FALSE(std::filesystem::exists(m_dir / kCdTempFileName));
}

TEST_F(CdDialogTest, Wav24BitIsConvertedToATemporaryFileThatIsRemovedAfterwards) {
    // 24-bit samples that are 16-bit values shifted up convert back exactly.
    const auto data16 = PatternSamples(20000);
    std::vector<std::uint8_t> data24;
    // Each 16-bit little-endian sample gets a zero low byte in front, which is its value times 256
    // in 24 bits. Dropping that byte on conversion restores data16 exactly.
    for (std::size_t i = 0; i < data16.size(); i += 2)
        data24.insert(data24.end(), {0, data16[i], data16[i + 1]});
    WriteWav(m_dir / "export.wav", data24, 2, 44100, 24);

    auto dialog = MakeDialog("export.wav", true);
    m_box.answers = {MB_No};
    dialog->WriteCd();
    // A file that needs conversion starts in the preparing state with a 0% status.
    EXPECT_TRUE(dialog->IsPreparing());
    EXPECT_EQ(dialog->StatusText(),
              "Exported sound file format needs conversion. Creating a temporary WAV file... 0%");
    EXPECT_FALSE(RunToIdle(*dialog));

    ASSERT_EQ(m_drive->images.size(), 1u);
    EXPECT_TRUE(ReadAll(m_drive->images[0]) == CutToSectors(data16));
    EXPECT_FALSE(std::filesystem::exists(m_dir / kCdTempFileName));
    EXPECT_EQ(m_viewStatus, std::vector<std::string>{"CD-Burn completed."});
}

TEST_F(CdDialogTest, Mp3IsConvertedAndAFailedWriteStillRemovesTheTemporaryFile) {
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=2:sample_rate=44100",
                           "-ac", "2", "-c:a", "libmp3lame", m_dir / "export.mp3"}));
    auto dialog = MakeDialog("export.mp3", true);
    m_box.answers = {MB_No};
    dialog->WriteCd();
    EXPECT_FALSE(RunToIdle(*dialog));
    ASSERT_EQ(m_drive->images.size(), 1u);
    const auto image = ReadAll(m_drive->images[0]);
    // About 2 s of sound, cut to sectors, and not silent.
    EXPECT_NEAR(static_cast<double>(image.size()) / (44100 * 4), 2.0, 0.05);
    EXPECT_EQ(image.size() % kCdSectorBytes, 0u);
    // At least one byte must be nonzero, so the conversion did not produce silence.
    EXPECT_NE(std::count(image.begin(), image.end(), 0), static_cast<long>(image.size()));
    EXPECT_FALSE(std::filesystem::exists(m_dir / kCdTempFileName));

    // Same dialog, second attempt: the write fails, yet the temporary file is removed and the
    // exported MP3 stays.
    m_drive->failWrite = true;
    m_box.shown.clear();
    dialog->WriteCd();
    EXPECT_FALSE(RunToIdle(*dialog));
    EXPECT_EQ(m_box.LastHeadline(), "Failed to write to disc (adding stream to audio track).");
    EXPECT_FALSE(std::filesystem::exists(m_dir / kCdTempFileName));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "export.mp3"));
}

TEST_F(CdDialogTest, CancellingTheConversionAsksAndThenClosesWithoutAFile) {
    // At 48 kHz the file needs conversion. 882000 frames at 48000 Hz are 18.375 s, long enough
    // that the conversion is still running when it is cancelled.
    WriteWav(m_dir / "export.wav", PatternSamples(44100 * 20), 2, 48000, 16);
    auto dialog = MakeDialog("export.wav", true);
    dialog->WriteCd();
    ASSERT_TRUE(dialog->IsPreparing());
    // Answers for two questions: Cancel for the one raised by the second WriteCd, and Yes for the
    // one raised by RequestClose.
    m_box.answers = {MB_Cancel, MB_Yes};
    dialog->WriteCd(); // "Cancel": goes on
    EXPECT_TRUE(dialog->IsPreparing());
    EXPECT_FALSE(dialog->RequestClose()); // asks again: "Yes" stops the conversion
    ASSERT_EQ(m_box.shown.size(), 2u);
    EXPECT_EQ(m_box.shown[1].headline, "Are you sure you want to cancel the burning process?");
    EXPECT_EQ(m_box.shown[1].buttons, MB_Yes | MB_Cancel);
    // Once the stopped conversion is wound down, Poll returns true, which tells the dialog to
    // close.
    EXPECT_TRUE(dialog->Poll()); // the dialog closes
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_TRUE(m_drive->images.empty());
    EXPECT_FALSE(std::filesystem::exists(m_dir / kCdTempFileName));
    // Only the source file is left in the folder: no temporary file and no image.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        EXPECT_EQ(entry.path().filename(), "export.wav");
}

} // namespace
