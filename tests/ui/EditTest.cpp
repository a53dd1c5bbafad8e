// The kit edit's keyboard behaviour in its three modes: each row types a key sequence into a
// focused edit that was set to a starting text, and checks the text and caret that result.

#include "KitTestSupport.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlTime.h"
#include "ui/kit/UiDialog.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Mode = CUiControlEdit::Mode;

// A shown window holding an edit and a second edit to move the focus to.
struct EditHost {
    // Both edits are children of `window`, so they live and die with the host. `other` exists only
    // so tests have somewhere to move the focus. The window is made active and waited on until
    // exposed, so key and mouse events from QTest reach a shown widget that can hold the focus.
    EditHost() {
        window.resize(300, 100);
        edit = new CUiControlEdit(&window);
        edit->setGeometry(10, 10, 200, 26);
        other = new CUiControlEdit(&window);
        other->setGeometry(10, 50, 200, 26);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void Focus() {
        // The EXPECT reports a failed focus right here, because every key row relies on the typed
        // keys reaching this edit.
        edit->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(edit->hasFocus());
    }
    QWidget window;
    CUiControlEdit* edit = nullptr;
    CUiControlEdit* other = nullptr;
};

// One keyboard row: the mode and starting text the edit gets, the keys typed (names in braces such
// as {End} or {Escape} stand for single keys, as the rows use them), and the text and caret index
// expected afterwards.
struct KeyCase {
    Mode mode;
    const char* start;
    const char* keys;
    const char* text;
    int caret;
};

class EditKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EditKeys, TypingGivesText) {
    const KeyCase& c = GetParam();
    EditHost host;
    // Mode and text are set before the focus, so the first typed key meets the edit in its
    // replacing state. The "hello" + "x" row giving "x" depends on that order.
    host.edit->SetMode(c.mode);
    host.edit->SetText(QString::fromUtf8(c.start));
    host.Focus();
    SendKeys(host.edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(host.edit->Text().toStdString(), c.text) << "keys " << c.keys;
    EXPECT_EQ(host.edit->Caret(), c.caret) << "keys " << c.keys;
}

// Worked rows. In Decimal "" + "1.2.3", '1' replaces the empty text, the first '.' is kept, the
// second is refused and '3' is appended, giving "1.23" with the caret at 4. In Decimal "8" +
// "x-1", 'x' and '-' are refused and do not use up the replace, so '1' replaces "8". In Integer
// "42" + "a7", the refused 'a' leaves the caret at 0 and the replace state in place, so '7' gives
// "7". Escape restores the starting text and sets the caret back to 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, EditKeys,
    ::testing::Values(
        // decimal: one point only, also after the replacing first key
        KeyCase{Mode::Decimal, "", "1.2.3", "1.23", 4},
        KeyCase{Mode::Decimal, "3.5", "{End}.7", "3.57", 4},
        KeyCase{Mode::Decimal, "3.5", ".25", ".25", 3}, KeyCase{Mode::Decimal, "8", "x-1", "1", 1},
        // integer: digits only; a refused key changes nothing and keeps the replace state
        KeyCase{Mode::Integer, "42", "a", "42", 0}, KeyCase{Mode::Integer, "42", "a7", "7", 1},
        KeyCase{Mode::Integer, "42", "{End}.-5", "425", 3},
        // text: the first key replaces, later keys insert at the caret
        KeyCase{Mode::Text, "hello", "x", "x", 1},
        KeyCase{Mode::Text, "hello", "{End}!", "hello!", 6},
        KeyCase{Mode::Text, "hello", "{Home}{Delete}J", "Jello", 1},
        KeyCase{Mode::Text, "hello", "{End}{Backspace}{Backspace}p", "help", 4},
        KeyCase{Mode::Text, "abc", "{Right}{Right}X{Left}{Left}{Left}Y", "YabXc", 1},
        KeyCase{Mode::Text, "abc", "{End}{Up}{Down}d", "abcd", 4},
        KeyCase{Mode::Text, "ab", "{Left}{Left}Z", "Zab", 1},
        KeyCase{Mode::Text, "ab", "{Backspace}", "ab", 0},
        KeyCase{Mode::Text, "ab", "{End}{Right}{Delete}", "ab", 2},
        KeyCase{Mode::Text, "abc", "xyz{Escape}", "abc", 0},
        KeyCase{Mode::Text, "abc", "{End}{Backspace}{Escape}", "abc", 0}));

