// The message box: which buttons a flag set creates and what each returns, the button row's
// geometry, the shorter box without an advice text, and the studio's IMessageBox end to end
// (answered by MessageDialogAnswerer).

#include "KitTestSupport.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiDialogMessage.h"
#include "ui/kit/UiMessageBox.h"
#include "ui/kit/UiStyle.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStringList>

namespace {

QStringList ButtonTexts(const CUiDialogMessage& box) {
    QStringList texts;
    for (const CUiControlButtonText* button : box.Buttons())
        texts << button->Text();
    return texts;
}

// Restores the display scale a test changed.
struct ScaleGuard {
    // The old scale is read before the new one is set, so the destructor puts it back even when an
    // assertion ends the test early.
    explicit ScaleGuard(double scale) : old(CUiStyle::DisplayScale()) {
        CUiStyle::SetDisplayScale(scale);
    }
    ~ScaleGuard() { CUiStyle::SetDisplayScale(old); }
    double old;
};

TEST(MessageBox, FlagsCreateButtonsInOrder) {
    struct Row {
        int flags;
        QStringList texts;
    };
    // The expected order is fixed whatever order the flags are combined in: MB_No | MB_OK gives No
    // then OK; 31 expects all five buttons and 0 expects none.
    for (const Row& r :
         {Row{MB_OK, {"OK"}}, Row{MB_Yes | MB_No | MB_Cancel, {"Yes", "No", "Cancel"}},
          Row{MB_No | MB_OK, {"No", "OK"}}, Row{31, {"Yes", "No", "OK", "Cancel", "Show"}},
          Row{0, {}}}) {
        // Each row builds its own box; only the button texts are compared.
        CUiDialogMessage box("Caption", "Headline", "Text", 1, r.flags);
        EXPECT_EQ(ButtonTexts(box), r.texts) << r.flags;
    }
}

TEST(MessageBox, YesNoCancelReturnsTheClickedFlag) {
    for (int flag : {MB_Yes, MB_No, MB_Cancel}) {
        // A fresh box per flag, since a click closes it; flag set 11 gives the three buttons
        // looked up below.
        CUiDialogMessage box("Tracks", "Set the colour?", "", 0, 11);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        CUiControlButtonText* button = box.Button(flag);
        ASSERT_NE(button, nullptr);
        // A real mouse click must set Pressed() and the dialog result, and hide the box.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(box.Pressed(), flag);
        EXPECT_EQ(box.result(), flag);
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(MessageBox, EscapeAnswersCancelOrTheOnlyButtonButNotAQuestionWithoutCancel) {
    struct Row {
        int flags;
        int answer;
    };
    // Escape answers OK when it is the only button and Cancel when present; with Yes and No only
    // it answers 0 and the box stays open.
    for (const Row& r :
         {Row{MB_OK, MB_OK}, Row{MB_Yes | MB_Cancel, MB_Cancel}, Row{MB_Yes | MB_No, 0}}) {
        CUiDialogMessage box("Export", "Question", "", 0, r.flags);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_EQ(box.Pressed(), r.answer) << r.flags;
        EXPECT_EQ(box.isVisible(), r.answer == 0) << r.flags;
    }
}

TEST(MessageBox, ButtonRowGeometryFollowsTheDisplayScale) {
    for (double s : {1.0, 1.5}) {
        ScaleGuard scale(s);
        CUiDialogMessage box("Sound Editor", "Do you want to save the sound file?", "", 0, 11);
        // The nominal 70x24 button and 14 gap are scaled and truncated: at 1.5 that is 105x36 with
        // a gap of 21, a group width of 3*105 + 2*21 = 357.
        const int w = int(70 * s), h = int(24 * s), gap = int(14 * s);
        const auto& buttons = box.Buttons();
        ASSERT_EQ(buttons.size(), 3u);
        const int groupWidth = 3 * w + 2 * gap;
        // The row is centred: its left edge is half the spare width, by integer division.
        EXPECT_EQ(buttons[0]->x(), (box.width() - groupWidth) / 2) << s;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const QRect g = buttons[i]->geometry();
            EXPECT_EQ(g.width(), w) << s;
            EXPECT_EQ(g.height(), h) << s;
            EXPECT_EQ(g.x(), buttons[0]->x() + int(i) * (w + gap)) << s;
            // Every button's bottom edge sits 14 scaled pixels above the box's bottom.
            EXPECT_EQ(box.height() - (g.y() + g.height()), int(14 * s)) << s;
        }
    }
}

TEST(MessageBox, WithoutTextTheBoxIsEightyPercentHighAroundTheSameCentre) {
    QWidget owner;
    // Both boxes share one shown owner, so their sizes and centres can be compared.
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    CUiDialogMessage withText("Segments", "Please select a segment.", "Advice.", 2, MB_OK, &owner);
    CUiDialogMessage withoutText("Segments", "Please select a segment.", "", 2, MB_OK, &owner);
    withText.show();
    withoutText.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&withoutText));
    // The shorter height is truncated: a 300-pixel box with text gives 240 without.
    EXPECT_EQ(withoutText.height(), int(withText.height() * 0.8));
    EXPECT_EQ(withoutText.width(), withText.width());
    EXPECT_NEAR(withoutText.geometry().center().y(), withText.geometry().center().y(), 1);
    // The buttons keep their distance from the bottom edge in the shorter box.
    EXPECT_EQ(withoutText.height() - withoutText.Buttons()[0]->geometry().bottom() - 1,
              CUiStyle::Scaled(14));
}

