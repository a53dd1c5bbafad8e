// The small session dialogs (name, colour, track type, session length, notes, transcript):
// each is shown offscreen, driven through its kit controls, and its result read back.

#include "KitTestSupport.h"
#include "model/SegmentKind.h"
#include "ui/dialogs/DlgGetName.h"
#include "ui/dialogs/DlgNotes.h"
#include "ui/dialogs/DlgPalette.h"
#include "ui/dialogs/DlgSessionLength.h"
#include "ui/dialogs/DlgTrackType.h"
#include "ui/dialogs/DlgVoiceTexts.h"
#include "ui/dialogs/NotesEdit.h"
#include "ui/kit/UiCommands.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlTime.h"
#include "ui/kit/UiStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

// Shows a dialog without a modal loop and waits until it can take the focus.
void ShowActive(QWidget& dialog) {
    dialog.show();
    // Making the dialog the active window lets setFocus and key clicks reach its controls on the
    // offscreen platform. The wait records a fatal failure if the window is never exposed.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

TEST(DlgGetName, CommitOrOkGivesTheTextCancelKeepsTheName) {
    {
        CDlgGetName dialog(QStringLiteral("Enter segment name"), QStringLiteral("Old"));
        ShowActive(dialog);
        dialog.Edit()->setFocus();
        // "{Enter}" ends the typing with Enter, which commits the edit and accepts the dialog in
        // one step.
        SendKeys(dialog.Edit(), QStringLiteral("New one{Enter}"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Name(), QStringLiteral("New one"));
    }
    {
        CDlgGetName dialog(QStringLiteral("Enter track name"), QStringLiteral("Old"));
        ShowActive(dialog);
        // The text is set directly, without focus or Enter, so only the OK click can carry it into
        // Name.
        dialog.Edit()->SetText(QStringLiteral("Typed"));
        dialog.OkButton()->Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Name(), QStringLiteral("Typed"));
    }
    {
        // Closing takes the focus from the edit and commits it: that must not turn the
        // Cancel into an OK.
        CDlgGetName dialog(QStringLiteral("Enter preset name"), QStringLiteral("Old"));
        ShowActive(dialog);
        dialog.Edit()->setFocus();
        SendKeys(dialog.Edit(), QStringLiteral("Other"));
        dialog.CancelButton()->Click();
        // Committed after the Cancel click, in the order that closing would cause. The result must
        // stay Rejected and the name "Old".
        dialog.Edit()->Commit();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.Name(), QStringLiteral("Old"));
    }
}

TEST(DlgPalette, SwatchColours) {
    // Row 0, column 1 is pure red, 255,0,0, which later checks compare against.
    const CRgbColor red = CDlgPalette::SwatchColour(0, 1);
    EXPECT_EQ(red, CRgbColor::FromRgb(255, 0, 0));
    // Column 1 (S 1.0, L 0.5) runs through seven distinct, fully saturated hues.
    std::set<uint32_t> hues;
    // Every row in this column needs one channel at 255 and one at 0. The set counts distinct
    // Value() results, so 7 means seven different colours and at least seven rows.
    for (int row = 0; row < CDlgPalette::kRows; ++row) {
        const CRgbColor c = CDlgPalette::SwatchColour(row, 1);
        EXPECT_EQ(std::max({c.red, c.green, c.blue}), 255) << "row " << row;
        EXPECT_EQ(std::min({c.red, c.green, c.blue}), 0) << "row " << row;
        hues.insert(c.Value());
    }
    EXPECT_EQ(hues.size(), 7u);
    // Columns 0..2 are light, middle, dark of the same hue; 3..5 less saturated.
    const CRgbColor light = CDlgPalette::SwatchColour(0, 0);
    const CRgbColor dark = CDlgPalette::SwatchColour(0, 2);
    EXPECT_GT(light.green, red.green);
    EXPECT_LT(dark.red, red.red);
    const CRgbColor pale = CDlgPalette::SwatchColour(0, 4);
    EXPECT_GT(pale.green, 0);
    EXPECT_LT(pale.red, 255);
}