// SetText moves the caret to 0 even after {End} had put it at the end. The latest SetText is what
// Escape goes back to: typing "!!" and then Escape gives "second", not "first".
TEST(Edit, SettingTextPutsCaretAtStartAndIsRememberedForEscape) {
    EditHost host;
    host.edit->SetText(QStringLiteral("first"));
    host.Focus();
    SendKeys(host.edit, QStringLiteral("{End}"));
    host.edit->SetText(QStringLiteral("second"));
    EXPECT_EQ(host.edit->Caret(), 0);
    SendKeys(host.edit, QStringLiteral("{End}!!{Escape}"));
    EXPECT_EQ(host.edit->Text(), QStringLiteral("second"));
}

// The first typed '0' replaces "1". Enter emits Committed once, carrying the raw typed text
// "007.50" and the edit itself. The edit then shows the Normalised form "7.5", with the leading
// zeros and the trailing fractional zero removed.
TEST(Edit, EnterSendsTypedTextThenKeepsItNormalised) {
    EditHost host;
    host.edit->SetMode(Mode::Decimal);
    host.edit->SetText(QStringLiteral("1"));
    host.Focus();
    // QSignalSpy stores each emission as a list of its arguments, so committed[0][1] is the second
    // argument of the first emission.
    QSignalSpy committed(host.edit, &CUiControlEdit::Committed);
    SendKeys(host.edit, QStringLiteral("007.50{Enter}"));
    ASSERT_EQ(committed.size(), 1);
    EXPECT_EQ(committed[0][0].toString(), QStringLiteral("007.50"));
    EXPECT_EQ(committed[0][1].value<CUiControlEdit*>(), host.edit);
    EXPECT_EQ(host.edit->Text(), QStringLiteral("7.5"));
    // The committed text is the new one Escape goes back to.
    SendKeys(host.edit, QStringLiteral("{End}9{Escape}"));
    EXPECT_EQ(host.edit->Text(), QStringLiteral("7.5"));
}

// The receiver calls SetText from inside Committed. That "10" is what remains, not the normalised
// "55" the edit would otherwise store. At the next commit, "7" is under the limit and stays as
// typed.
TEST(Edit, TextSetByTheReceiverWinsOverTheReStore) {
    EditHost host;
    host.edit->SetMode(Mode::Integer);
    host.edit->SetText(QStringLiteral("20"));
    QObject::connect(host.edit, &CUiControlEdit::Committed,
                     [](const QString& text, CUiControlEdit* edit) {
                         if (text.toInt() > 10)
                             edit->SetText(QStringLiteral("10")); // clamp like a property row
                     });
    host.Focus();
    SendKeys(host.edit, QStringLiteral("55{Enter}"));
    EXPECT_EQ(host.edit->Text(), QStringLiteral("10"));
    // From "10", two backspaces empty the text and '7' is then typed into it.
    SendKeys(host.edit, QStringLiteral("{End}{Backspace}{Backspace}7{Enter}"));
    EXPECT_EQ(host.edit->Text(), QStringLiteral("7"));
}