// A long text (or a long path, which has no blanks to wrap at) makes the box higher instead of
// being cut off; a short one keeps the nominal size.
TEST(MessageBox, TheWholeTextIsShown) {
    // The 200 'y' characters form a run with no blanks, so the path cannot be wrapped at spaces.
    const QString path = QStringLiteral("/home/someone/Documents/VARNU Studio/") +
                         QString(40, QLatin1Char('x')) + QStringLiteral("/") +
                         QString(200, QLatin1Char('y')) + QStringLiteral(".wav");
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("Line %1 of a long explanation.").arg(i);
    CUiDialogMessage nominal("Export", "Failed.", "Short advice.", 2, MB_OK);
    CUiDialogMessage longText("Export", "Failed.", lines.join('\n'), 2, MB_OK);
    CUiDialogMessage longPath("Export", "Failed to open:\n\n" + path, "", 2, MB_OK);
    // A short text keeps the scaled nominal height.
    EXPECT_EQ(nominal.height(), CUiStyle::Scaled(CUiDialogMessage::kNominalHeight));
    EXPECT_GT(longText.height(), nominal.height());
    const int lineHeight = QFontMetrics(CUiStyle::MessageTextFont()).lineSpacing();
    // Thirty lines need at least thirty line spacings of the message font, so the box grew to hold
    // them all.
    EXPECT_GE(longText.height(), 30 * lineHeight);
    // The path box has no advice text, so it is compared with the 80 % height of a box without
    // text.
    EXPECT_GT(longPath.height(), int(nominal.height() * 0.8));
    EXPECT_EQ(longText.width(), nominal.width());
    // The buttons stay at the bottom of the taller box.
    EXPECT_EQ(longText.height() - longText.Buttons()[0]->geometry().bottom() - 1,
              CUiStyle::Scaled(14));
}

TEST(MessageBox, IconIndexSelectsTheMessageIconFile) {
    EXPECT_EQ(CUiDialogMessage::IconPath(0), "/icons/icons_message/uim_question.svg");
    EXPECT_EQ(CUiDialogMessage::IconPath(1), "/icons/icons_message/uim_information.svg");
    EXPECT_EQ(CUiDialogMessage::IconPath(2), "/icons/icons_message/uim_Exclamation.svg");
    EXPECT_EQ(CUiDialogMessage::IconPath(3), "/icons/icons_message/uim_Stop.svg");
    EXPECT_TRUE(CUiDialogMessage::IconPath(4).isEmpty());
    EXPECT_TRUE(CUiDialogMessage::IconPath(-1).isEmpty());
}

TEST(MessageBox, HeadlineIsOrangeAndIconIsDrawnOnlyForKnownIndexes) {
    // Counts pixels that are orange: red above 240, green from 131 to 169, blue under 30.
    auto countOrange = [](const QImage& image, const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 240 && c.green() > 130 && c.green() < 170 && c.blue() < 30;
            }
        return n;
    };
    CUiDialogMessage stop("Program Startup", "Failed", "", 3, MB_OK);
    // Index 9 has no icon file, so nothing is drawn in the icon area.
    CUiDialogMessage none("Program Startup", "Failed", "", 9, MB_OK);
    const QImage withIcon = stop.grab().toImage();
    const QImage withoutIcon = none.grab().toImage();
    // The icon area is 48x48 at (22, 22), both scaled.
    const QRect iconArea(CUiStyle::Scaled(22), CUiStyle::Scaled(22), CUiStyle::Scaled(48),
                         CUiStyle::Scaled(48));
    EXPECT_NE(withIcon.copy(iconArea), withoutIcon.copy(iconArea));
    // Without an icon the headline moves left into that area; with one it lies to its right.
    const QRect rightOfIcon(iconArea.right() + 1, 0, withIcon.width() - iconArea.right() - 1,
                            withIcon.height() / 2);
    EXPECT_GT(countOrange(withIcon, rightOfIcon), 20);
    EXPECT_GT(countOrange(withoutIcon, iconArea), 20);
}

TEST(MessageBox, StudioMessageBoxShowsTheDialogAndReturnsTheAnswer) {
    CUiMessageBox studio;
    SetMessageBox(&studio);
    MessageDialogAnswerer answerer;
    // One scripted answer; the second box finds the script empty and gets its first button, OK.
    answerer.answers = {MB_No};
    EXPECT_EQ(ShowMessage("Tracks",
                          "Do you want to set the new color to all segments of the "
                          "current track?",
                          "", MessageIcon::Question, MB_Yes | MB_No | MB_Cancel),
              MB_No);
    EXPECT_EQ(ShowMessage("Segments", "Please select a segment.", "", MessageIcon::Exclamation),
              MB_OK);
    // The studio box is unset before the asserts, so the global never points at this local after
    // the test.
    SetMessageBox(nullptr);
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[0].caption, "Tracks");
    // Question is recorded as icon 0 and Yes | No | Cancel as 11.
    EXPECT_EQ(answerer.shown[0].icon, 0);
    EXPECT_EQ(answerer.shown[0].buttons, 11);
    EXPECT_EQ(answerer.shown[1].headline, "Please select a segment.");
    EXPECT_EQ(answerer.shown[1].icon, 2);
    EXPECT_EQ(answerer.shown[1].buttons, MB_OK);
}

} // namespace