TEST(DlgPalette, GridGeometryHoverAndChoice) {
    CDlgPalette dialog;
    ShowActive(dialog);
    const double s = CUiStyle::DisplayScale();
    // Swatch size 25 and gap 12 are scaled by the display scale and truncated. For example, a
    // scale of 1.5 gives 37 and 18.
    const int size = int(25 * s), gap = int(12 * s);
    const QRect first = dialog.SwatchRect(0, 0);
    // Row 6, column 8 is the last swatch of the 7-by-9 grid, so it marks the right edge.
    const QRect last = dialog.SwatchRect(6, 8);
    EXPECT_EQ(first.size(), QSize(size, size));
    // One step in both row and column moves the swatch by size plus gap along each axis.
    EXPECT_EQ(dialog.SwatchRect(1, 1).topLeft(), first.topLeft() + QPoint(size + gap, size + gap));
    // Centred horizontally in the client width.
    EXPECT_LE(std::abs(first.left() - (dialog.width() - 1 - last.right())), 1);

    // Swatches are numbered row*9+column, so row 3, column 5 is 32. A point half a gap right of
    // the first swatch lies in the gap and gives -1.
    EXPECT_EQ(dialog.SwatchAt(dialog.SwatchRect(3, 5).center()), 3 * 9 + 5);
    EXPECT_EQ(dialog.SwatchAt(first.bottomRight() + QPoint(gap / 2, 0)), -1);

    // Hovered follows the mouse, giving 2*9+2 = 20, and the Leave event resets it to -1.
    QTest::mouseMove(&dialog, dialog.SwatchRect(2, 2).center());
    EXPECT_EQ(dialog.Hovered(), 2 * 9 + 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&dialog, &leave);
    EXPECT_EQ(dialog.Hovered(), -1);

    // A click on a swatch accepts the dialog at once and returns that swatch's colour.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.SwatchRect(0, 1).center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Colour(), CRgbColor::FromRgb(255, 0, 0));
}

TEST(DlgPalette, CancelGivesNoColour) {
    CDlgPalette dialog;
    ShowActive(dialog);
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(1, 1)); // outside every swatch
    // The dialog is still visible, so the click outside every swatch neither closed nor accepted
    // it.
    EXPECT_TRUE(dialog.isVisible());
    dialog.CancelButton()->Click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(DlgTrackType, ItemsAndChoice) {
    QStringList names;
    for (int k = 0; k < kSegmentKindCount; ++k)
        names << QString::fromUtf8(KindName(k));
    CDlgTrackType dialog(names);
    ShowActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select New Track Type"));
    ASSERT_EQ(dialog.Commands()->Count(), 7);
    EXPECT_EQ(dialog.Commands()->CommandText(6), QStringLiteral("External Audio"));
    EXPECT_EQ(CDlgTrackType::IconPath(0),
              QStringLiteral("/icons/icons track types/track_type_0.svg"));
    EXPECT_EQ(dialog.Chosen(), -1);
    const int h = dialog.Commands()->ItemHeight();
    // The y coordinate 3*h + h/2 is the middle of the fourth item, so the chosen index is 3.
    QTest::mouseClick(dialog.Commands(), Qt::LeftButton, {}, QPoint(10, 3 * h + h / 2));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Chosen(), 3);
}

// One commit case: a starting length in seconds, six digits typed as hh mm ss, the expected
// seconds and box text, and whether the short-length warning appears.
struct LengthCase {
    int initial;
    const char* keys; // typed into the time box, then Enter
    int seconds;      // the length after the commit
    const char* box;  // the box afterwards
    bool warned;
};

class SessionLengthCommit : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SessionLengthCommit, GivesLengthAndMessage) {
    const LengthCase& c = GetParam();
    RecordingMessageBox box;
    CDlgSessionLength dialog(c.initial);
    ShowActive(dialog);
    dialog.TimeBox()->setFocus();
    SendKeys(dialog.TimeBox(), QString::fromUtf8(c.keys) + QStringLiteral("{Enter}"));
    EXPECT_EQ(dialog.Seconds(), c.seconds);
    EXPECT_EQ(dialog.TimeBox()->Text().toStdString(), c.box);
    if (c.warned) {
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].caption, "Session");
        EXPECT_EQ(box.shown[0].headline, "Sessions should be at least 10 seconds long.");
        EXPECT_EQ(box.shown[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(box.shown[0].buttons, MB_OK);
    } else {
        EXPECT_TRUE(box.shown.empty());
    }
}

// 000005, 000000 and 000009 are raised to 10 seconds with a warning; 000010 is exactly the limit
// and passes without one. 012345 gives 3600+23*60+45 = 5025. 235959 from a start of 5 gives 86399.
INSTANTIATE_TEST_SUITE_P(Limits, SessionLengthCommit,
                         ::testing::Values(LengthCase{1200, "000005", 10, "00:00:10", true},
                                           LengthCase{1200, "000000", 10, "00:00:10", true},
                                           LengthCase{1200, "000009", 10, "00:00:10", true},
                                           LengthCase{1200, "000010", 10, "00:00:10", false},
                                           LengthCase{1200, "012345", 5025, "01:23:45", false},
                                           LengthCase{5, "235959", 86399, "23:59:59", false}));

