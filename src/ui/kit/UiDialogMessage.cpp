/*
 * Implements a modal message box with a caption, an accent-coloured headline, an optional body
 * text, an optional icon and a centred row of buttons chosen by flags. The constructor creates the
 * buttons in table order, fixes the size from NeededHeight, and lays out the buttons. paintEvent
 * draws the icon and texts with the same margins. Show runs the box and returns the flag of the
 * button pressed. Press ends the dialog only for a flag that has a button, and reject maps Escape
 * and the close button to Cancel or to a lone button.
 */
#include "ui/kit/UiDialogMessage.h"

#include "model/MessageBox.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiDrawnText.h"
#include "ui/kit/UiIcon.h"
#include "ui/kit/UiStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {
struct ButtonKind {
    int flag;
    const char* text;
};
// The order of this table fixes the left-to-right order of the buttons, whatever order the flags
// were combined in.
constexpr std::array<ButtonKind, 5> kButtons{
    {{MB_Yes, "Yes"}, {MB_No, "No"}, {MB_OK, "OK"}, {MB_Cancel, "Cancel"}, {MB_Show, "Show"}}};
// An icon value indexes this table; any value outside 0..3 means no icon.
constexpr std::array<const char*, 4> kIconNames{"question", "information", "Exclamation", "Stop"};
// The same flags are used for measuring and for drawing, so the measured heights match the drawn
// text.
constexpr int kTextFlags = Qt::TextWordWrap;

// Paths have no blanks to wrap at: a zero-width space after each "/" lets a long path wrap
// between its folders instead of running off the box.
QString Wrappable(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return out;
}
} // namespace

CUiDialogMessage::CUiDialogMessage(const QString& caption, const QString& headline,
                                   const QString& text, int icon, int buttons, QWidget* parent)
    : CUiDialog(parent), m_headline(headline), m_text(text), m_icon(icon), m_buttons(buttons) {
    SetCaption(caption);
    for (const ButtonKind& kind : kButtons) {
        if (!(buttons & kind.flag))
            continue;
        auto* button = new CUiControlButtonText(QString::fromLatin1(kind.text), this);
        // Each button carries its flag as its result, which Button and reject use to find it
        // again.
        button->SetResult(kind.flag);
        connect(button, &CUiControlButtonText::Clicked, this,
                [this, flag = kind.flag] { Press(flag); });
        m_created.push_back(button);
    }
    // The first created button in table order, e.g. Yes before No, takes the focus.
    if (!m_created.empty())
        m_created.front()->setFocus();

    // Without an advice text the box is 80 % of its normal height; a longer text makes it as
    // high as the whole text needs.
    const int fullHeight = CUiStyle::Scaled(kNominalHeight);
    const int height = m_text.isEmpty() ? int(fullHeight * 0.8) : fullHeight;
    const int width = CUiStyle::Scaled(kNominalWidth);
    // The box is never shorter than its text needs, so the reduced height applies only while the
    // wrapped headline fits in it.
    setFixedSize(width, std::max(height, NeededHeight(width)));
    LayoutButtons();
}

int CUiDialogMessage::TextLeft() const {
    // Text starts to the right of the icon when the icon value maps to a path, otherwise at the
    // left margin. paintEvent follows the same rule.
    return IconPath(m_icon).isEmpty() ? CUiStyle::Scaled(22)
                                      : IconRect().right() + CUiStyle::Scaled(18);
}

int CUiDialogMessage::NeededHeight(int width) const {
    const int textWidth = width - CUiStyle::Scaled(22) - TextLeft();
    // The very tall rectangle lets boundingRect report the full wrapped height without clipping.
    const QRect unbounded(0, 0, textWidth, 1 << 20);
    int needed =
        CUiStyle::Scaled(20) + QFontMetrics(CUiStyle::MessageHeadlineFont())
                                   .boundingRect(unbounded, kTextFlags, Wrappable(m_headline))
                                   .height();
    if (!m_text.isEmpty())
        needed += CUiStyle::Scaled(10) + QFontMetrics(CUiStyle::MessageTextFont())
                                             .boundingRect(unbounded, kTextFlags, Wrappable(m_text))
                                             .height();
    // Room above the buttons, the buttons, and the margin below them.
    return needed + CUiStyle::Scaled(10) + CUiStyle::Scaled(24) + CUiStyle::Scaled(14);
}

int CUiDialogMessage::Show(QWidget* parent, const QString& caption, const QString& headline,
                           const QString& text, int icon, int buttons) {
    CUiDialogMessage box(caption, headline, text, icon, buttons, parent);
    box.exec();
    // A non-zero value is the flag stored by Press.
    if (box.Pressed() != 0)
        return box.Pressed();
    // Closed without a button (its owner went away): answer with the least destructive one.
    for (int flag : {MB_Cancel, MB_No, MB_OK, MB_Yes, MB_Show})
        if (buttons & flag)
            return flag;
    return 0;
}

QString CUiDialogMessage::IconPath(int icon) {
    // Out-of-range values give an empty path, which the callers treat as no icon.
    if (icon < 0 || icon >= int(kIconNames.size()))
        return {};
    return QStringLiteral("/icons/icons_message/uim_") + QString::fromLatin1(kIconNames[icon]) +
           QStringLiteral(".svg");
}

CUiControlButtonText* CUiDialogMessage::Button(int flag) const {
    for (CUiControlButtonText* button : m_created)
        if (button->Result() == flag)
            return button;
    return nullptr;
}

