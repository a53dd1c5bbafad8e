#pragma once
// A drop-down list: items and a selected index; the arrow is
// "/icons/controls/control_droplist_1.svg". A click opens the items in a kit popup menu; the
// arrow keys and the wheel step through them. Choosing another item sends Command(id) and
// SelectionChanged(index). UI thread only.

#include "ui/kit/UiControl.h"
#include "ui/kit/UiIcon.h"

#include <QStringList>

class CUiControlDroplist : public CUiControl {
    Q_OBJECT
public:
    static constexpr char kArrowIcon[] = "/icons/controls/control_droplist_1.svg";

    explicit CUiControlDroplist(QWidget* parent = nullptr, int id = 0);

    void SetItems(const QStringList& items);
    void AddItem(const QString& text);
    void Clear();
    int Count() const { return int(m_items.size()); }
    QString ItemText(int index) const;
    /// Selects an item without notifying (-1 or out of range: no selection).
    void SetSelected(int index);
    int Selected() const { return m_selected; }
    QString SelectedText() const { return ItemText(m_selected); }

signals:
    void SelectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// Selects by the user: notifies when the index changed.
    void Choose(int index);

    QStringList m_items;
    int m_selected = -1;
    CUiIcon m_arrow;
};
