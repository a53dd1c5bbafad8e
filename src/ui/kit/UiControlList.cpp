/*
 * Implements a scrollable list of rows, each with an optional icon and colour. It keeps a selected
 * index (-1 for none), a first visible row m_first and a hovered row. Changes to the items, size,
 * row height or scroll position clamp m_first to MaxFirst and call UpdateScroll, so m_scroll
 * reflects m_first as a fraction of the item count. Clicks and keys select through SelectByUser,
 * which emits SelectionChanged; SetSelected stays silent, and a double click emits DoubleClicked.
 */
#include "ui/kit/UiControlList.h"

#include "ui/kit/UiIcon.h"
#include "ui/kit/UiStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {
// The scroll bar width is a scaled 12 pixels, never less than 8.
int ScrollBarWidth() {
    return std::max(8, CUiStyle::Scaled(12));
}
} // namespace

CUiControlList::CUiControlList(QWidget* parent, int id)
    : CUiControl(parent, id), m_rowHeight(std::max(8, CUiStyle::Scaled(24))) {
    setFocusPolicy(Qt::StrongFocus);
}

void CUiControlList::SetItems(std::vector<CUiListItem> items) {
    m_items = std::move(items);
    // A selection beyond the new count moves to the last item, and an empty list gives -1.
    m_selected = std::min(m_selected, Count() - 1);
    m_first = std::clamp(m_first, 0, MaxFirst());
    UpdateScroll();
    update();
}

void CUiControlList::AddItem(const CUiListItem& item) {
    m_items.push_back(item);
    UpdateScroll();
    update();
}

void CUiControlList::AddItem(const QString& text) {
    CUiListItem item;
    item.text = text;
    AddItem(item);
}

void CUiControlList::Clear() {
    m_items.clear();
    m_selected = -1;
    m_first = 0;
    m_hoverRow = -1;
    UpdateScroll();
    update();
}

void CUiControlList::SetSelected(int index) {
    // A negative index or an empty list gives -1, and an index that is too large picks the last
    // item. The selection is then scrolled into view.
    m_selected = m_items.empty() || index < 0 ? -1 : std::min(index, Count() - 1);
    EnsureVisible(m_selected);
    update();
}

void CUiControlList::SetRowHeight(int height) {
    m_rowHeight = std::max(1, height);
    m_first = std::clamp(m_first, 0, MaxFirst());
    UpdateScroll();
    update();
}

int CUiControlList::VisibleRows() const {
    // Only whole rows count: a 100-pixel list with 24-pixel rows shows 4.
    return std::min(Count(), height() / std::max(1, m_rowHeight));
}

int CUiControlList::MaxFirst() const {
    // This is the largest m_first that still fills the height. For example, 10 items and 4 whole
    // rows give 6, and fewer items than rows give 0.
    return std::max(0, Count() - height() / std::max(1, m_rowHeight));
}

void CUiControlList::ScrollTo(int first) {
    const int clamped = std::clamp(first, 0, MaxFirst());
    // An unchanged position means no scroll update and no repaint.
    if (clamped == m_first)
        return;
    m_first = clamped;
    UpdateScroll();
    update();
}

void CUiControlList::EnsureVisible(int index) {
    if (index < 0)
        return;
    // At least one row is assumed, so a list shorter than a row still scrolls to the index.
    const int rows = std::max(1, height() / std::max(1, m_rowHeight));
    // An index above the view becomes the top row, and one below it becomes the bottom row. For
    // example, with 4 rows showing from row 0, index 7 makes row 4 the first.
    if (index < m_first)
        ScrollTo(index);
    else if (index >= m_first + rows)
        ScrollTo(index - rows + 1);
}

void CUiControlList::UpdateScroll() {
    const QRect track(width() - ScrollBarWidth(), 0, ScrollBarWidth(), height());
    // The track is a full-height strip at the right edge. The position is m_first divided by the
    // count: row 3 of 12 gives 0.25.
    m_scroll.SetUp(true, track, Count(), m_rowHeight);
    m_scroll.SetPosition(Count() > 0 ? double(m_first) / Count() : 0.0);
}

int CUiControlList::RowAt(const QPoint& point) const {
    if (point.x() < 0 || point.y() < 0 || point.y() >= height())
        return -1;
    // Points over a scroll bar that has a thumb belong to no row.
    if (m_scroll.HasThumb() && point.x() >= m_scroll.Track().left())
        return -1;
    // Points below the last item return -1.
    const int row = m_first + point.y() / std::max(1, m_rowHeight);
    return row < Count() ? row : -1;
}

void CUiControlList::SelectByUser(int index) {
    if (m_items.empty())
        return;
    // Out-of-range indexes clamp to the ends, so key steps past either end stop there. The signal
    // is emitted even when the index stays the same.
    SetSelected(std::clamp(index, 0, Count() - 1));
    emit SelectionChanged(m_selected, this);
}

void CUiControlList::resizeEvent(QResizeEvent* event) {
    // A resize can change how many rows fit, so m_first is clamped again before the scroll bar is
    // rebuilt.
    m_first = std::clamp(m_first, 0, MaxFirst());
    UpdateScroll();
    CUiControl::resizeEvent(event);
}