TEST(DlgSessionLength, OkCancelAndTextsAndHelp) {
    RecordingMessageBox box;
    // Formatting is hh:mm:ss, so 1200 seconds reads 00:20:00.
    EXPECT_EQ(CDlgSessionLength::FormatLength(1200), QStringLiteral("00:20:00"));
    EXPECT_EQ(CDlgSessionLength::FormatLength(86399), QStringLiteral("23:59:59"));
    {
        // Digits typed without Enter count when OK is pressed.
        CDlgSessionLength dialog(1200);
        ShowActive(dialog);
        EXPECT_EQ(dialog.TimeBox()->Text(), QStringLiteral("00:20:00"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Session Length"));
        QSignalSpy help(&dialog, &CDlgSessionLength::HelpRequested);
        dialog.HelpButton()->Click();
        ASSERT_EQ(help.size(), 1);
        EXPECT_EQ(help[0][0].toString(), QStringLiteral("SessionLength"));
        // Help only emits its topic and leaves the dialog open.
        EXPECT_TRUE(dialog.isVisible());
        dialog.TimeBox()->setFocus();
        // Typing "0130" from 00:20:00 gives 5400 seconds, that is 01:30:00, as the check after OK
        // shows.
        SendKeys(dialog.TimeBox(), QStringLiteral("0130"));
        dialog.OkButton()->Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Seconds(), 5400);
    }
    {
        // Cancel after typing a too short length: no message, the length stays.
        CDlgSessionLength dialog(1200);
        ShowActive(dialog);
        dialog.TimeBox()->setFocus();
        SendKeys(dialog.TimeBox(), QStringLiteral("000003"));
        dialog.CancelButton()->Click();
        // The commit after Cancel would otherwise raise 3 seconds to 10 and warn. The check at the
        // end of the test confirms that no message appeared.
        dialog.TimeBox()->Commit();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.Seconds(), 1200);
    }
    {
        // A length the box cannot show is kept when the box was not touched.
        CDlgSessionLength dialog(90000);
        ShowActive(dialog);
        dialog.OkButton()->Click();
        EXPECT_EQ(dialog.Seconds(), 90000);
    }
    EXPECT_TRUE(box.shown.empty());
}

TEST(DlgNotes, EveryCloseWritesTheTextBack) {
    std::string notes = "First line\nsecond";
    {
        // The dialog writes back into notes, so each block checks the string after the dialog is
        // destroyed.
        CDlgNotes dialog(notes);
        ShowActive(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Session Notes"));
        EXPECT_EQ(dialog.Edit()->toPlainText(), QStringLiteral("First line\nsecond"));
        dialog.Edit()->setPlainText(QStringLiteral("Edited \u00e9"));
        dialog.CloseButton()->Click();
    }
    // The é survives the round trip from QString back into the UTF-8 std::string.
    EXPECT_EQ(notes, "Edited \u00e9");
    {
        CDlgNotes dialog(notes);
        ShowActive(dialog);
        dialog.Edit()->setPlainText(QStringLiteral("By Escape"));
        // Escape also closes the dialog, and it writes the text back just as Close does.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(notes, "By Escape");
}

TEST(DlgVoiceTexts, CopyTextPutsTheWholeTranscriptOnTheClipboard) {
    const QString text = QStringLiteral("Session transcript\nLength 00:20:00\n\nVoice 1\nRelax.");
    CDlgVoiceTexts dialog(text);
    ShowActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Session Transcript"));
    EXPECT_TRUE(dialog.Edit()->isReadOnly());
    // The caret starts at position 0, and copying neither leaves a selection nor moves the caret.
    EXPECT_EQ(dialog.Edit()->textCursor().position(), 0);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    dialog.CopyButton()->Click();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_FALSE(dialog.Edit()->textCursor().hasSelection());
    EXPECT_EQ(dialog.Edit()->textCursor().position(), 0);

    // Taking the focus again puts the caret back at the start.
    QTextCursor cursor = dialog.Edit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    dialog.Edit()->setTextCursor(cursor);
    // Moving the focus away and back must reset the caret from the end to 0.
    dialog.CopyButton()->setFocus();
    dialog.Edit()->setFocus();
    EXPECT_EQ(dialog.Edit()->textCursor().position(), 0);
}

} // namespace
