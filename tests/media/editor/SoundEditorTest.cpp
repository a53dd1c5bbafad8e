// The sound editor's document on small WAV files written by the test (libsndfile): frame i of a
// "ramp" holds left = i and right = -i, so every edit can be checked frame by frame. Most tests
// use small blocks (SoundEditorLimits) so that the size limits are reached with a few thousand
// frames; one test runs against the real clipboard size.

#include "../../model/TempFolder.h"
#include "../../model/TestSupport.h"
#include "../SoundFileFixture.h"

#include "audio/device/AudioOptions.h"
#include "media/editor/EditorWaveform.h"
#include "media/editor/SoundEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Sample rate of most test files. Durations in the checks are frame counts divided by it, e.g. 750
// frames give 750.0 / 44100 seconds.
constexpr int kRate = 44100;
// Text expected under the headline whenever an insert, paste or recording would make the file
// longer than the main block.
const char* const kLengthNote = "Please note: the maximum file length is 60 minutes or less, "
                                "depending on the available computer memory.";

// Builds interleaved samples. A stereo frame i holds i and -i, and a mono frame holds only i.
// Values wrap every 30000 frames, so they stay inside the 16-bit range; frame 30005, for example,
// holds 5 and -5.
std::vector<std::int16_t> Ramp(int frames, int channels = 2) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(static_cast<std::int16_t>(i % 30000));
        if (channels == 2)
            samples.push_back(static_cast<std::int16_t>(-(i % 30000)));
    }
    return samples;
}

// Reads a whole file as raw bytes so that a save test can compare it exactly with an earlier copy.
// A file that cannot be opened yields an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own temporary folder and message-box recorder. The editor's messages are read
// back from m_box.shown after each action.
class SoundEditorTest : public ::testing::Test {
protected:
    // Clipboard 1000 frames, main block 10000 frames.
    static constexpr SoundEditorLimits kSmall{4000, 40000};

    // Every editor built from m_options saves 16-bit integer samples.
    SoundEditorTest() { m_options.exportSampleType = kSampleInt16; }

    // Writes a 16-bit WAV into the temporary folder. A failed write is only a non-fatal
    // expectation, so the path is still returned and the test goes on.
    std::string MakeFile(const std::string& name, const std::vector<std::int16_t>& samples,
                         int channels = 2, int rate = kRate) {
        const std::string path = m_temp / name;
        EXPECT_TRUE(sound_fixture::WriteWav16(path, samples, channels, rate));
        return path;
    }
    /// Opens an editor with `limits` on a stereo ramp of `frames` frames.
    void OpenRamp(int frames, SoundEditorLimits limits = kSmall) {
        // Each call builds a new editor and writes ramp.wav again. Loops that call OpenRamp
        // therefore start every case from an untouched file.
        m_editor = std::make_unique<CSoundEditor>(m_options, limits);
        ASSERT_TRUE(m_editor->OpenEditor(MakeFile("ramp.wav", Ramp(frames))));
        ASSERT_TRUE(m_editor->IsFileOpen());
        // Snapshot taken right after loading. Refused edits and undos are compared with it.
        m_original = Samples();
    }
    std::vector<std::int16_t> Samples() const {
        const CEditorFileEntry& e = m_editor->Entry();
        // Copies two samples per frame whatever the source file held, because the editor keeps
        // even mono files as two channels.
        return {e.samples.Data(), e.samples.Data() + 2 * static_cast<std::size_t>(e.frames)};
    }
    /// The ramp's frames [first, last).
    std::vector<std::int16_t> Original(std::size_t first, std::size_t last) const {
        // Indexes by two samples per frame. Original(250, 500) is samples 500 to 999 of the
        // snapshot.
        return {m_original.begin() + 2 * first, m_original.begin() + 2 * last};
    }
    // Positions are fractions of the file. The editor reports them back as frame / (frames - 1),
    // e.g. frame 250 of a 1000-frame file is 250.0 / 999.
    void Select(double start, double end) { m_editor->Entry().SetSelection(start, end); }
    // Only the most recent message is checked. The assertion stops the helper before back() would
    // be called on an empty list.
    void ExpectMessage(const char* headline, const char* text = "") {
        ASSERT_FALSE(m_box.shown.empty()) << headline;
        EXPECT_EQ(m_box.shown.back().caption, "Sound Editor");
        EXPECT_EQ(m_box.shown.back().headline, headline);
        EXPECT_EQ(m_box.shown.back().text, text);
    }

    // Folder that holds every file the test writes.
    TempFolder m_temp;
    // Records each message the editor shows and hands out the scripted answers in m_box.answers.
    RecordingMessageBox m_box;
    AudioOptions m_options;
    // Stays null until OpenRamp runs; tests that build their own editor leave it null.
    std::unique_ptr<CSoundEditor> m_editor;
    // Interleaved stereo samples of the ramp as first loaded.
    std::vector<std::int16_t> m_original;
};

} // namespace

