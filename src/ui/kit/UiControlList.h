#pragma once
// A list of rows of fixed height with a vertical scroll bar at the right edge. A click selects
// a row and sends SelectionChanged (+76), a double click DoubleClicked (+77); Up / Down, Page
// Up / Page Down, Home / End move the selection and Enter sends it again. UI thread only.

#include "ui/kit/ScrollModel.h"
#include "ui/kit/UiControl.h"
#include "ui/kit/UiListItem.h"

#include <vector>

class CUiControlList : public CUiControl {
    Q_OBJECT
public:
    explicit CUiControlList(QWidget* parent = nullptr, int id = 0);

    void SetItems(std::vector<CUiListItem> items);
    void AddItem(const CUiListItem& item);
    void AddItem(const QString& text);
    void Clear();
    int Count() const { return int(m_items.size()); }
    const CUiListItem& Item(int index) const { return m_items.at(size_t(index)); }
    CUiListItem& Item(int index) { return m_items.at(size_t(index)); }

    /// Selects a row (clamped into the list, -1 for none) and scrolls it into view, without
    /// notifying.
    void SetSelected(int index);
    int Selected() const { return m_selected; }

    /// Row height in pixels (default int(24 x displayScale)).
    void SetRowHeight(int height);
    int RowHeight() const { return m_rowHeight; }
    /// min(item count, list height / row height).
    int VisibleRows() const;
    int FirstVisible() const { return m_first; }
    /// Scrolls so that the row is the first visible one (clamped).
    void ScrollTo(int first);
    /// The row under a point, -1 when none.
    int RowAt(const QPoint& point) const;
    const ScrollModel& Scroll() const { return m_scroll; }

signals:
    void SelectionChanged(int index, CUiControlList* list);
    void DoubleClicked(CUiControlList* list);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateScroll();
    void SelectByUser(int index);
    void EnsureVisible(int index);
    int MaxFirst() const;

    std::vector<CUiListItem> m_items;
    int m_selected = -1;
    int m_first = 0;
    int m_rowHeight = 0;
    int m_hoverRow = -1;
    ScrollModel m_scroll;
};
