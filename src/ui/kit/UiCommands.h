#pragma once
// A command strip: up to 10 commands (icon and text) stacked vertically, all of the same
// height. The item under the mouse (mouse y / item height) is highlighted; a click sends
// CommandClicked(index) (+87). UI thread only.

#include "ui/kit/UiControl.h"
#include "ui/kit/UiIcon.h"

#include <vector>

class CUiCommands : public CUiControl {
    Q_OBJECT
public:
    static constexpr int kMaxCommands = 10;

    explicit CUiCommands(QWidget* parent = nullptr, int id = 0);

    /// Adds a command; false when the strip already holds 10.
    bool AddCommand(const QString& text, const QString& iconPath = {});
    void Clear();
    int Count() const { return int(m_items.size()); }
    QString CommandText(int index) const;
    void SetCommandText(int index, const QString& text);
    /// Fixed item height; 0 (the default) divides the strip's height by the command count.
    void SetItemHeight(int height);
    int ItemHeight() const;
    /// The item at a y position, -1 when none; the highlighted item.
    int ItemAt(int y) const;
    int HoverItem() const { return m_hoverItem; }

signals:
    void CommandClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void HoverChanged() override;

private:
    struct Item {
        QString text;
        CUiIcon icon;
    };
    std::vector<Item> m_items;
    int m_itemHeight = 0;
    int m_hoverItem = -1;
};
