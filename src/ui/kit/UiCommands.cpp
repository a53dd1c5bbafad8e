/*
 * Keeps up to kMaxCommands icon-and-text items and maps y positions to item indexes through
 * ItemHeight. ItemHeight is either the fixed height or the widget height shared evenly among the
 * items. Moves update the hovered index only while the hover flag is set, and a left press on an
 * item emits CommandClicked with its index. Painting draws every item in its slot and highlights
 * the hovered one only when the strip is enabled.
 */
#include "ui/kit/UiCommands.h"

#include "ui/kit/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>

CUiCommands::CUiCommands(QWidget* parent, int id) : CUiControl(parent, id) {}

bool CUiCommands::AddCommand(const QString& text, const QString& iconPath) {
    // At the limit the list is left unchanged and false is returned.
    if (Count() >= kMaxCommands)
        return false;
    m_items.push_back(Item{text, CUiIcon(iconPath)});
    update();
    return true;
}

void CUiCommands::Clear() {
    m_items.clear();
    // Hover is reset so that it cannot point past the emptied list.
    m_hoverItem = -1;
    update();
}

QString CUiCommands::CommandText(int index) const {
    return index >= 0 && index < Count() ? m_items[size_t(index)].text : QString();
}

void CUiCommands::SetCommandText(int index, const QString& text) {
    if (index < 0 || index >= Count())
        return;
    m_items[size_t(index)].text = text;
    update();
}

void CUiCommands::SetItemHeight(int height) {
    m_itemHeight = std::max(0, height);
    update();
}

int CUiCommands::ItemHeight() const {
    if (m_itemHeight > 0)
        return m_itemHeight;
    // For example, a 120 px strip with 3 commands gives 40. With no commands it divides by 1, and
    // the result is at least 1, so ItemAt never divides by zero.
    return std::max(1, height() / std::max(1, Count()));
}

int CUiCommands::ItemAt(int y) const {
    if (y < 0)
        return -1;
    // For example, y 85 with 40 px items gives index 2. Indexes at or past Count, such as the
    // space below fixed-height items, give -1.
    const int index = y / ItemHeight();
    return index < Count() ? index : -1;
}

void CUiCommands::HoverChanged() {
    // The hovered index is cleared when the hover flag drops. While hover lasts, the index is left
    // for the next move to update.
    if (!IsHover())
        m_hoverItem = -1;
    update();
}

void CUiCommands::mouseMoveEvent(QMouseEvent* event) {
    // The base call runs first so that the hover flag reflects this position before it gates the
    // index.
    CUiControl::mouseMoveEvent(event);
    const int item = IsHover() ? ItemAt(int(event->position().y())) : -1;
    if (item != m_hoverItem) {
        m_hoverItem = item;
        update();
    }
}

void CUiCommands::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const int item = ItemAt(int(event->position().y()));
    if (item >= 0)
        emit CommandClicked(item);
}

void CUiCommands::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
    painter.setFont(CUiStyle::Font(CUiStyle::kBaseFontSize + 1));
    const int h = ItemHeight();
    const int pad = CUiStyle::Scaled(8);
    for (int i = 0; i < Count(); ++i) {
        const QRect box(0, i * h, width(), h);
        const bool hot = i == m_hoverItem && isEnabled();
        if (hot) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(CUiStyle::Accent(), 1));
            painter.setBrush(CUiStyle::Grey(58));
            painter.drawRoundedRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        // The icon is a square of the item height less a scaled 6 px margin on each side, capped
        // at a scaled 32 px and never under 5 px. For example, h = 40 at scale 1 gives 28.
        const int side = std::max(5, std::min(h - 2 * CUiStyle::Scaled(6), CUiStyle::Scaled(32)));
        const QRect iconBox(box.left() + pad, box.top() + (h - side) / 2, side, side);
        m_items[size_t(i)].icon.Draw(painter, iconBox, !isEnabled());
        painter.setPen(!isEnabled() ? CUiStyle::DimmedText()
                                    : (hot ? CUiStyle::Grey(255) : CUiStyle::Grey(215)));
        // The text starts one pad past the icon. Its width leaves room for the icon and three
        // pads.
        const QRect textBox(iconBox.right() + pad + 1, box.top(), box.width() - side - 3 * pad, h);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, m_items[size_t(i)].text);
    }
}
