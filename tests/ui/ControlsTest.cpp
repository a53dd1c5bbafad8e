// Kit controls: clicks and keys send the right notifications, and the states a user must see
// (checked, disabled, progress) change what is drawn (compared through grab()).

#include "KitTestSupport.h"
#include "ui/kit/ScrollModel.h"
#include "ui/kit/UiCommands.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlCheckbox.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlList.h"
#include "ui/kit/UiControlProgress.h"
#include "ui/kit/UiControlSlider.h"
#include "ui/kit/UiControlTabs.h"
#include "ui/kit/UiMenuPopup.h"
#include "ui/kit/UiStyle.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Renders the widget off screen, so two states can be compared pixel by pixel without showing a
// window.
QImage Grab(QWidget& widget) {
    return widget.grab().toImage();
}

// Accepts only a strong orange: red above 240, green between 130 and 170, blue below 30.
bool IsOrange(const QColor& c) {
    return c.red() > 240 && c.green() > 130 && c.green() < 170 && c.blue() < 30;
}

TEST(Buttons, ClickSendsCommandWithIdUnlessDisabledOrReleasedOutside) {
    // The last constructor argument is the id that each click sends with Command.
    CUiControlButtonText button(QStringLiteral("OK"), nullptr, 20034);
    button.resize(70, 24);
    QSignalSpy command(&button, &CUiControl::Command);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(command.size(), 1);
    EXPECT_EQ(command[0][0].toInt(), 20034);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button.IsPressed());
    // The press lands inside the 70-pixel button and the release at x 200 lands outside it. That
    // ends the press without a command, so the count stays at 1.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(command.size(), 1);

    // A disabled button ignores the click entirely.
    button.Enable(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(command.size(), 1);
}

TEST(Buttons, CheckedAndDisabledIconButtonsLookDifferent) {
    CUiControlButtonIcon button;
    button.SetIcon(QStringLiteral("/icons/gen_play.svg"), QStringLiteral(" Play "));
    button.resize(60, 59);
    // The unchecked image is the reference. Unchecking again must reproduce it exactly, while the
    // checked and disabled states must differ from it.
    const QImage normal = Grab(button);
    button.SetCheckable(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.IsChecked());
    const QImage checked = Grab(button);
    EXPECT_NE(normal, checked);
    button.SetChecked(false);
    EXPECT_EQ(Grab(button), normal);
    button.Enable(false);
    EXPECT_NE(Grab(button), normal);
}

TEST(Buttons, IconButtonDrawsItsIconAndNothingForAMissingFile) {
    CUiControlButtonIcon withIcon;
    withIcon.SetIcon(QStringLiteral("/icons/gen_stop.svg"));
    withIcon.resize(36, 36);
    CUiControlButtonIcon missing;
    missing.SetIcon(QStringLiteral("/icons/no_such_icon.svg"));
    missing.resize(36, 36);
    CUiControlButtonIcon none;
    none.resize(36, 36);
    EXPECT_NE(Grab(withIcon), Grab(none));
    // A missing icon file draws the same pixels as a button with no icon set.
    EXPECT_EQ(Grab(missing), Grab(none));
}

TEST(Checkbox, ClickTogglesNotifiesAndRedraws) {
    CUiControlCheckbox box(QStringLiteral("Normalize"), nullptr, 1201);
    box.resize(150, 24);
    const QImage off = Grab(box);
    QSignalSpy command(&box, &CUiControl::Command);
    QSignalSpy toggled(&box, &CUiControlCheckbox::Toggled);
    // The point (8, 12) lies at the left of the box, where the check mark is drawn.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_TRUE(box.IsChecked());
    ASSERT_EQ(command.size(), 1);
    EXPECT_EQ(command[0][0].toInt(), 1201);
    EXPECT_EQ(toggled[0][0].toBool(), true);
    EXPECT_NE(Grab(box), off);
    // SetChecked only redraws; the image returns to the unchecked one without a new Command.
    box.SetChecked(false); // setting does not notify
    EXPECT_EQ(command.size(), 1);
    EXPECT_EQ(Grab(box), off);
}