void CUiDialogMessage::Press(int flag) {
    // Only offered buttons can close the box; a flag without a button is ignored.
    if (!Button(flag))
        return;
    m_pressed = flag;
    // done() ends exec() with the flag as its result code.
    done(flag);
}

void CUiDialogMessage::reject() {
    // Escape and the window's close button answer Cancel when offered, or the only button;
    // a question without Cancel waits for an answer.
    if (Button(MB_Cancel))
        Press(MB_Cancel);
    else if (m_created.size() == 1)
        Press(m_created.front()->Result());
}

void CUiDialogMessage::LayoutButtons() {
    const int w = CUiStyle::Scaled(70);
    const int h = CUiStyle::Scaled(24);
    const int gap = CUiStyle::Scaled(14);
    const int n = int(m_created.size());
    // The row is n buttons plus the gaps between them, centred horizontally. For example, two
    // buttons at scale 1 take 70 + 14 + 70 = 154 pixels, starting at (width - 154) / 2.
    const int total = n * w + std::max(0, n - 1) * gap;
    int x = (width() - total) / 2;
    const int y = height() - CUiStyle::Scaled(14) - h;
    for (CUiControlButtonText* button : m_created) {
        button->setGeometry(x, y, w, h);
        x += w + gap;
    }
}

QRect CUiDialogMessage::IconRect() const {
    const int side = CUiStyle::Scaled(48);
    return QRect(CUiStyle::Scaled(22), CUiStyle::Scaled(22), side, side);
}

void CUiDialogMessage::resizeEvent(QResizeEvent* event) {
    CUiDialog::resizeEvent(event);
    // The buttons are placed again on every resize, because their x and y depend on the box size.
    LayoutButtons();
}

void CUiDialogMessage::showEvent(QShowEvent* event) {
    CUiDialog::showEvent(event);
    // Centring and the beep happen only on the first show.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Centring the (possibly reduced) box keeps the vertical centre of the full-size one.
    CentreOnParent();
    // Only valid icon values beep, so a box without an icon is silent.
    if (m_icon >= 0 && m_icon < int(kIconNames.size()))
        QApplication::beep();
}

void CUiDialogMessage::paintEvent(QPaintEvent* event) {
    CUiDialog::paintEvent(event);
    QPainter painter(this);
    UiDrawnTexts::Begin(this);
    const QString iconPath = IconPath(m_icon);
    const int right = width() - CUiStyle::Scaled(22);
    // These margins match NeededHeight and LayoutButtons: buttons 24 high sitting 14 above the
    // bottom, with 10 of room above them.
    const int buttonsTop = height() - CUiStyle::Scaled(14) - CUiStyle::Scaled(24);
    const int bottom = buttonsTop - CUiStyle::Scaled(10);
    int left = CUiStyle::Scaled(22);
    if (!iconPath.isEmpty())
        left = IconRect().right() + CUiStyle::Scaled(18);
    const QFont headlineFont = CUiStyle::MessageHeadlineFont();
    const QFont textFont = CUiStyle::MessageTextFont();
    int y = CUiStyle::Scaled(20);
    // The headline is measured first so that, without body text, it can be centred vertically.
    const QRect headlineNeed = QFontMetrics(headlineFont)
                                   .boundingRect(QRect(left, y, right - left, bottom - y),
                                                 kTextFlags, Wrappable(m_headline));
    QRect iconBox = IconRect();
    if (m_text.isEmpty()) {
        // A headline alone (in the lower box) sits in the middle of the space above the buttons,
        // with the icon beside it, instead of leaving an empty band above them.
        const int block =
            std::max(headlineNeed.height(), iconPath.isEmpty() ? 0 : iconBox.height());
        // The block is the taller of headline and icon. It is centred above the buttons but kept
        // at least a scaled 10 from the top. For example, buttonsTop 150 and a 48-pixel block give
        // top 51, and a 20-pixel headline then starts at y 65.
        const int top = std::max(CUiStyle::Scaled(10), (buttonsTop - block) / 2);
        y = top + (block - headlineNeed.height()) / 2;
        iconBox.moveTop(top + (block - iconBox.height()) / 2);
    }
    if (!iconPath.isEmpty()) {
        CUiIcon icon(iconPath);
        icon.Draw(painter, iconBox);
    }

    painter.setFont(headlineFont);
    painter.setPen(CUiStyle::Accent());
    const QString headline = Wrappable(m_headline);
    const QRect headlineArea(left, y, right - left, bottom - y);
    // The drawn box gives the headline's real last line, so the body text starts a scaled 10
    // pixels below it.
    const QRect headlineBox = painter.boundingRect(headlineArea, kTextFlags, headline);
    painter.drawText(headlineArea, kTextFlags, headline);
    UiDrawnTexts::Record(this, headlineArea, headline, headlineFont, kTextFlags);
    y = headlineBox.bottom() + CUiStyle::Scaled(10);

    // The body text is skipped when the headline already reaches the room above the buttons.
    if (!m_text.isEmpty() && y < bottom) {
        painter.setFont(textFont);
        painter.setPen(CUiStyle::Grey(230));
        const QRect textArea(left, y, right - left, bottom - y);
        const QString text = Wrappable(m_text);
        painter.drawText(textArea, kTextFlags, text);
        UiDrawnTexts::Record(this, textArea, text, textFont, kTextFlags);
    }
}