// A 3000-frame mono file at 22050 Hz is held as stereo with rate index 1. Its duration is 3000 /
// 22050, about 0.136 seconds, and saving writes each mono sample into both channels.
TEST_F(SoundEditorTest, MonoFileIsHeldAndSavedAsTwoEqualChannels) {
    const std::vector<std::int16_t> mono = Ramp(3000, 1);
    CSoundEditor editor(m_options, kSmall);
    ASSERT_TRUE(editor.OpenEditor(MakeFile("mono.wav", mono, 1, 22050)));
    const CEditorFileEntry& e = editor.Entry();
    EXPECT_EQ(e.frames, 3000u);
    EXPECT_EQ(e.sampleRate, 22050);
    EXPECT_EQ(e.rateIndex, 1);
    EXPECT_TRUE(e.stereo);
    EXPECT_DOUBLE_EQ(e.duration, 3000.0 / 22050);
    EXPECT_EQ(editor.InfoLine(), "Sample Rate:22050  Sample size:16  Stereo");

    // SaveAs also moves the entry's path to the new file, as checked after the sample comparison.
    const std::string saved = m_temp / "saved.wav";
    ASSERT_TRUE(editor.SaveAs(saved));
    int channels = 0;
    const std::vector<std::int16_t> back = sound_fixture::ReadShorts(saved, channels);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(back.size(), 2 * mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        ASSERT_EQ(back[2 * i], mono[i]) << i;
        ASSERT_EQ(back[2 * i + 1], mono[i]) << i;
    }
    EXPECT_EQ(editor.Entry().path, saved);
    // A successful open and save show no message.
    EXPECT_TRUE(m_box.shown.empty());
}

// The 300 samples fill 100 frames of three channels.
TEST_F(SoundEditorTest, FilesItCannotHoldAreRefused) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 3;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const std::string threeChannels = m_temp / "three.wav";
    SNDFILE* file = sf_open(threeChannels.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(file);
    std::vector<std::int16_t> zeros(300, 1000);
    sf_writef_short(file, zeros.data(), 100);
    sf_close(file);

    // The long case has 10001 frames, one more than the 40000-byte main block holds at four bytes
    // per stereo frame.
    const std::string cases[] = {
        MakeFile("odd-rate.wav", Ramp(100), 2, 32000), // not one of the supported rates
        MakeFile("other.aiff", Ramp(100)),             // not a WAV, MP3 or OGG name
        threeChannels,
        MakeFile("long.wav", Ramp(10001)), // longer than the main block
        m_temp / "missing.wav",
    };
    for (const std::string& path : cases) {
        CSoundEditor editor(m_options, kSmall);
        m_box.shown.clear();
        // Callers must check IsFileOpen, not the return value of OpenEditor, to know whether a
        // file was loaded.
        EXPECT_TRUE(editor.OpenEditor(path)) << path; // the editor opens, the file does not
        EXPECT_FALSE(editor.IsFileOpen()) << path;
        ExpectMessage("Failed to open the sound file.");
    }
}

// Cutting the whole file would leave it empty. The refusal leaves the samples, the modified flag
// and the undo state unchanged.
TEST_F(SoundEditorTest, CuttingTheWholeFileIsRefused) {
    OpenRamp(1000);
    Select(0.0, 1.0);
    EXPECT_FALSE(m_editor->Cut());
    ExpectMessage("Failed to cut the selection.",
                  "Please note:\n1. The maximum cut length is 10 minutes.\n2. Empty file (after "
                  "cut) is not supported.");
    EXPECT_EQ(Samples(), m_original);
    EXPECT_FALSE(m_editor->Entry().modified);
    EXPECT_EQ(m_editor->GetUndoKind(), CSoundEditor::UndoNone);
}