TEST(List, KeysMoveTheSelectionWithinTheListAndNotify) {
    CUiControlList list;
    list.SetRowHeight(20);
    list.resize(200, 100);
    for (int i = 0; i < 20; ++i)
        list.AddItem(QStringLiteral("Item %1").arg(i));
    // A height of 100 with 20-pixel rows gives 5 whole rows, which sets the page step used below.
    ASSERT_EQ(list.VisibleRows(), 5);
    list.SetSelected(0);
    QSignalSpy selected(&list, &CUiControlList::SelectionChanged);
    struct Step {
        const char* keys;
        int selection;
    };
    // PageDown and PageUp move by the 5 visible rows, so 1 becomes 6 and 19 becomes 14. Down at
    // the last row, Up and PageUp at row 0, and Enter leave the selection unchanged.
    for (const Step& s : {Step{"{Down}", 1}, Step{"{PageDown}", 6}, Step{"{End}", 19},
                          Step{"{Down}", 19}, Step{"{PageUp}", 14}, Step{"{Home}", 0},
                          Step{"{Up}", 0}, Step{"{PageUp}", 0}, Step{"{Enter}", 0}}) {
        const int before = int(selected.size());
        SendKeys(&list, QString::fromUtf8(s.keys));
        EXPECT_EQ(list.Selected(), s.selection) << s.keys;
        // Every key sends one SelectionChanged, even when the selection stays where it was.
        ASSERT_EQ(selected.size(), before + 1) << s.keys;
        EXPECT_EQ(selected.last()[0].toInt(), s.selection) << s.keys;
        // The selected row is always scrolled into view.
        EXPECT_GE(list.Selected(), list.FirstVisible());
        EXPECT_LT(list.Selected(), list.FirstVisible() + list.VisibleRows());
    }
}

TEST(List, ClickSelectsRowDoubleClickReportsAndVisibleRowsAreBounded) {
    CUiControlList list;
    list.SetRowHeight(20);
    list.resize(200, 100);
    for (const char* text : {"Voice", "Music", "Nature"})
        list.AddItem(QString::fromUtf8(text));
    EXPECT_EQ(list.VisibleRows(), 3);
    QSignalSpy selected(&list, &CUiControlList::SelectionChanged);
    QSignalSpy doubled(&list, &CUiControlList::DoubleClicked);
    // The row is y / row height, so y 45 selects row 2.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(50, 45));
    EXPECT_EQ(list.Selected(), 2);
    ASSERT_EQ(selected.size(), 1);
    // y 90 is row 4, and the list has only 3 items, so neither the selection nor the notification
    // count changes.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(50, 90)); // below the last row
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_EQ(selected.size(), 1);
    // The double click at y 5 both selects row 0 and reports once.
    QTest::mouseDClick(&list, Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_EQ(doubled.size(), 1);
}

TEST(ScrollModelTest, PageClampingPressAndDrag) {
    ScrollModel bar;
    // The track is 100 pixels tall, so a page of 0.5 gives a 50-pixel thumb.
    bar.SetUp(true, QRect(0, 0, 10, 100), 20, 10); // 10 of 20 units visible
    EXPECT_DOUBLE_EQ(bar.Page(), 0.5);
    EXPECT_TRUE(bar.HasThumb());
    // Position is clamped to [0, 1 - page], so 0.9 becomes 0.5 and -1 becomes 0.
    bar.SetPosition(0.9);
    EXPECT_DOUBLE_EQ(bar.Position(), 0.5);
    bar.SetPosition(-1);
    EXPECT_DOUBLE_EQ(bar.Position(), 0.0);
    // With position 0 the thumb spans y 0 to 50; y 80 lies below it, so the position moves down by
    // one page to 0.5.
    EXPECT_TRUE(bar.Press(QPoint(5, 80))); // below the thumb: one page down
    EXPECT_DOUBLE_EQ(bar.Position(), 0.5);
    EXPECT_FALSE(bar.IsDragging());
    // The thumb now spans y 50 to 100. The press at y 60 grabs it 10 pixels below its top.
    EXPECT_TRUE(bar.Press(QPoint(5, 60))); // on the thumb: drag by the grab point
    EXPECT_TRUE(bar.IsDragging());
    EXPECT_TRUE(bar.Drag(QPoint(5, 30)));
    // Dragging to y 30 puts the thumb top at 30 - 10 = 20, and 20 / 100 = 0.2.
    EXPECT_DOUBLE_EQ(bar.Position(), 0.2);
    bar.Release();
    // x 50 is outside the 10-pixel-wide track, so the press is refused.
    EXPECT_FALSE(bar.Press(QPoint(50, 50)));

    // With 5 units of content and 10 visible, the page is clamped to 1, the thumb goes away and
    // the position returns to 0.
    bar.SetUp(true, QRect(0, 0, 10, 100), 5, 10); // everything visible
    EXPECT_DOUBLE_EQ(bar.Page(), 1.0);
    EXPECT_FALSE(bar.HasThumb());
    EXPECT_DOUBLE_EQ(bar.Position(), 0.0);
}

TEST(Tabs, ClickSelectsAndSendsIndex) {
    CUiControlTabs tabs;
    tabs.resize(400, 30);
    tabs.AddTab(QStringLiteral("Audio"));
    tabs.AddTab(QStringLiteral("Export"));
    EXPECT_EQ(tabs.Selected(), 0);
    QSignalSpy clicked(&tabs, &CUiControlTabs::TabClicked);
    // TabRect gives each tab's hit area, so the click targets tab 1 wherever the layout places it.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(1).center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    EXPECT_EQ(tabs.Selected(), 1);
    EXPECT_LT(tabs.TabRect(0).right(), tabs.TabRect(1).left());
    // A click past the last tab sends nothing and keeps tab 1 selected.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(390, 15)); // right of the last tab
    EXPECT_EQ(clicked.size(), 1);
}

TEST(Commands, ItemUnderMouseIsYOverItemHeightAndAtMostTen) {
    CUiCommands strip;
    strip.resize(300, 280);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(
            strip.AddCommand(QStringLiteral("Type %1").arg(i),
                             QStringLiteral("/icons/icons track types/track_type_%1.svg").arg(i)));
    // The item height is the strip height divided by the item count: 280 / 7 = 40.
    EXPECT_EQ(strip.ItemHeight(), 40);
    EXPECT_EQ(strip.ItemAt(0), 0);
    // ItemAt divides y by the item height, so 79 gives 1 and 80 gives 2.
    EXPECT_EQ(strip.ItemAt(79), 1);
    EXPECT_EQ(strip.ItemAt(80), 2);
    EXPECT_EQ(strip.ItemAt(279), 6);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    QSignalSpy clicked(&strip, &CUiCommands::CommandClicked);
    // Moving the mouse to y 130 is item 130 / 40 = 3 for both hover and click.
    QTest::mouseMove(&strip, QPoint(20, 130));
    EXPECT_EQ(strip.HoverItem(), 3);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(20, 130));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 3);
    strip.SetItemHeight(30);
    // Seven 30-pixel items end at y 210, so 215 hits nothing and gives -1.
    EXPECT_EQ(strip.ItemAt(215), -1); // below the seventh 30-pixel item
    for (int i = 7; i < 10; ++i)
        EXPECT_TRUE(strip.AddCommand(QStringLiteral("More")));
    // The strip holds at most ten commands. The eleventh is refused and the count stays at 10.
    EXPECT_FALSE(strip.AddCommand(QStringLiteral("Eleventh")));
    EXPECT_EQ(strip.Count(), 10);
}

