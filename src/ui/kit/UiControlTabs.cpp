/*
 * Implements a row of text tabs whose rectangles are recomputed from the current font on every
 * call. Each tab is its text width plus padding on both sides and starts where the previous tab
 * ends. TabAt finds the tab under a point for hovering and clicking. The hovered index is cleared
 * when the pointer leaves. A left click selects the tab and emits TabClicked, while SelectTab
 * alone does not notify.
 */
#include "ui/kit/UiControlTabs.h"
#include "ui/kit/UiDrawnText.h"

#include "ui/kit/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>

CUiControlTabs::CUiControlTabs(QWidget* parent, int id) : CUiControl(parent, id) {}

int CUiControlTabs::AddTab(const QString& text) {
    m_texts.append(text);
    // The first tab added becomes selected. Later additions leave the selection alone, and
    // SelectTab cannot clear it.
    if (m_selected < 0)
        m_selected = 0;
    update();
    return int(m_texts.size()) - 1;
}

void CUiControlTabs::SelectTab(int index) {
    if (index < 0 || index >= m_texts.size())
        return;
    m_selected = index;
    update();
}

QRect CUiControlTabs::TabRect(int index) const {
    if (index < 0 || index >= m_texts.size())
        return {};
    const QFontMetrics metrics(font());
    const int pad = CUiStyle::Scaled(14);
    int x = 0;
    // With a pad of 14, tabs whose texts are 40 and 60 pixels wide span x 0..67 and 68..155.
    for (int i = 0; i < index; ++i)
        x += metrics.horizontalAdvance(m_texts[i]) + 2 * pad;
    return QRect(x, 0, metrics.horizontalAdvance(m_texts[index]) + 2 * pad, height());
}

int CUiControlTabs::TabAt(const QPoint& point) const {
    for (int i = 0; i < m_texts.size(); ++i)
        if (TabRect(i).contains(point))
            return i;
    return -1;
}

void CUiControlTabs::HoverChanged() {
    // Leaving the control clears the hovered tab so that no highlight stays behind.
    if (!IsHover())
        m_hoverTab = -1;
    update();
}

void CUiControlTabs::mouseMoveEvent(QMouseEvent* event) {
    CUiControl::mouseMoveEvent(event);
    const int tab = TabAt(event->position().toPoint());
    if (tab != m_hoverTab) {
        m_hoverTab = tab;
        update();
    }
}

void CUiControlTabs::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const int tab = TabAt(event->position().toPoint());
    // Clicks in the empty area to the right of the last tab are ignored.
    if (tab < 0)
        return;
    SelectTab(tab);
    emit TabClicked(tab);
}

void CUiControlTabs::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
    painter.setFont(font());
    const int line = std::max(2, CUiStyle::Scaled(3));
    // A one-pixel grey baseline runs under the whole row.
    painter.fillRect(QRect(0, height() - 1, width(), 1), CUiStyle::Grey(80));
    UiDrawnTexts::Begin(this);
    for (int i = 0; i < m_texts.size(); ++i) {
        const QRect box = TabRect(i);
        UiDrawnTexts::Record(this, box, m_texts[i], font(), Qt::AlignCenter);
        // The selected tab gets the lighter fill and an accent underline. A hovered, unselected
        // tab gets a dimmer fill, and only while the control is enabled.
        if (i == m_selected)
            painter.fillRect(box.adjusted(0, 0, 0, -1), CUiStyle::Grey(58));
        else if (i == m_hoverTab && isEnabled())
            painter.fillRect(box.adjusted(0, 0, 0, -1), CUiStyle::Grey(50));
        if (i == m_selected)
            painter.fillRect(QRect(box.left(), box.bottom() - line + 1, box.width(), line),
                             isEnabled() ? CUiStyle::Accent() : CUiStyle::Grey(100));
        QColor color = i == m_selected ? CUiStyle::Grey(255) : CUiStyle::Grey(185);
        // A hovered, unselected tab's text turns to the accent colour. When the control is
        // disabled, all texts use the dimmed colour instead.
        if (i == m_hoverTab && i != m_selected)
            color = CUiStyle::Accent();
        painter.setPen(isEnabled() ? color : CUiStyle::DimmedText());
        painter.drawText(box, Qt::AlignCenter, m_texts[i]);
    }
}