void CUiControlList::mousePressEvent(QMouseEvent* event) {
    // Any button takes the focus, but only the left one selects or scrolls.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (m_scroll.HasThumb() && m_scroll.Press(point)) {
        // The scroll bar's fraction is turned back into a row and rounded: 0.25 of 12 items gives
        // row 3.
        ScrollTo(int(m_scroll.Position() * Count() + 0.5));
        update();
        return;
    }
    const int row = RowAt(point);
    if (row >= 0)
        SelectByUser(row);
}

void CUiControlList::mouseMoveEvent(QMouseEvent* event) {
    CUiControl::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    // While the scroll bar is dragged, mouse moves scroll the list and leave the hover row
    // unchanged.
    if (m_scroll.IsDragging()) {
        if (m_scroll.Drag(point))
            ScrollTo(int(m_scroll.Position() * Count() + 0.5));
        return;
    }
    const int row = RowAt(point);
    if (row != m_hoverRow) {
        m_hoverRow = row;
        update();
    }
}

void CUiControlList::mouseReleaseEvent(QMouseEvent* event) {
    if (m_scroll.IsDragging()) {
        m_scroll.Release();
        update();
    }
    CUiControl::mouseReleaseEvent(event);
}

void CUiControlList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int row = RowAt(event->position().toPoint());
    if (row >= 0) {
        // The row is selected without a signal before DoubleClicked is emitted, so a receiver can
        // read the row from the selection.
        SetSelected(row);
        emit DoubleClicked(this);
    }
}

void CUiControlList::keyPressEvent(QKeyEvent* event) {
    if (m_items.empty()) {
        CUiControl::keyPressEvent(event);
        return;
    }
    // A page is the number of whole visible rows, at least one.
    const int page = std::max(1, VisibleRows());
    const int current = m_selected;
    switch (event->key()) {
    case Qt::Key_Up:
        SelectByUser(current - 1);
        break;
    case Qt::Key_Down:
        SelectByUser(current + 1);
        break;
    case Qt::Key_PageUp:
        SelectByUser(current - page);
        break;
    case Qt::Key_PageDown:
        SelectByUser(current + page);
        break;
    case Qt::Key_Home:
        SelectByUser(0);
        break;
    case Qt::Key_End:
        SelectByUser(Count() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter emits SelectionChanged again for the current row.
        if (m_selected >= 0)
            emit SelectionChanged(m_selected, this);
        break;
    default:
        CUiControl::keyPressEvent(event);
    }
}

void CUiControlList::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    // Each wheel notch scrolls three rows and leaves the selection unchanged.
    if (steps != 0)
        ScrollTo(m_first - steps * 3);
    event->accept();
}

void CUiControlList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::FieldBackground());
    const bool scroll = m_scroll.HasThumb();
    const int right = scroll ? m_scroll.Track().left() : width();
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int pad = CUiStyle::Scaled(6);
    for (int row = m_first; row < Count(); ++row) {
        const QRect box(0, (row - m_first) * m_rowHeight, right, m_rowHeight);
        // Drawing stops at the first row that starts below the bottom; a partly visible last row
        // is still drawn.
        if (box.top() >= height())
            break;
        const CUiListItem& item = m_items[size_t(row)];
        // The selected row is shaded lighter when the list has focus; hover shading applies only
        // to unselected rows of an enabled list.
        if (row == m_selected)
            painter.fillRect(box, hasFocus() ? CUiStyle::Grey(78) : CUiStyle::Grey(62));
        else if (row == m_hoverRow && isEnabled())
            painter.fillRect(box, CUiStyle::Grey(45));
        // A scaled 3-pixel accent bar marks the selected row's left edge.
        if (row == m_selected)
            painter.fillRect(
                QRect(box.left(), box.top(), std::max(2, CUiStyle::Scaled(3)), box.height()),
                CUiStyle::Accent());
        int textLeft = box.left() + pad;
        if (!item.icon.isEmpty()) {
            // List rows are few; rendering an icon per paint goes through the document cache.
            const int side = std::max(5, m_rowHeight - 2 * CUiStyle::Scaled(4));
            CUiIcon icon(item.icon);
            icon.Draw(painter, QRect(textLeft, box.top() + (m_rowHeight - side) / 2, side, side),
                      !isEnabled());
            // With an icon, the text moves right by the icon side plus one pad.
            textLeft += side + pad;
        }
        QColor color = item.color.isValid() ? item.color : CUiStyle::Text();
        if (!isEnabled())
            color = CUiStyle::DimmedText();
        painter.setPen(color);
        // The text ends a pad short of the row's right edge, which is the scroll bar when one is
        // shown, and is elided to fit.
        const QRect textBox(textLeft, box.top(), box.right() - textLeft - pad, box.height());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(item.text, Qt::ElideRight, textBox.width()));
    }
    if (scroll)
        m_scroll.Draw(painter, IsHover());
    painter.setPen(CUiStyle::Grey(hasFocus() ? 110 : 70));
    painter.setBrush(Qt::NoBrush);
    // The border is drawn last, over the rows and the scroll bar, and is lighter when the list has
    // focus.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