TEST(MenuPopup, LabelAndShortcutAreSplitAtTheTab) {
    // Text after the tab becomes the shortcut, wrapped as "[ T ]". Text without a tab has no
    // shortcut.
    EXPECT_EQ(CUiMenuPopup::LabelOf("Add Track\tT"), "Add Track");
    EXPECT_EQ(CUiMenuPopup::ShortcutOf("Add Track\tT"), "[ T ]");
    EXPECT_EQ(CUiMenuPopup::ShortcutOf("Remove Track\tCtrl+X"), "[ Ctrl+X ]");
    EXPECT_EQ(CUiMenuPopup::LabelOf("Session Length"), "Session Length");
    EXPECT_TRUE(CUiMenuPopup::ShortcutOf("Session Length").isEmpty());
}

TEST(MenuPopup, KeysSkipSeparatorsAndDisabledItemsAndChooseAnId) {
    CUiMenuPopup menu;
    menu.AddItem(101, "Zoom In\t+", "/icons/gen_zoom_in.svg");
    menu.AddSeparator();
    // Index 1 is the separator and index 2, added with both flags false, is disabled.
    menu.AddItem(102, "Zoom Out\t-", {}, false, false);
    menu.AddItem(103, "Show/Hide Graph Pane\tG", {}, true);
    QSignalSpy triggered(&menu, &CUiMenuPopup::Triggered);
    QSignalSpy closed(&menu, &CUiMenuPopup::Closed);
    menu.Popup(QPoint(10, 10));
    ASSERT_TRUE(menu.isVisible());
    // Two Downs end on index 3, so the keys pass over indexes 1 and 2.
    SendKeys(&menu, QStringLiteral("{Down}{Down}"));
    EXPECT_EQ(menu.Highlighted(), 3);
    // Enter sends the item's id (103), not its index, then hides the menu and reports Closed once.
    SendKeys(&menu, QStringLiteral("{Enter}"));
    ASSERT_EQ(triggered.size(), 1);
    EXPECT_EQ(triggered[0][0].toInt(), 103);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(closed.size(), 1);
}

