/*
 * Implements a drop-down list that holds a string list and a selected index, where -1 means no
 * selection. SetItems, SetSelected and Clear change the state without signals. The click menu, the
 * arrow keys, Home, End and the wheel all go through Choose. Choose emits SelectionChanged and
 * Command only for a valid index that differs from the current one. Painting shows a rounded
 * field, the arrow icon at the right and the selected text elided to fit.
 */
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiDrawnText.h"

#include "ui/kit/UiMenuPopup.h"
#include "ui/kit/UiStyle.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

CUiControlDroplist::CUiControlDroplist(QWidget* parent, int id)
    : CUiControl(parent, id), m_arrow(QString::fromLatin1(kArrowIcon)) {
    setFocusPolicy(Qt::StrongFocus);
}

void CUiControlDroplist::SetItems(const QStringList& items) {
    m_items = items;
    // The old selection is kept while still in range. For example, selection 5 with 3 new items
    // becomes 2, and an empty list gives -1.
    m_selected = m_items.isEmpty() ? -1 : std::clamp(m_selected, -1, int(m_items.size()) - 1);
    update();
}

void CUiControlDroplist::AddItem(const QString& text) {
    m_items.append(text);
    update();
}

void CUiControlDroplist::Clear() {
    m_items.clear();
    m_selected = -1;
    update();
}

QString CUiControlDroplist::ItemText(int index) const {
    // QStringList::value returns an empty string for an out-of-range index, so no selection (-1)
    // shows an empty text.
    return m_items.value(index);
}

void CUiControlDroplist::SetSelected(int index) {
    m_selected = (index >= 0 && index < m_items.size()) ? index : -1;
    update();
}

void CUiControlDroplist::Choose(int index) {
    // Out-of-range indexes and the current index return silently, so choosing the current item
    // again sends no signal.
    if (index < 0 || index >= m_items.size() || index == m_selected)
        return;
    m_selected = index;
    update();
    emit SelectionChanged(index);
    emit Command(Id());
}

void CUiControlDroplist::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled() || m_items.isEmpty()) {
        CUiControl::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    CUiMenuPopup menu(this);
    for (int i = 0; i < m_items.size(); ++i)
        menu.AddItem(i + 1, m_items[i], {}, i == m_selected);
    // The menu is at least as wide as the list and opens just below it.
    menu.setMinimumWidth(width());
    const int chosen = menu.Exec(mapToGlobal(QPoint(0, height())));
    // The menu had the mouse: no leave event told the list that the mouse went elsewhere.
    SetHover(rect().contains(mapFromGlobal(QCursor::pos())));
    if (chosen > 0)
        Choose(chosen - 1);
}

void CUiControlDroplist::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        // With no selection, Up chooses item 0; at item 0 it picks the same index and so does
        // nothing.
        Choose(std::max(0, m_selected - 1));
        break;
    case Qt::Key_Down:
        // Down from no selection (-1) chooses item 0; with no items it resolves to -1, which
        // Choose rejects.
        Choose(std::min(int(m_items.size()) - 1, m_selected + 1));
        break;
    case Qt::Key_Home:
        Choose(0);
        break;
    case Qt::Key_End:
        Choose(int(m_items.size()) - 1);
        break;
    default:
        CUiControl::keyPressEvent(event);
    }
}

void CUiControlDroplist::wheelEvent(QWheelEvent* event) {
    // Wheel events are ignored unless the list is enabled and focused, so they pass on to the
    // parent and scrolling over an unfocused list does not change it.
    if (!isEnabled() || !hasFocus()) {
        event->ignore();
        return;
    }
    // One notch is 120 units, and deltas smaller than that truncate to zero. Wheel up moves to
    // earlier items: for example, two notches up from item 4 choose item 2.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        Choose(std::clamp(m_selected - steps, 0, int(m_items.size()) - 1));
}

void CUiControlDroplist::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
    painter.setRenderHint(QPainter::Antialiasing);
    // The border takes the accent colour when the list is enabled and hovered or focused.
    const bool hot = isEnabled() && (IsHover() || hasFocus());
    painter.setPen(hot ? CUiStyle::Accent() : CUiStyle::Grey(90));
    painter.setBrush(CUiStyle::FieldBackground());
    const qreal radius = std::max(2, CUiStyle::Scaled(3));
    // The half-pixel inset keeps the antialiased one-pixel border on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The arrow side is a scaled 16 pixels, limited by the height minus two scaled 4-pixel
    // margins, but never less than 5.
    const int side =
        std::max(5, std::min(height() - 2 * CUiStyle::Scaled(4), CUiStyle::Scaled(16)));
    const QRect arrow(width() - side - CUiStyle::Scaled(6), (height() - side) / 2, side, side);
    m_arrow.Draw(painter, arrow, !isEnabled());

    painter.setFont(font());
    painter.setPen(isEnabled() ? CUiStyle::Text() : CUiStyle::DimmedText());
    // The text box starts a scaled 6 pixels in, and its width is the arrow's left minus a scaled
    // 10, so it ends a scaled 4 pixels before the arrow.
    const QRect textBox(CUiStyle::Scaled(6), 0, arrow.left() - CUiStyle::Scaled(10), height());
    painter.drawText(
        textBox, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(SelectedText(), Qt::ElideRight, textBox.width()));
    UiDrawnTexts::Begin(this);
    // The full selected text is recorded, not the elided one that is drawn.
    UiDrawnTexts::Record(this, textBox, SelectedText(), font(), Qt::AlignLeft | Qt::AlignVCenter);
}
