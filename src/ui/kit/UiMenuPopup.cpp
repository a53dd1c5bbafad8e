/*
 * Builds, lays out, paints and runs an owner-drawn popup menu. Rows are stacked from y = 2 with
 * fixed scaled heights, and ItemRect, ItemAtY and ContentSize all walk the items in the same
 * order, so they agree on where each row lies. Popup places and shows the window. Exec also runs a
 * local event loop, which hideEvent or the destructor ends, and then returns the id that Choose
 * stored. Mouse moves and arrow keys move the highlight; a release or Enter/Space chooses; a press
 * outside or Escape hides the menu without a choice.
 */
#include "ui/kit/UiMenuPopup.h"

#include "ui/kit/UiControlCheckbox.h"
#include "ui/kit/UiStyle.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {
// The side never drops below 5 pixels, the icon cache's smallest drawable size, so icons still
// draw at small scales.
int IconSide() {
    return std::max(5, CUiStyle::Scaled(18));
}
int IconLeft() {
    return CUiStyle::Scaled(9);
}
} // namespace

CUiMenuPopup::CUiMenuPopup(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      m_checkIcon(QString::fromLatin1(CUiControlCheckbox::kIconOn)) {
    // paintEvent fills the whole rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFont(CUiStyle::Font());
    setFocusPolicy(Qt::StrongFocus);
}

// Ends a running Exec loop so it stops waiting on a menu that is gone; Exec notices this through
// its QPointer.
CUiMenuPopup::~CUiMenuPopup() {
    if (m_loop)
        m_loop->exit(0);
}

void CUiMenuPopup::AddItem(int id, const QString& text, const QString& iconPath, bool checked,
                           bool enabled) {
    Item item;
    item.id = id;
    item.text = text;
    if (!iconPath.isEmpty())
        item.icon = std::make_unique<CUiIcon>(iconPath);
    item.checked = checked;
    item.enabled = enabled;
    m_items.push_back(std::move(item));
}

void CUiMenuPopup::AddSeparator() {
    Item item;
    item.separator = true;
    item.enabled = false;
    m_items.push_back(std::move(item));
}

void CUiMenuPopup::Clear() {
    m_items.clear();
    m_highlight = -1;
}

int CUiMenuPopup::ItemId(int index) const {
    // An index out of range gives 0, the same value Exec returns when nothing was chosen.
    return index >= 0 && index < Count() ? m_items[size_t(index)].id : 0;
}

bool CUiMenuPopup::IsSeparator(int index) const {
    return index >= 0 && index < Count() && m_items[size_t(index)].separator;
}

QString CUiMenuPopup::LabelOf(const QString& text) {
    // "Open\tCtrl+O" gives "Open"; a text without a tab is returned whole.
    return text.section(u'\t', 0, 0);
}

QString CUiMenuPopup::ShortcutOf(const QString& text) {
    const int tab = text.indexOf(u'\t');
    if (tab < 0)
        return {};
    // Example: "Open\tCtrl+O" gives "[ Ctrl+O ]".
    return QStringLiteral("[ ") + text.mid(tab + 1) + QStringLiteral(" ]");
}

int CUiMenuPopup::RowHeight(const Item& item) const {
    // Separators are at least 3 pixels high and items at least 10; ItemRect, ItemAtY and
    // ContentSize all take row heights from here.
    return item.separator ? std::max(3, CUiStyle::Scaled(9)) : std::max(10, CUiStyle::Scaled(30));
}

QRect CUiMenuPopup::ItemRect(int index) const {
    // Rows start 2 pixels in, inside the 1-pixel border, which is why ContentSize starts its
    // height at 4. An index that is not found gives an empty rectangle.
    int y = 2;
    for (int i = 0; i < Count(); ++i) {
        const int h = RowHeight(m_items[size_t(i)]);
        if (i == index)
            return QRect(2, y, width() - 4, h);
        y += h;
    }
    return {};
}

// A y above the first row or below the last, or an empty menu, gives -1.
int CUiMenuPopup::ItemAtY(int y) const {
    int top = 2;
    for (int i = 0; i < Count(); ++i) {
        const int h = RowHeight(m_items[size_t(i)]);
        if (y >= top && y < top + h)
            return i;
        top += h;
    }
    return -1;
}

QSize CUiMenuPopup::ContentSize() const {
    const QFontMetrics metrics(font());
    int labels = 0;
    int shortcuts = 0;
    int height = 4;
    for (const Item& item : m_items) {
        height += RowHeight(item);
        if (item.separator)
            continue;
        labels = std::max(labels, metrics.horizontalAdvance(LabelOf(item.text)));
        shortcuts = std::max(shortcuts, metrics.horizontalAdvance(ShortcutOf(item.text)));
    }
    const int gap = CUiStyle::Scaled(12);
    // Example at scale 1: icon left 9 + icon 18 + gap 12 + label 100, no shortcut, + right margin
    // 24 = 163. A shortcut of 60 adds 24 + 60. The result is never narrower than 120 scaled
    // pixels.
    const int width =
        IconLeft() + IconSide() + gap + labels + (shortcuts ? 2 * gap + shortcuts : 0) + 2 * gap;
    return QSize(std::max(width, CUiStyle::Scaled(120)), height);
}

void CUiMenuPopup::SetHighlighted(int index) {
    // Separators and indexes out of range become -1. The menu repaints only when the highlight
    // really changes.
    const int valid =
        index >= 0 && index < Count() && !m_items[size_t(index)].separator ? index : -1;
    if (valid == m_highlight)
        return;
    m_highlight = valid;
    update();
}

void CUiMenuPopup::Popup(const QPoint& globalPos) {
    // Reset here so a menu closed without a choice reports 0, even after an earlier run chose
    // something.
    m_chosen = 0;
    const QSize size = ContentSize().expandedTo(minimumSize());
    QRect geometry(globalPos, size);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        if (geometry.right() > area.right())
            geometry.moveRight(area.right());
        // A menu that would run past the screen bottom is moved to end just above the click point,
        // so it opens upward; its bottom never goes above the screen top.
        if (geometry.bottom() > area.bottom())
            geometry.moveBottom(std::max(area.top(), globalPos.y() - 1));
        if (geometry.left() < area.left())
            geometry.moveLeft(area.left());
        if (geometry.top() < area.top())
            geometry.moveTop(area.top());
    }
    setGeometry(geometry);
    // Clears any row still highlighted from an earlier showing.
    m_highlight = -1;
    show();
    setFocus(Qt::PopupFocusReason);
}

