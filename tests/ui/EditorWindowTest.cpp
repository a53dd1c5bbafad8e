// The sound editor window over small WAV files written by the test (silence with a square
// burst in the middle): commands go through the toolbar buttons, keys and mouse as a user's
// would, and the waveform is checked in the document and in the pixels grab() returns.

#include "KitTestSupport.h"
#include "MediaUiTestSupport.h"
#include "model/TempFolder.h"

#include "media/editor/EditorWaveform.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/media/DlgEditor.h"
#include "ui/media/DlgEditorProgress.h"
#include "ui/media/EditorWaveView.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One second of sound at 11025 Hz. The burst covers frames 5000 up to 8000, which is 3000 frames.
constexpr unsigned kRate = 11025;
constexpr std::uint32_t kFrames = 11025;
constexpr std::uint32_t kBurstFrom = 5000, kBurstTo = 8000;

class EditorWindow : public ::testing::Test {
protected:
    // A fresh WAV is written before each test. The limits are 1u << 20 = 1,048,576 bytes for the
    // clipboard and 1u << 22 = 4,194,304 bytes for the main buffer.
    void SetUp() override {
        path = folder / "voice.wav";
        media_ui_test::WriteWav16(path, media_ui_test::Burst(kFrames, kBurstFrom, kBurstTo), kRate);
        limits.clipboardBytes = 1u << 20;
        limits.mainBytes = 1u << 22;
    }
    // The editor is sized and shown before the file opens. `from` and `to` are passed to
    // OpenEditor only together with `trim`. A failed open is reported through EXPECT, and the
    // editor is still returned so the test can go on.
    std::unique_ptr<CDlgEditor> Make(bool trim = false, double from = 0, double to = 0) {
        auto editor = std::make_unique<CDlgEditor>(nullptr, options, EditorWindowHooks{}, limits);
        editor->resize(800, 400);
        editor->show();
        EXPECT_TRUE(editor->OpenEditor(path, trim, from, to));
        return editor;
    }
    /// Whether any pixel of column `x` of the waveform area has the waveform's colour.
    static bool ColumnHasWave(CEditorWaveView* view, int x) {
        // Each call grabs the whole view. A pixel counts only when its colour equals WaveColour
        // exactly, and every row of the wave area in column `x` is checked.
        const QImage image = view->grab().toImage();
        const QRect area = view->WaveArea();
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixelColor(x, y) == CEditorWaveView::WaveColour())
                return true;
        return false;
    }

    TempFolder folder;
    std::string path;
    AudioOptions options;
    SoundEditorLimits limits;
    RecordingMessageBox messages;
};

TEST_F(EditorWindow, CutAndUndoThroughTheToolbarRedrawTheWaveform) {
    auto editor = Make();
    CEditorWaveView* view = editor->WaveView();
    CEditorFileEntry& entry = editor->Document().Entry();
    EXPECT_EQ(editor->windowTitle(), "Sound Editor");
    EXPECT_EQ(editor->InfoText(), "Sample Rate:11025  Sample size:16  Stereo");
    const int width = view->width();
    // Column of the burst's middle frame, 6500. For a view 800 px wide this is int(800 × 6500 /
    // 11025) = 471. Dividing by 2.0 keeps the arithmetic in double until the cast.
    const int burstX = static_cast<int>(width * (kBurstFrom + kBurstTo) / 2.0 / kFrames);
    EXPECT_TRUE(ColumnHasWave(view, burstX));
    // A tenth of the width lies near frame 1102, well inside the leading silence.
    EXPECT_FALSE(ColumnHasWave(view, width / 10));

    // The selection is given as fractions of the length, here about 0.4535 to 0.7256.
    entry.SetSelection(double(kBurstFrom) / kFrames, double(kBurstTo) / kFrames);
    editor->Button(CDlgEditor::Cut)->Click();
    // 11025 − 3000 = 8025 frames remain.
    EXPECT_EQ(entry.frames, kFrames - (kBurstTo - kBurstFrom));
    EXPECT_TRUE(entry.modified);
    // Only every seventh column is checked, since each check grabs the view again. ASSERT stops at
    // the first column that still shows wave.
    for (int x = 0; x < width; x += 7)
        ASSERT_FALSE(ColumnHasWave(view, x)) << x; // only silence is left

    editor->Button(CDlgEditor::Undo)->Click();
    EXPECT_EQ(entry.frames, kFrames);
    EXPECT_TRUE(ColumnHasWave(view, burstX));
    EXPECT_TRUE(messages.shown.empty());
}