TEST(MenuPopup, ClickChoosesAndCheckedItemShowsTheCheckIcon) {
    CUiMenuPopup menu;
    menu.AddItem(1, "Graph");
    menu.AddItem(2, "Video");
    menu.Popup(QPoint(10, 10));
    const QImage unchecked = Grab(menu);
    CUiMenuPopup checkedMenu;
    checkedMenu.AddItem(1, "Graph", {}, true);
    checkedMenu.AddItem(2, "Video");
    checkedMenu.Popup(QPoint(10, 10));
    // Only the icon column of the first row is compared, because the check icon is drawn there
    // when an item is checked.
    const QRect iconArea(0, menu.ItemRect(0).top(), CUiStyle::Scaled(36),
                         menu.ItemRect(0).height());
    EXPECT_NE(Grab(checkedMenu).copy(iconArea), unchecked.copy(iconArea));
    // The checked menu is hidden so that only the first menu remains open for the click.
    checkedMenu.hide();

    QSignalSpy triggered(&menu, &CUiMenuPopup::Triggered);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.ItemRect(1).center());
    ASSERT_EQ(triggered.size(), 1);
    EXPECT_EQ(triggered[0][0].toInt(), 2);
}

TEST(Slider, PositionIsClampedAndUserChangesNotify) {
    CUiControlSlider slider;
    slider.resize(210, 24);
    // The bounds are swapped into order, so the minimum is 0 and the maximum is 100.
    slider.SetRange(100, 0); // given backwards
    EXPECT_EQ(slider.Minimum(), 0);
    EXPECT_EQ(slider.Maximum(), 100);
    // Positions outside the range are clamped, so 150 becomes 100.
    slider.SetPos(150);
    EXPECT_EQ(slider.Pos(), 100);
    QSignalSpy moved(&slider, &CUiControlSlider::Moved);
    QSignalSpy released(&slider, &CUiControlSlider::Released);
    // A click at x 0 moves to the minimum and sends one Moved and one Released.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(0, 12));
    EXPECT_EQ(slider.Pos(), 0);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(released.size(), 1);
    // Each Right key moves by 1, from 0 to 2.
    SendKeys(&slider, QStringLiteral("{Right}{Right}"));
    EXPECT_EQ(slider.Pos(), 2);
    // The right edge of the widget maps to the maximum.
    EXPECT_EQ(slider.PosFromX(slider.width()), 100);
}

TEST(Progress, FractionIsClampedAndDrawnInOrange) {
    CUiControlProgress bar;
    bar.resize(200, 16);
    // NaN counts as 0 and values above 1 count as 1.
    bar.SetPosition(std::nan(""));
    EXPECT_EQ(bar.Position(), 0.0);
    bar.SetPosition(1.7);
    EXPECT_EQ(bar.Position(), 1.0);
    bar.SetPosition(0.5);
    const QImage image = Grab(bar);
    // At 0.5 the orange fill covers the left half of the 200-pixel bar, so x 40 is filled and x
    // 160 is not.
    EXPECT_TRUE(IsOrange(image.pixelColor(40, 8)));
    EXPECT_FALSE(IsOrange(image.pixelColor(160, 8)));
}

TEST(Droplist, KeysChooseItemsAndNotifyOnlyOnChange) {
    CUiControlDroplist list(nullptr, 1300);
    list.resize(160, 24);
    list.SetItems({"44100", "48000", "96000"});
    list.SetSelected(0);
    QSignalSpy command(&list, &CUiControl::Command);
    QSignalSpy changed(&list, &CUiControlDroplist::SelectionChanged);
    // The third Down is at the last item and changes nothing. That gives two Commands and two
    // SelectionChanged signals, not three.
    SendKeys(&list, QStringLiteral("{Down}{Down}{Down}"));
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_EQ(list.SelectedText(), "96000");
    EXPECT_EQ(command.size(), 2);
    EXPECT_EQ(changed.size(), 2);
    // An index outside the three items leaves no selection, so Selected() is -1.
    list.SetSelected(7);
    EXPECT_EQ(list.Selected(), -1);
}

} // namespace