// The receiver moves the focus away while it handles Committed. A count of 1 after Enter shows
// that this focus loss, raised inside the commit, does not emit a second Committed.
TEST(Edit, LosingFocusCommitsOnceEvenWhenTheReceiverMovesTheFocus) {
    EditHost host;
    host.edit->SetText(QStringLiteral("name"));
    int commits = 0;
    QObject::connect(host.edit, &CUiControlEdit::Committed, [&](const QString&, CUiControlEdit*) {
        ++commits;
        host.other->setFocus(); // a dialog that closes on commit moves the focus away
    });
    host.Focus();
    SendKeys(host.edit, QStringLiteral("new{Enter}"));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(host.edit->Text(), QStringLiteral("new"));

    host.Focus();
    // With no key typed since the last commit, losing the focus still emits Committed, which
    // brings the count to 2.
    host.other->setFocus();
    EXPECT_EQ(commits, 2);
}

// Normalised only rewrites numbers. An empty or all-zero integer becomes "0". A decimal loses
// leading zeros, trailing fractional zeros and a bare point, and ".5" gains a leading "0". Zeros
// in the integer part stay, as "100" shows. Text is returned unchanged, spaces included.
TEST(Edit, NormalisedNumbers) {
    struct Row {
        Mode mode;
        const char* in;
        const char* out;
    };
    for (const Row& r : {Row{Mode::Integer, "", "0"}, Row{Mode::Integer, "0012", "12"},
                         Row{Mode::Integer, "000", "0"}, Row{Mode::Decimal, "1.", "1"},
                         Row{Mode::Decimal, ".5", "0.5"}, Row{Mode::Decimal, "10.500", "10.5"},
                         Row{Mode::Decimal, "100", "100"}, Row{Mode::Decimal, "0.0", "0"},
                         Row{Mode::Text, " 0a ", " 0a "}})
        EXPECT_EQ(CUiControlEdit::Normalised(QString::fromUtf8(r.in), r.mode).toStdString(), r.out)
            << r.in;
}

// A click 8 px from the right edge puts the caret after the last of the six characters, and a
// click at x = 2 puts it before the first. A double-click places the caret just as a single click
// does, with no word selection. Once a click has placed the caret, typing inserts instead of
// replacing.
TEST(Edit, ClickIntoFocusedEditPlacesCaretAndDoubleClickActsTheSame) {
    EditHost host;
    host.edit->SetText(QStringLiteral("abcdef"));
    host.Focus();
    const QPoint farRight(host.edit->width() - 8, host.edit->height() / 2);
    QTest::mouseClick(host.edit, Qt::LeftButton, {}, farRight);
    EXPECT_EQ(host.edit->Caret(), 6);
    QTest::mouseClick(host.edit, Qt::LeftButton, {}, QPoint(2, host.edit->height() / 2));
    EXPECT_EQ(host.edit->Caret(), 0);
    QTest::mouseDClick(host.edit, Qt::LeftButton, {}, farRight);
    EXPECT_EQ(host.edit->Caret(), 6);
    SendKeys(host.edit, QStringLiteral("g")); // no longer replacing after a placed caret
    EXPECT_EQ(host.edit->Text(), QStringLiteral("abcdefg"));
}

} // namespace

// This runs for a plain edit and for a time control, each inside a CUiDialog that owns it as
// parent. The first Escape only takes back the typed "1". The second Escape has nothing to undo,
// reaches the dialog, and closes it as rejected.
TEST(Edit, EscapeRestoresAChangeAndOtherwiseClosesTheDialog) {
    for (const bool timeField : {false, true}) {
        SCOPED_TRACE(timeField ? "time edit" : "edit");
        CUiDialog dialog;
        // Both branches are cast to QWidget* so the conditional expression has one type.
        QWidget* field = timeField ? static_cast<QWidget*>(new CUiControlTime(&dialog))
                                   : static_cast<QWidget*>(new CUiControlEdit(&dialog));
        field->setGeometry(10, 10, 120, 24);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        field->setFocus();
        SendKeys(field, QStringLiteral("1{Escape}"));
        EXPECT_TRUE(dialog.isVisible()); // the typed change was taken back, nothing else
        SendKeys(field, QStringLiteral("{Escape}"));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}