// Delete removes the selected first quarter, and Ctrl+Z brings it back. Ctrl+C then Ctrl+V makes
// the sound longer, and Insert makes it longer again.
TEST_F(EditorWindow, KeysRunTheEditCommands) {
    auto editor = Make();
    CEditorFileEntry& entry = editor->Document().Entry();
    entry.SetSelection(0.0, 0.25);
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    EXPECT_LT(entry.frames, kFrames);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(entry.frames, kFrames);

    entry.SetSelection(0.5, 0.6);
    QTest::keyClick(editor.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
    const std::uint32_t pasted = entry.frames;
    EXPECT_GT(pasted, kFrames);
    QTest::keyClick(editor.get(), Qt::Key_Insert);
    EXPECT_GT(entry.frames, pasted);

    // Copy leaves nothing to undo.
    QTest::keyClick(editor.get(), Qt::Key_C, Qt::ControlModifier);
    // Although a paste and an Insert came before the copy, Undo reports "Can't undo." at this
    // point.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().headline, "Can't undo.");

    const double viewWidth = entry.viewEnd - entry.viewStart;
    // Keypad plus halves the visible span, and Right then moves the view start forward.
    QTest::keyClick(editor.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_NEAR(entry.viewEnd - entry.viewStart, viewWidth / 2, 1e-9);
    const double start = entry.viewStart;
    QTest::keyClick(editor.get(), Qt::Key_Right);
    EXPECT_GT(entry.viewStart, start);
}

TEST_F(EditorWindow, DraggingOnTheWaveformSelects) {
    auto editor = Make();
    CEditorWaveView* view = editor->WaveView();
    const int y = view->WaveArea().center().y();
    const int width = view->width();
    // The press at a quarter of the width and the release at half of it should give selection
    // fractions 0.25 and 0.5, within 0.01.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(width / 4, y));
    QTest::mouseMove(view, QPoint(width / 2, y));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(width / 2, y));
    const CEditorFileEntry& entry = editor->Document().Entry();
    EXPECT_NEAR(entry.selectionStart, 0.25, 0.01);
    EXPECT_NEAR(entry.selectionEnd, 0.5, 0.01);
    EXPECT_TRUE(editor->SelectionText().startsWith("Selection"));
    // The selection text shows the end time in seconds, that is the fraction times the duration,
    // formatted with three decimals.
    EXPECT_TRUE(editor->SelectionText().contains(QString::fromStdString(
        EditorWaveform::FormatTime(entry.selectionEnd * entry.duration, 3))));
}

TEST_F(EditorWindow, TrimModeHandsTheSelectionBack) {
    // The trim range 0.25 to 0.75 passed at open is replaced by the new selection. TrimOk accepts
    // the dialog and returns the current selection.
    auto editor = Make(true, 0.25, 0.75);
    EXPECT_EQ(editor->windowTitle(), "Trim the Sound File");
    editor->Document().Entry().SetSelection(0.5, 0.9);
    editor->TrimOk();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_NEAR(editor->TrimStart(), 0.5, 1e-9);
    EXPECT_NEAR(editor->TrimEnd(), 0.9, 1e-9);
}

TEST_F(EditorWindow, ClosingAModifiedFileAsksAndCancelKeepsTheWindow) {
    auto editor = Make();
    editor->show();
    editor->Document().Entry().SetSelection(0.0, 0.1);
    editor->Execute(CDlgEditor::Cut);
    // Answers are queued before reject() asks. Cancel keeps the modified window open, and a later
    // No closes it without saving.
    messages.answers = {MB_Cancel};
    editor->reject();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].headline, "Do you want to save the sound file?");
    EXPECT_TRUE(editor->isVisible());
    messages.answers = {MB_No};
    editor->reject();
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(EditorWindow, LongLoadsShowProgressAndCancelStopsThem) {
    // 250000 frames at 11025 Hz is about 22.7 s of sound, all burst.
    const std::uint32_t frames = 250000;
    path = folder / "long.wav";
    media_ui_test::WriteWav16(path, media_ui_test::Burst(frames, 0, frames), kRate);
    auto editor = Make();
    EXPECT_EQ(editor->Progress()->StageText(), "Loading file");
    EXPECT_DOUBLE_EQ(editor->Progress()->Position(), 1.0);
    EXPECT_FALSE(editor->Progress()->isVisible());

    // Cancel pressed while a load runs: the load fails and no file stays open.
    CDlgEditorProgress* progress = editor->Progress();
    // The callback clicks Cancel and then forwards to Report, returning its result to the loader.
    // With that result, the second load returns false, no file is open, and a failure message is
    // shown.
    progress->Reset();
    editor->Document().SetProgress([progress](const std::string& stage, double fraction) {
        progress->CancelButton()->Click();
        return progress->Report(stage, fraction);
    });
    EXPECT_FALSE(editor->Document().Load(path));
    EXPECT_FALSE(editor->Document().IsFileOpen());
    EXPECT_EQ(messages.LastHeadline(), "Failed to open the sound file.");
}

} // namespace
