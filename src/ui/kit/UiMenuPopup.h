#pragma once
// An owner-drawn popup menu. An item's text before a tab character is its label, the text
// after it (the shortcut) is shown as "[ " + shortcut + " ]"; an item can carry an SVG icon,
// and a checked item without icon shows the check box icon. Exec() shows the menu and returns
// the chosen item's id (0 when closed without a choice). UI thread only.

#include "ui/kit/UiIcon.h"

#include <QWidget>

#include <memory>
#include <vector>

class QEventLoop;

class CUiMenuPopup : public QWidget {
    Q_OBJECT
public:
    explicit CUiMenuPopup(QWidget* parent = nullptr);
    ~CUiMenuPopup() override;

    /// Appends an item; text may hold "label\tshortcut". Ids should be non-zero.
    void AddItem(int id, const QString& text, const QString& iconPath = {}, bool checked = false,
                 bool enabled = true);
    void AddSeparator();
    void Clear();
    int Count() const { return int(m_items.size()); }
    int ItemId(int index) const;
    bool IsSeparator(int index) const;

    /// The label (text before the tab) and the shown shortcut ("[ " + shortcut + " ]", empty
    /// when the text has no tab) of an item text.
    static QString LabelOf(const QString& text);
    static QString ShortcutOf(const QString& text);

    /// Shows the menu with its top-left corner at a global position (kept on the screen) and
    /// waits for a choice; returns its id, or 0.
    int Exec(const QPoint& globalPos);
    /// Shows the menu without waiting; Triggered(id) follows a choice, Closed() always.
    void Popup(const QPoint& globalPos);
    /// The highlighted row (-1 for none) and the row rectangle of an item.
    int Highlighted() const { return m_highlight; }
    void SetHighlighted(int index);
    QRect ItemRect(int index) const;

signals:
    void Triggered(int id);
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Item {
        int id = 0;
        QString text;
        std::unique_ptr<CUiIcon> icon;
        bool checked = false;
        bool enabled = true;
        bool separator = false;
    };
    int ItemAtY(int y) const;
    int RowHeight(const Item& item) const;
    void Choose(int index);
    void StepHighlight(int step);
    QSize ContentSize() const;

    std::vector<Item> m_items;
    int m_highlight = -1;
    int m_chosen = 0;
    QEventLoop* m_loop = nullptr;
    CUiIcon m_checkIcon;
};