// Cutting 0.25..0.5 of 1000 frames removes frames 250 to 499 into the clipboard. That leaves 750
// frames with a caret at 250 / 749.
TEST_F(SoundEditorTest, UndoTogglesTheLastCut) {
    OpenRamp(1000);
    Select(0.25, 0.5);
    ASSERT_TRUE(m_editor->Cut());
    const CEditorFileEntry& e = m_editor->Entry();
    EXPECT_EQ(e.frames, 750u);
    EXPECT_DOUBLE_EQ(e.duration, 750.0 / kRate);
    EXPECT_DOUBLE_EQ(e.selectionStart, 250.0 / 749);
    EXPECT_DOUBLE_EQ(e.selectionEnd, 250.0 / 749);
    EXPECT_TRUE(e.modified);
    const std::vector<std::int16_t> clipboard(m_editor->Clipboard().Data(),
                                              m_editor->Clipboard().Data() + 2 * 250);
    EXPECT_EQ(clipboard, Original(250, 500));
    const std::vector<std::int16_t> afterCut = Samples();

    // The first undo pastes the 250 frames back and turns the undo into a paste. The restored
    // frames are selected, 250 / 999 to 500 / 999.
    ASSERT_TRUE(m_editor->Undo());
    EXPECT_EQ(Samples(), m_original);
    EXPECT_EQ(m_editor->GetUndoKind(), CSoundEditor::UndoPaste);
    EXPECT_DOUBLE_EQ(e.selectionStart, 250.0 / 999);
    EXPECT_DOUBLE_EQ(e.selectionEnd, 500.0 / 999);

    ASSERT_TRUE(m_editor->Undo()); // the cut again
    EXPECT_EQ(Samples(), afterCut);
    EXPECT_EQ(m_editor->GetUndoKind(), CSoundEditor::UndoCut);
    EXPECT_TRUE(m_box.shown.empty());
}

TEST_F(SoundEditorTest, UndoingACutPutsTheFramesBackWhereTheyWere) {
    // At the end the caret returns to the start, and right before the last frame the caret
    // fraction is 1: the frames still go back to their own place.
    const struct { double start, end; } cases[] = {{0.5, 1.0}, {0.5, 0.999}, {0.0, 0.3}};
    // Each case reopens the file, so m_original and the undo state start fresh.
    for (const auto& c : cases) {
        OpenRamp(1000);
        Select(c.start, c.end);
        ASSERT_TRUE(m_editor->Cut());
        ASSERT_TRUE(m_editor->Undo());
        EXPECT_EQ(Samples(), m_original) << c.start << ".." << c.end;
    }
}

// A copy after a cut clears the undo. Undo then fails with a message and touches no samples.
TEST_F(SoundEditorTest, CopyAfterCutLeavesNothingToUndo) {
    OpenRamp(1000);
    Select(0.1, 0.2);
    ASSERT_TRUE(m_editor->Cut());
    Select(0.5, 0.6);
    ASSERT_TRUE(m_editor->Copy());
    const std::vector<std::int16_t> before = Samples();
    EXPECT_FALSE(m_editor->Undo());
    ExpectMessage("Can't undo.");
    EXPECT_EQ(Samples(), before);
}

// Copying 0.1..0.2 of 1000 frames takes 100 frames and records no undo. Paste then inserts them at
// the caret at frame 500.
TEST_F(SoundEditorTest, PasteOpensAGapAtTheSelectionStart) {
    OpenRamp(1000);
    Select(0.1, 0.2);
    ASSERT_TRUE(m_editor->Copy());
    EXPECT_EQ(m_editor->GetUndoKind(), CSoundEditor::UndoNone);
    Select(0.5, 0.5);
    ASSERT_TRUE(m_editor->Paste());
    const CEditorFileEntry& e = m_editor->Entry();
    // 1000 + 100 frames. Afterwards the pasted frames 500..600 are selected, measured against
    // 1099.
    ASSERT_EQ(e.frames, 1100u);
    std::vector<std::int16_t> expected = Original(0, 500);
    const std::vector<std::int16_t> copied = Original(100, 200);
    const std::vector<std::int16_t> rest = Original(500, 1000);
    expected.insert(expected.end(), copied.begin(), copied.end());
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Samples(), expected);
    EXPECT_DOUBLE_EQ(e.selectionStart, 500.0 / 1099);
    EXPECT_DOUBLE_EQ(e.selectionEnd, 600.0 / 1099);

    ASSERT_TRUE(m_editor->Undo());
    EXPECT_EQ(Samples(), m_original);
}

// The selection 0.1..0.2 sets a length of 100 frames, i.e. 200 zero samples. They are inserted at
// its start, frame 100, and the inserted block is then selected.
TEST_F(SoundEditorTest, SilenceIsInsertedAndUndoneByACut) {
    OpenRamp(1000);
    Select(0.1, 0.2);
    ASSERT_TRUE(m_editor->InsertSilence());
    std::vector<std::int16_t> expected = Original(0, 100);
    expected.resize(expected.size() + 200, 0);
    const std::vector<std::int16_t> rest = Original(100, 1000);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Samples(), expected);
    EXPECT_DOUBLE_EQ(m_editor->Entry().selectionStart, 100.0 / 1099);
    EXPECT_DOUBLE_EQ(m_editor->Entry().selectionEnd, 200.0 / 1099);
    EXPECT_EQ(m_editor->GetUndoKind(), CSoundEditor::UndoSilence);

    // Undoing silence cuts it out again, which makes the next undo a paste.
    ASSERT_TRUE(m_editor->Undo());
    EXPECT_EQ(Samples(), m_original);
    EXPECT_EQ(m_editor->GetUndoKind(), CSoundEditor::UndoCut); // a second undo pastes it back
    ASSERT_TRUE(m_editor->Undo());
    EXPECT_EQ(Samples(), expected);
}