int CUiMenuPopup::Exec(const QPoint& globalPos) {
    Popup(globalPos);
    // When show() did not make the menu visible, no loop runs and the 0 set by Popup is returned.
    if (isVisible()) {
        QPointer<CUiMenuPopup> guard(this);
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        // The guard is null when the menu was deleted during the loop; members must not be touched
        // after that.
        if (!guard)
            return 0; // the menu was destroyed while open
        m_loop = nullptr;
    }
    return m_chosen;
}

void CUiMenuPopup::Choose(int index) {
    if (index < 0 || index >= Count())
        return;
    const Item& item = m_items[size_t(index)];
    if (item.separator || !item.enabled)
        return;
    // item refers into m_items, which a slot connected to Closed could change during hide(), so
    // the id is copied first. Closed is emitted before Triggered.
    m_chosen = item.id;
    const int id = item.id;
    hide();
    emit Triggered(id);
}

void CUiMenuPopup::StepHighlight(int step) {
    if (m_items.empty())
        return;
    int index = m_highlight;
    for (int n = 0; n < Count(); ++n) {
        // With no highlight, Down starts at the first row and Up at the last; otherwise the index
        // wraps. Example: 4 items, highlight 0, step -1 gives (0 - 1 + 4) % 4 = 3. After Count
        // tries the loop stops, so a menu with no enabled item keeps its highlight.
        index = index < 0 ? (step > 0 ? 0 : Count() - 1) : (index + step + Count()) % Count();
        const Item& item = m_items[size_t(index)];
        if (!item.separator && item.enabled) {
            SetHighlighted(index);
            return;
        }
    }
}

void CUiMenuPopup::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // A pointer outside the menu clears the highlight.
    SetHighlighted(rect().contains(point) ? ItemAtY(point.y()) : -1);
}

void CUiMenuPopup::mousePressEvent(QMouseEvent* event) {
    // A press outside the menu closes it without a choice.
    if (!rect().contains(event->position().toPoint()))
        hide();
}

void CUiMenuPopup::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Releases on a separator, a disabled row or the 2-pixel edge choose nothing, because ItemAtY
    // gives -1 there or Choose ignores the row.
    if (rect().contains(point))
        Choose(ItemAtY(point.y()));
}

void CUiMenuPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        StepHighlight(-1);
        break;
    case Qt::Key_Down:
        StepHighlight(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no highlight, Choose(-1) does nothing.
        Choose(m_highlight);
        break;
    case Qt::Key_Escape:
        hide();
        break;
    default:
        break;
    }
}

void CUiMenuPopup::leaveEvent(QEvent*) {
    SetHighlighted(-1);
}

void CUiMenuPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Every way of closing passes through hide, so this is the one place that ends Exec's loop and
    // emits Closed.
    if (m_loop)
        m_loop->exit(0);
    emit Closed();
}

void CUiMenuPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::Grey(36));
    painter.setPen(CUiStyle::Grey(90));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int gap = CUiStyle::Scaled(12);
    for (int i = 0; i < Count(); ++i) {
        Item& item = m_items[size_t(i)];
        const QRect row = ItemRect(i);
        if (item.separator) {
            const int y = row.center().y();
            painter.setPen(CUiStyle::Grey(70));
            painter.drawLine(row.left() + gap, y, row.right() - gap, y);
            continue;
        }
        // The mouse can highlight a disabled row, but it is drawn without the highlight fill.
        const bool highlighted = i == m_highlight && item.enabled;
        if (highlighted)
            painter.fillRect(row, CUiStyle::Grey(64));
        const int side = IconSide();
        const QRect iconBox(IconLeft(), row.top() + (row.height() - side) / 2, side, side);
        // An item's own icon takes precedence, so a checked item with an icon shows no check mark.
        if (item.icon)
            item.icon->Draw(painter, iconBox, !item.enabled);
        else if (item.checked)
            m_checkIcon.Draw(painter, iconBox, !item.enabled);

        QColor text = highlighted ? CUiStyle::Accent() : CUiStyle::Grey(220);
        if (!item.enabled)
            text = CUiStyle::DimmedText();
        painter.setPen(text);
        // Label and shortcut share one rectangle that starts at the label's left edge; the
        // shortcut is right-aligned and ends one gap before the row's right edge.
        const int left = iconBox.right() + gap + 1;
        painter.drawText(QRect(left, row.top(), row.right() - left, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, LabelOf(item.text));
        const QString shortcut = ShortcutOf(item.text);
        if (!shortcut.isEmpty()) {
            painter.setPen(item.enabled ? (highlighted ? CUiStyle::Grey(230) : CUiStyle::Grey(150))
                                        : CUiStyle::DimmedText());
            painter.drawText(QRect(left, row.top(), row.right() - left - gap, row.height()),
                             Qt::AlignRight | Qt::AlignVCenter, shortcut);
        }
    }
}
