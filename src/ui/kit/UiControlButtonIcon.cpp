/*
 * Paints an icon button on top of the base class's face. IconRect works out the icon square from
 * the layout and from whether the text is shown. paintEvent then draws the icon there and the text
 * below it or to its right. SetIcon, SetLayout and SetTextShown only store state and ask for a
 * repaint.
 */
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiDrawnText.h"

#include "ui/kit/UiStyle.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

CUiControlButtonIcon::CUiControlButtonIcon(QWidget* parent, int id)
    : CUiControlButton(parent, id) {}

// The path goes to the icon member and the text to the base class, then the button repaints.
void CUiControlButtonIcon::SetIcon(const QString& path, const QString& text) {
    m_icon.SetPath(path);
    SetText(text);
    update();
}

void CUiControlButtonIcon::SetLayout(Layout layout) {
    m_layout = layout;
    update();
}

void CUiControlButtonIcon::SetTextShown(bool shown) {
    // An unchanged flag returns early, so the tool tip and the repaint change only on a real
    // switch. A hidden text moves into the tool tip, and showing the text again clears the tool
    // tip.
    if (shown == m_textShown)
        return;
    m_textShown = shown;
    setToolTip(shown ? QString() : Text());
    update();
}

QRect CUiControlButtonIcon::IconRect() const {
    // The padding is a scaled 4 pixels, never less than 2.
    const int pad = std::max(2, CUiStyle::Scaled(4));
    const QRect inner = rect().adjusted(pad, pad, -pad, -pad);
    // Without visible text the icon is the largest square centred in the padded area. For example,
    // a 60×40 widget with pad 4 has a 52×32 inner area, so the side is 32 and the square sits 10
    // pixels right of the inner left edge.
    if (Text().isEmpty() || !m_textShown) {
        const int side = std::min(inner.width(), inner.height());
        return QRect(inner.left() + (inner.width() - side) / 2,
                     inner.top() + (inner.height() - side) / 2, side, side);
    }
    const int textHeight = QFontMetrics(font()).height();
    if (m_layout == Layout::IconAbove) {
        // With the icon above, the square shrinks to leave room for one text line plus half a pad
        // below it, and stays centred horizontally at the top.
        const int side = std::min(inner.width(), inner.height() - textHeight - pad / 2);
        return QRect(inner.left() + (inner.width() - side) / 2, inner.top(), side, side);
    }
    // With the icon left, the square is as tall as the inner area and sits at its left edge; the
    // text takes the rest of the width.
    const int side = inner.height();
    return QRect(inner.left(), inner.top(), side, side);
}

void CUiControlButtonIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFace(painter);
    // A pressed button shifts the icon and the text one pixel right and down.
    const int shift = IsPressed() ? 1 : 0;
    const QRect iconBox = IconRect().translated(shift, shift);
    m_icon.Draw(painter, iconBox, !isEnabled());
    // Begin runs before the early return, so a button whose text is hidden records no text box.
    UiDrawnTexts::Begin(this);
    if (Text().isEmpty() || !m_textShown)
        return;
    painter.setFont(font());
    // Hover or checked draws the text in grey 255, otherwise in the normal text colour; a disabled
    // button uses the dimmed colour.
    painter.setPen(isEnabled() ? (IsHover() || IsChecked() ? CUiStyle::Grey(255) : CUiStyle::Text())
                               : CUiStyle::DimmedText());
    const int pad = std::max(2, CUiStyle::Scaled(4));
    QRect textBox;
    int flags = 0;
    if (m_layout == Layout::IconAbove) {
        // The text box spans the full width, from just below the icon down to the bottom padding.
        textBox = QRect(0, iconBox.bottom() + 1, width(), height() - iconBox.bottom() - 1 - pad);
        flags = Qt::AlignHCenter | Qt::AlignVCenter;
    } else {
        // The text box starts one pad right of the icon and ends about one pad before the right
        // edge.
        textBox =
            QRect(iconBox.right() + pad + 1, 0, width() - iconBox.right() - 2 * pad, height());
        flags = Qt::AlignLeft | Qt::AlignVCenter;
    }
    painter.drawText(textBox.translated(shift, shift), flags, Text());
    // The recorded box is the unshifted one, so it does not depend on the pressed state.
    UiDrawnTexts::Record(this, textBox, Text(), font(), flags);
}