TEST_F(SoundEditorTest, EditsBeyondTheBlocksAreRefusedWithTheirMessages) {
    // Clipboard 1000 frames, main block 10000, file 6000.
    const struct {
        double start, end;
        bool (CSoundEditor::*edit)();
        const char* headline;
        const char* text;
    } cases[] = {
        {0.0, 0.2, &CSoundEditor::Copy, "Failed to copy the selection.",
         "Please note: the maximum copy length is 10 minutes."},
        {0.0, 0.2, &CSoundEditor::Cut, "Failed to cut the selection.",
         "Please note:\n1. The maximum cut length is 10 minutes.\n2. Empty file (after cut) is "
         "not supported."},
        {0.0, 0.7, &CSoundEditor::InsertSilence, "Failed to insert.", kLengthNote},
    };
    // With 6000 frames, 0.0..0.2 is about 1200 frames, more than the 1000-frame clipboard.
    // Inserting 0.7 of silence, about 4200 frames, would pass the 10000-frame block.
    for (const auto& c : cases) {
        OpenRamp(6000);
        Select(c.start, c.end);
        m_box.shown.clear();
        // Calls the member function picked by the case on the current editor.
        EXPECT_FALSE((m_editor.get()->*c.edit)()) << c.headline;
        ExpectMessage(c.headline, c.text);
        EXPECT_EQ(Samples(), m_original) << c.headline;
        // A refused edit leaves the clipboard empty, since nothing was copied earlier in these
        // cases.
        EXPECT_EQ(m_editor->Clipboard().FramesUsed(), 0u) << c.headline;
    }

    // Silence over half of 6000 frames adds 3000, giving 9000. A 900-frame paste then gives 9900,
    // and a second paste would reach 10800.
    OpenRamp(6000);
    Select(0.0, 0.15);
    ASSERT_TRUE(m_editor->Copy()); // 900 frames
    Select(0.0, 0.5);
    ASSERT_TRUE(m_editor->InsertSilence()); // 9000 frames
    ASSERT_TRUE(m_editor->Paste());         // 9900
    const std::vector<std::int16_t> full = Samples();
    EXPECT_FALSE(m_editor->Paste());
    ExpectMessage("Failed to paste.", kLengthNote);
    EXPECT_EQ(Samples(), full);
}

TEST_F(SoundEditorTest, TheClipboardHoldsTenMinutesOfCdQuality) {
    // 26 476 544 frames: a 96000 Hz file of 4.6 minutes (26 496 000 frames) is too long.
    EXPECT_EQ(SoundEditorLimits{}.clipboardBytes / 4, 26476544u);
    EXPECT_EQ(26476544u / 44100 / 60, 10u);
    CSoundEditor editor(m_options);
    // One second at 96000 Hz, i.e. 96000 frames.
    ASSERT_TRUE(editor.OpenEditor(MakeFile("second.wav", Ramp(96000), 2, 96000)));
    CEditorFileEntry& e = editor.Entry();
    // Silence the length of the whole file is inserted each time, doubling it: 1, 2, 4 ... 256
    // seconds after eight rounds.
    for (int i = 0; i < 8; ++i) { // doubled to 256 seconds
        e.SetSelection(0.0, 1.0);
        ASSERT_TRUE(editor.InsertSilence());
    }
    e.SetSelection(0.0, 1.0);
    // 256 seconds are 24576000 frames, which fit in the clipboard.
    ASSERT_TRUE(editor.Copy());
    // 0.078125 of 256 seconds is 20 seconds of silence.
    e.SetSelection(0.0, 0.078125); // 20 more seconds: 276 seconds, 4.6 minutes
    ASSERT_TRUE(editor.InsertSilence());
    // 276 * 96000 = 26496000 frames, more than the clipboard's 26476544, so the following copy is
    // refused.
    ASSERT_EQ(e.frames, 276u * 96000);
    e.SetSelection(0.0, 1.0);
    m_box.shown.clear();
    EXPECT_FALSE(editor.Copy());
    ExpectMessage("Failed to copy the selection.",
                  "Please note: the maximum copy length is 10 minutes.");
    EXPECT_EQ(editor.Clipboard().FramesUsed(), 256u * 96000); // the earlier copy stays
}

