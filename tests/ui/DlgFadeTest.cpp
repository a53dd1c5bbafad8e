// The fade dialog: caption, length parsing, tile clicks and the curves drawn per side. The
// curve check grabs the dialog and looks for the curve's light colour near a tile's corner.

#include "ui/dialogs/DlgFade.h"
#include "KitTestSupport.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlEdit.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The dialog is shown and made active, then the test waits until it is exposed, so that clicks,
// keys and focus changes reach it.
void ShowActive(QWidget& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

TEST(DlgFade, CaptionsAndLengthTexts) {
    EXPECT_EQ(CDlgFade::Caption(false, false), QStringLiteral("Fade In"));
    EXPECT_EQ(CDlgFade::Caption(true, false), QStringLiteral("Fade Out"));
    EXPECT_EQ(CDlgFade::Caption(true, true), QStringLiteral("Fade Out (Cross-fade)"));
    EXPECT_EQ(CDlgFade::Caption(false, true), QStringLiteral("Fade In (Cross-fade)"));

    // Text that is not a number gives 0: empty, ".", "abc", and "1e999", which is too large for a
    // double. 100000 is kept.
    const std::pair<const char*, double> lengths[] = {
        {"2.5", 2.5}, {"0", 0.0},           {"", 0.0},     {".", 0.0},
        {"abc", 0.0}, {"100000", 100000.0}, {"1e999", 0.0}};
    for (const auto& [text, seconds] : lengths)
        EXPECT_EQ(CDlgFade::ParseLength(QString::fromLatin1(text)), seconds) << text;

    // The arguments are the shape, the length in seconds, whether it fades out, and whether it
    // cross-fades. The length is shown with six decimals.
    CDlgFade dialog(2, 3.0, false, false);
    EXPECT_EQ(dialog.LengthEdit()->Text(), QStringLiteral("3.000000"));
    EXPECT_EQ(dialog.LengthEdit()->GetMode(), CUiControlEdit::Mode::Decimal);
}

TEST(DlgFade, TilesSelectAndDoubleClickCloses) {
    CDlgFade dialog(0, 2.0, true, false);
    ShowActive(dialog);
    EXPECT_EQ(dialog.GetSide(), CDlgFade::FadeOut);
    // Two rows of four, centred.
    EXPECT_EQ(dialog.TileRect(4).left(), dialog.TileRect(0).left());
    EXPECT_GT(dialog.TileRect(4).top(), dialog.TileRect(3).bottom());
    EXPECT_LE(
        std::abs(dialog.TileRect(0).left() - (dialog.width() - 1 - dialog.TileRect(3).right())), 1);

    QTest::mouseMove(&dialog, dialog.TileRect(5).center());
    EXPECT_EQ(dialog.Hovered(), 5);
    // A single click only selects. A click at (2, 2), outside every tile, keeps shape 2.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.TileRect(2).center());
    EXPECT_EQ(dialog.Shape(), 2);
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dialog.Shape(), 2);

    // A double click on a tile selects it and accepts the dialog.
    QTest::mouseDClick(&dialog, Qt::LeftButton, {}, dialog.TileRect(4).center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Shape(), 4); // "S-curve"
    EXPECT_EQ(dialog.Seconds(), 2.0);
}

TEST(DlgFade, LengthCommitOkAndCancel) {
    {
        CDlgFade dialog(1, 2.0, false, false);
        ShowActive(dialog);
        dialog.LengthEdit()->SetText(QStringLiteral("7.5"));
        // Committing the length, as Enter does, accepts the dialog at once with the parsed value.
        dialog.LengthEdit()->Commit();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Seconds(), 7.5);
        EXPECT_EQ(dialog.Shape(), 1);
    }
    {
        // A length typed without Enter counts when OK is pressed; help keeps the dialog open.
        CDlgFade dialog(1, 2.0, false, false);
        ShowActive(dialog);
        QSignalSpy help(&dialog, &CDlgFade::HelpRequested);
        dialog.HelpButton()->Click();
        ASSERT_EQ(help.size(), 1);
        EXPECT_EQ(help[0][0].toString(), QStringLiteral("SegmentAutoFade"));
        dialog.LengthEdit()->setFocus();
        SendKeys(dialog.LengthEdit(), QStringLiteral("12"));
        dialog.OkButton()->Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Seconds(), 12.0);
    }
    {
        // Cancel wins over the commit the closing focus change makes.
        CDlgFade dialog(1, 2.0, false, false);
        ShowActive(dialog);
        dialog.LengthEdit()->setFocus();
        SendKeys(dialog.LengthEdit(), QStringLiteral("9"));
        dialog.CancelButton()->Click();
        // This Commit comes after the Cancel, as the closing focus change would. The result stays
        // Rejected and the length stays at its starting 2.0.
        dialog.LengthEdit()->Commit();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.Seconds(), 2.0);
    }
}

// True when some pixel of the box has the curve's light orange colour.
bool HasCurveColour(const QImage& image, const QRect& box) {
    // The box is scanned with both edges included. A pixel matches when red is high, blue is low,
    // and red exceeds blue by more than 80.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 120 && c.blue() < 150 && c.red() - c.blue() > 80)
                return true;
        }
    return false;
}

TEST(DlgFade, CrossFadeDrawsBothCurves) {
    // The linear tile (0): the fade-in curve starts in the bottom-left corner, the fade-out
    // curve in the top-left corner.
    struct Case {
        bool fadeOut, crossFade, topLeft, bottomLeft;
    };
    for (const Case c : {Case{false, false, false, true}, Case{true, false, true, false},
                         Case{true, true, true, true}}) {
        // Shape 3 is selected, but the check looks only at tile 0, so each tile draws its own
        // shape's curve whatever is selected.
        CDlgFade dialog(3, 1.0, c.fadeOut, c.crossFade);
        ShowActive(dialog);
        const QImage image = dialog.grab().toImage();
        // The tile is inset by 2 pixels to skip its border. Each corner box is at least 6 pixels
        // and a tenth of the tile width when that is larger.
        const QRect tile = dialog.TileRect(0).adjusted(2, 2, -2, -2);
        const int corner = std::max(6, tile.width() / 10);
        const QRect topLeft(tile.left(), tile.top(), corner, corner);
        const QRect bottomLeft(tile.left(), tile.bottom() - corner, corner, corner);
        EXPECT_EQ(HasCurveColour(image, topLeft), c.topLeft) << c.fadeOut << c.crossFade;
        EXPECT_EQ(HasCurveColour(image, bottomLeft), c.bottomLeft) << c.fadeOut << c.crossFade;
    }
}

} // namespace
