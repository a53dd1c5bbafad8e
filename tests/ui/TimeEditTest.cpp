// The time edit: typed digits overwrite the digit at the caret and are refused when the time
// would be invalid; each row starts from a set time and types a key sequence.

#include "KitTestSupport.h"
#include "ui/kit/UiControlTime.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row: the starting hours, minutes and seconds, the keys typed, then the expected text and
// caret index, where the caret counts characters of hh:mm:ss including the colons.
struct TimeCase {
    int h, m, s;
    const char* keys;
    const char* text;
    int caret;
};

class TimeKeys : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeKeys, TypingGivesTime) {
    const TimeCase& c = GetParam();
    CUiControlTime edit;
    edit.resize(120, 26);
    edit.SetTime(c.h, c.m, c.s);
    SendKeys(&edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(edit.Text().toStdString(), c.text) << "keys " << c.keys;
    EXPECT_EQ(edit.Caret(), c.caret) << "keys " << c.keys;
}

// The caret skips colons. From 0, two {Right} presses reach 3 and four reach 6; from 8, three
// {Left} presses reach 4. "246" keeps 20:00:00 with the caret at 1, because 24 and 26 hours are
// both refused. In the last row, 9 at the caret would give 91 hours and is refused twice. Then 09
// hours and 09 minutes are accepted, and {Escape} brings back 01:02:03 while the caret stays at 6.
INSTANTIATE_TEST_SUITE_P(
    Digits, TimeKeys,
    ::testing::Values(TimeCase{12, 0, 0, "7", "12:00:00", 0}, // 72 hours
                      TimeCase{12, 0, 0, "2", "22:00:00", 1},
                      TimeCase{12, 0, 0, "{Right}5", "15:00:00", 3},
                      TimeCase{0, 0, 0, "235959", "23:59:59", 8},
                      TimeCase{0, 0, 0, "246", "20:00:00", 1},
                      TimeCase{0, 0, 0, "{Right}{Right}6", "00:00:00", 3},
                      TimeCase{0, 0, 0, "{Right}{Right}{Right}{Right}6", "00:00:00", 6},
                      TimeCase{0, 0, 0, "{End}9", "00:00:00", 8},
                      TimeCase{0, 0, 0, "{End}{Left}9", "00:00:09", 8},
                      TimeCase{0, 0, 0, "{End}{Left}{Left}{Left}", "00:00:00", 4},
                      TimeCase{0, 0, 0, "1{Home}2", "20:00:00", 1},
                      TimeCase{0, 0, 0, "{Left}a:{Backspace}{Delete}", "00:00:00", 0},
                      TimeCase{1, 2, 3, "99{Right}9{Right}9{Escape}", "01:02:03", 6}));

// Out-of-range values clamp rather than wrap: 86400 seconds becomes 86399 and -5 becomes 0.
// SetTime clamps each field on its own, so 25 h 61 min 7 s reads back as 23, 59 and 7.
TEST(TimeEdit, ValueIsClampedAndReadBack) {
    CUiControlTime edit;
    edit.SetSeconds(1200);
    EXPECT_EQ(edit.Text(), QStringLiteral("00:20:00"));
    edit.SetSeconds(86400);
    EXPECT_EQ(edit.Text(), QStringLiteral("23:59:59"));
    EXPECT_EQ(edit.TotalSeconds(), 86399);
    edit.SetSeconds(-5);
    EXPECT_EQ(edit.Text(), QStringLiteral("00:00:00"));
    edit.SetTime(25, 61, 7);
    EXPECT_EQ(edit.Hours(), 23);
    EXPECT_EQ(edit.Minutes(), 59);
    EXPECT_EQ(edit.Seconds(), 7);
}

// The window is shown and made active so that setFocus takes effect. Typing 0130 over 00:00:00
// gives 01:30:00, which is 5400 seconds. Moving focus to the second edit commits again even though
// the value is unchanged.
TEST(TimeEdit, EnterAndFocusLossCommit) {
    QWidget window;
    auto* edit = new CUiControlTime(&window);
    auto* other = new CUiControlTime(&window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QSignalSpy committed(edit, &CUiControlTime::Committed);
    SendKeys(edit, QStringLiteral("0130{Enter}"));
    ASSERT_EQ(committed.size(), 1);
    EXPECT_EQ(committed[0][0].toString(), QStringLiteral("01:30:00"));
    EXPECT_EQ(edit->TotalSeconds(), 5400);
    other->setFocus();
    EXPECT_EQ(committed.size(), 2);
}

} // namespace