// Level scales the selection so that its peak reaches 16383. A side that is silent, or that sounds
// in under 1 % of the frames, is replaced by the other side.
TEST_F(SoundEditorTest, LevelMakesOneSidedRecordingsTwoSidedAndPeaksAtHalfScale) {
    const struct {
        const char* name;
        std::int16_t left, right;       // a square wave of these amplitudes
        int rightEvery;                 // the right side sounds in every n-th frame only
        std::int16_t leftOut, rightOut; // first frame after Level
    } cases[] = {
        {"right silent", 10000, 0, 1, 16383, 16383},
        {"left silent", 0, 20000, 1, 16383, 16383},
        {"right in under 1 % of the frames", 20000, 2000, 200, 16383, 16383},
        {"both sides stay as they are", 20000, 10000, 1, 16383, 8191},
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < 2000; ++i) {
            const int sign = i % 2 ? -1 : 1;
            samples.push_back(static_cast<std::int16_t>(sign * c.left));
            samples.push_back(static_cast<std::int16_t>(i % c.rightEvery ? 0 : sign * c.right));
        }
        CSoundEditor editor(m_options, kSmall);
        ASSERT_TRUE(editor.OpenEditor(MakeFile("level.wav", samples)));
        // No selection is set here. Level then acts on the whole file and leaves it all selected,
        // as the next checks show.
        ASSERT_TRUE(editor.Level()) << c.name;
        const CEditorFileEntry& e = editor.Entry();
        EXPECT_EQ(e.selectionStart, 0.0);
        EXPECT_EQ(e.selectionEnd, 1.0);
        EXPECT_TRUE(e.modified);
        const std::int16_t* d = e.samples.Data();
        EXPECT_EQ(d[0], c.leftOut) << c.name;
        EXPECT_EQ(d[1], c.rightOut) << c.name;
        EXPECT_EQ(d[2], static_cast<std::int16_t>(-c.leftOut - 1)) << c.name; // floor
    }
}

// Only the second half, from frame 500, is raised from 8000 to 16383; frame 499 keeps its value.
TEST_F(SoundEditorTest, LevelChangesOnlyTheSelection) {
    std::vector<std::int16_t> samples(2 * 1000, 8000);
    CSoundEditor editor(m_options, kSmall);
    ASSERT_TRUE(editor.OpenEditor(MakeFile("flat.wav", samples)));
    editor.Entry().SetSelection(0.5, 1.0);
    ASSERT_TRUE(editor.Level());
    const std::int16_t* d = editor.Entry().samples.Data();
    EXPECT_EQ(d[2 * 499], 8000);
    EXPECT_EQ(d[2 * 500], 16383);
    EXPECT_EQ(d[2 * 999 + 1], 16383);
}

TEST_F(SoundEditorTest, AFailedOrCancelledSaveLeavesThePreviousFile) {
    // A 600000-byte main block holds 150000 frames, so 132300 frames (three seconds at 44100 Hz)
    // fit.
    OpenRamp(132300, {300000, 600000}); // three seconds: progress comes at 100 000 frames
    const std::string path = m_editor->Entry().path;
    const std::string before = Bytes(path);
    Select(0.0, 0.1);
    // Cutting 0.1 removes 13230 frames, leaving 119070, the denominator of the progress fractions
    // below.
    ASSERT_TRUE(m_editor->Cut());

    int reports = 0;
    // The callback's return value decides whether saving goes on. It returns true at 0 and false
    // at the next report, so exactly two reports come before the save stops.
    m_editor->SetProgress([&](const std::string& stage, double fraction) {
        EXPECT_EQ(stage, "Saving file");
        ++reports;
        return fraction == 0.0; // cancel at the first report after the start
    });
    EXPECT_FALSE(m_editor->Save());
    EXPECT_EQ(reports, 2);
    // The file on disk still holds the loaded ramp, byte for byte. Only ramp.wav remains in the
    // folder.
    EXPECT_TRUE(Bytes(path) == before);
    EXPECT_TRUE(m_editor->Entry().modified);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_temp.Path()),
                            std::filesystem::directory_iterator()),
              1); // no partial file left behind

    m_editor->SetProgress({});
    // Saving into a folder that does not exist fails with an encoder message and keeps the entry's
    // path.
    EXPECT_FALSE(m_editor->SaveAs(m_temp / "no such folder/ramp.wav"));
    EXPECT_EQ(m_box.shown.back().caption, "File Encoder");
    EXPECT_EQ(m_editor->Entry().path, path);

    std::vector<double> fractions;
    m_editor->SetProgress([&](const std::string&, double fraction) {
        fractions.push_back(fraction);
        return true;
    });
    ASSERT_TRUE(m_editor->Save());
    // Progress is reported at the start, after 100000 of 119070 frames, and at the end.
    EXPECT_EQ(fractions, (std::vector<double>{0.0, 100000.0 / 119070, 1.0}));
    EXPECT_FALSE(m_editor->Entry().modified);
    int channels = 0;
    const std::vector<std::int16_t> saved = sound_fixture::ReadShorts(path, channels);
    // The saved file holds exactly the cut samples now in memory.
    EXPECT_TRUE(saved == Samples());
}

// A 600000-byte block fits the 132300 frames. The callback goes on at 0 and stops at 100000 /
// 132300, about 0.756.
TEST_F(SoundEditorTest, ACancelledLoadLeavesNoFileOpen) {
    const std::string path = MakeFile("long.wav", Ramp(132300));
    CSoundEditor editor(m_options, {4000, 600000});
    std::vector<double> fractions;
    editor.SetProgress([&](const std::string& stage, double fraction) {
        EXPECT_EQ(stage, "Loading file");
        fractions.push_back(fraction);
        return fraction < 0.5;
    });
    EXPECT_TRUE(editor.OpenEditor(path));
    EXPECT_FALSE(editor.IsFileOpen());
    // A cancelled load leaves no frames behind and reports the same failure as an unreadable file.
    EXPECT_EQ(editor.Entry().frames, 0u);
    EXPECT_EQ(fractions, (std::vector<double>{0.0, 100000.0 / 132300}));
    ExpectMessage("Failed to open the sound file.");
}

// AskToSave returns whether the caller may go on: Cancel stops, No goes on without saving and Yes
// saves first.
TEST_F(SoundEditorTest, AskingToSaveAModifiedFile) {
    const struct {
        int answer;
        bool goOn;
        bool saved;
    } cases[] = {{MB_Cancel, false, false}, {MB_No, true, false}, {MB_Yes, true, true}};
    for (const auto& c : cases) {
        OpenRamp(1000);
        // An unmodified file returns true without showing any question.
        EXPECT_TRUE(m_editor->AskToSave()); // nothing to save yet
        Select(0.0, 0.5);
        ASSERT_TRUE(m_editor->Cut());
        m_box.shown.clear();
        m_box.answers = {c.answer};
        EXPECT_EQ(m_editor->AskToSave(), c.goOn) << c.answer;
        ASSERT_EQ(m_box.shown.size(), 1u);
        EXPECT_EQ(m_box.shown[0].headline, "Do you want to save the sound file?");
        EXPECT_EQ(m_box.shown[0].buttons, MB_Yes | MB_No | MB_Cancel);
        int channels = 0;
        // A saved cut leaves 500 frames (1000 samples); an unsaved file keeps 1000 frames (2000
        // samples).
        EXPECT_EQ(sound_fixture::ReadShorts(m_editor->Entry().path, channels).size(),
                  c.saved ? 1000u : 2000u);
    }
}

// In trim mode the trim range is selected on opening, except that a range over the whole file
// becomes a caret at 0. Without trim mode the caret also stays at 0.
TEST_F(SoundEditorTest, TrimModeSelectsTheTrimAndReturnsTheSelection) {
    // 11025 frames at 11025 Hz: one second.
    const struct {
        bool trim;
        double trimStart, trimEnd;
        double selectionStart, selectionEnd;
    } cases[] = {
        {true, 0.25, 0.75, 0.25, 0.75},
        {true, 0.0, 0.5, 0.0, 0.5},
        {true, 0.0, 1.0, 0.0, 0.0},
        {false, 0.25, 0.75, 0.0, 0.0},
    };
    const std::string path = MakeFile("second.wav", Ramp(11025), 2, 11025);
    for (const auto& c : cases) {
        CSoundEditor editor(m_options, {4000, 60000});
        ASSERT_TRUE(editor.OpenEditor(path, c.trim, c.trimStart, c.trimEnd));
        EXPECT_STREQ(editor.Caption(), c.trim ? "Trim the Sound File" : "Sound Editor");
        EXPECT_DOUBLE_EQ(editor.Entry().selectionStart, c.selectionStart);
        EXPECT_DOUBLE_EQ(editor.Entry().selectionEnd, c.selectionEnd);
        editor.Entry().SetSelection(0.1, 0.6);
        double start = -1, end = -1;
        // TrimOk returns false outside trim mode. In trim mode it hands back the current
        // selection, not the one given on opening.
        EXPECT_EQ(editor.TrimOk(start, end), c.trim);
        if (c.trim) {
            EXPECT_DOUBLE_EQ(start, 0.1);
            EXPECT_DOUBLE_EQ(end, 0.6);
        }
    }
}

TEST_F(SoundEditorTest, ARecordingIsInsertedAtTheCaretAndItsFileRemoved) {
    OpenRamp(1000);
    const std::string folder = m_temp / "My Recordings";
    std::filesystem::create_directory(folder);
    // The recording file is placed in the given folder under a fixed name.
    const std::string path = CSoundEditor::RecordingPath(folder + "/");
    EXPECT_EQ(path, folder + "/$$$varnu_editor_tmp_recording$$$.wav");
    const AudioOptions options = m_editor->RecordingOptions();
    EXPECT_EQ(SampleRate(options), 44100u);
    EXPECT_EQ(options.exportFormatType, kFormatWav);

    // 300 float frames of (1000 + i) / 32768 and its negation, read by the editor as 16-bit values
    // 1000 + i and -(1000 + i).
    std::vector<float> recording;
    for (int i = 0; i < 300; ++i) {
        recording.push_back(static_cast<float>(1000 + i) / 32768.0f);
        recording.push_back(static_cast<float>(-1000 - i) / 32768.0f);
    }
    ASSERT_TRUE(sound_fixture::WriteWavFloat(path, recording, 44100));
    Select(0.5, 0.5);
    ASSERT_TRUE(m_editor->InsertRecording(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The 300 frames go in at the caret at frame 500, filling frames 500 to 799 and selecting
    // them. The insert records no undo.
    ASSERT_EQ(m_editor->Entry().frames, 1300u);
    const std::vector<std::int16_t> now = Samples();
    EXPECT_EQ(now[2 * 500], 1000);
    EXPECT_EQ(now[2 * 799 + 1], -1299);
    EXPECT_EQ(now[2 * 800], 500); // the ramp goes on after it
    EXPECT_DOUBLE_EQ(m_editor->Entry().selectionStart, 500.0 / 1299);
    EXPECT_DOUBLE_EQ(m_editor->Entry().selectionEnd, 800.0 / 1299);
    EXPECT_EQ(m_editor->GetUndoKind(), CSoundEditor::UndoNone);

    // Nothing recorded: nothing happens. Too long: the message, and the file is gone anyway.
    EXPECT_FALSE(m_editor->InsertRecording(path));
    EXPECT_TRUE(m_box.shown.empty());
    // 9000 frames on top of 1300 would pass the 10000-frame block.
    recording.assign(2 * 9000, 0.1f);
    ASSERT_TRUE(sound_fixture::WriteWavFloat(path, recording, 44100));
    EXPECT_FALSE(m_editor->InsertRecording(path));
    ExpectMessage("Failed to record or paste the recording into the file.", kLengthNote);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(m_editor->Entry().frames, 1300u);
}

// ZoomIn halves the view around its centre. A scroll moves it by a tenth of its width:
// 0.375..0.625 moves by 0.025. Every step keeps the view within 0..1.
TEST(EditorViewTest, ZoomAndScrollKeepTheViewInsideTheFile) {
    CEditorFileEntry e;
    e.frames = 1000;
    const struct {
        void (CEditorFileEntry::*step)();
        double viewStart, viewEnd, zoom;
    } steps[] = {
        {&CEditorFileEntry::ZoomIn, 0.25, 0.75, 2},
        {&CEditorFileEntry::ZoomIn, 0.375, 0.625, 4},
        {&CEditorFileEntry::ScrollLeft, 0.35, 0.6, 4},
        {&CEditorFileEntry::ScrollRight, 0.375, 0.625, 4},
        {&CEditorFileEntry::ZoomOut, 0.25, 0.75, 2},
        {&CEditorFileEntry::ZoomOut, 0.0, 1.0, 1},
        {&CEditorFileEntry::ZoomOut, 0.0, 1.0, 1},
        {&CEditorFileEntry::ScrollRight, 0.0, 1.0, 1},
    };
    // Calls each step on the entry in turn, then checks the view after it.
    for (const auto& s : steps) {
        (e.*s.step)();
        EXPECT_NEAR(e.viewStart, s.viewStart, 1e-12);
        EXPECT_NEAR(e.viewEnd, s.viewEnd, 1e-12);
        EXPECT_DOUBLE_EQ(e.zoom, s.zoom);
    }
    // Two zooms from the full view leave a window a quarter of the file wide. Scrolling then stops
    // at 0 on the left and at 1 on the right.
    e.ZoomIn();
    e.ZoomIn();
    for (int i = 0; i < 20; ++i)
        e.ScrollLeft();
    EXPECT_DOUBLE_EQ(e.viewStart, 0.0);
    EXPECT_DOUBLE_EQ(e.viewEnd, 0.25);
    for (int i = 0; i < 40; ++i)
        e.ScrollRight();
    EXPECT_NEAR(e.viewEnd, 1.0, 1e-12);
    EXPECT_NEAR(e.viewStart, 0.75, 1e-12);
    // 0.75 + 50 / 200 * 0.25 = 0.8125; PixelOfFraction maps the fraction back to pixel 50.
    EXPECT_NEAR(e.FractionAtPixel(50, 200), 0.8125, 1e-12);
    EXPECT_NEAR(e.PixelOfFraction(0.8125, 200), 50, 1e-9);

    e.SetSelection(0.3, 0.3);
    e.ZoomToSelection(); // a caret: nothing
    EXPECT_NEAR(e.viewStart, 0.75, 1e-12);
    // A reversed selection is ordered, so the view becomes 0.2..0.4, and the zoom is 1 / 0.2 = 5.
    e.SetSelection(0.4, 0.2);
    e.ZoomToSelection();
    EXPECT_DOUBLE_EQ(e.viewStart, 0.2);
    EXPECT_DOUBLE_EQ(e.viewEnd, 0.4);
    EXPECT_DOUBLE_EQ(e.zoom, 5);
    e.ZoomFull();
    EXPECT_EQ(e.zoom, 1);

    // Zooming in stops once the view would hold fewer than kMinViewFrames frames.
    for (int i = 0; i < 20; ++i)
        e.ZoomIn();
    EXPECT_GE((e.viewEnd - e.viewStart) * e.frames, CEditorFileEntry::kMinViewFrames);
}

TEST(EditorViewTest, WaveformColumnsHoldTheSmallestAndLargestSamples) {
    CEditorFileEntry e;
    ASSERT_TRUE(e.samples.Reserve(4000));
    ASSERT_TRUE(e.samples.Prepare(1000));
    for (int i = 0; i < 1000; ++i)
        e.samples.PutFrame(static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i));
    e.SyncFrames();
    // 1000 frames over 10 columns give 100 frames each. Column c spans left values 100c to 100c +
    // 99 and right values that are their negation.
    std::vector<WaveColumn> columns = EditorWaveform::Columns(e, 10);
    ASSERT_EQ(columns.size(), 10u);
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(columns[c].minLeft, 100 * c);
        EXPECT_EQ(columns[c].maxLeft, 100 * c + 99);
        EXPECT_EQ(columns[c].minRight, -(100 * c + 99));
        EXPECT_EQ(columns[c].maxRight, -100 * c);
    }
    e.viewStart = 0.5;
    // The view is about one frame wide (0.001 of 1000 frames), so every column shows frame 500.
    e.viewEnd = 0.501; // one frame shared by many columns
    columns = EditorWaveform::Columns(e, 4);
    for (const WaveColumn& column : columns)
        EXPECT_EQ(column.minLeft, 500);
}

// Times print as minutes and seconds with the given number of decimals. Digits are cut, not
// rounded, so 3599.9999 gives 59:59.999. Minutes go past 59, as in 60:00.5.
TEST(EditorViewTest, TimeTexts) {
    const struct {
        double seconds;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0, 0, "00:00"},           {75.0, 1, "01:15.0"},   {75.25, 1, "01:15.2"},
        {3599.9999, 3, "59:59.999"}, {3600.5, 1, "60:00.5"}, {0.004, 3, "00:00.004"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorWaveform::FormatTime(c.seconds, c.decimals), c.text) << c.seconds;
    EXPECT_EQ(EditorWaveform::RulerDecimals(5), 3);
    EXPECT_EQ(EditorWaveform::RulerDecimals(60), 1);
}

// MainBlockBytes starts from the smaller of 0x28000000 and the available amount. While the
// callback refuses a size, it tries nine tenths of it, then keeps 95 % of the size granted.
TEST(EditorMemoryTest, TheMainBlockStartsAt640MegabytesAndShrinksByTenths) {
    const struct {
        std::uint64_t available;
        std::uint32_t largestGranted;
        std::uint32_t expected;
    } cases[] = {
        {4000000000ULL, 0xFFFFFFFF, 0x28000000 / 100 * 95},
        {300000000, 0xFFFFFFFF, 300000000 / 100 * 95},
        // 671 088 640 refused, 603 979 776 (9/10) granted
        {4000000000ULL, 610000000, 603979776 / 100 * 95},
        {4000000000ULL, 100000000, 0}, // nothing above 0x64FFFFF is granted
        {0x64FFFFF, 0xFFFFFFFF, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSoundEditor::MainBlockBytes(
                      c.available, [&](std::uint32_t bytes) { return bytes <= c.largestGranted; }),
                  c.expected)
            << c.available << " " << c.largestGranted;
    }
    // The address space reported stays at or below 4000000000 bytes.
    EXPECT_LE(CSoundEditor::AvailableAddressSpace(), 4000000000ULL);
}
