#pragma once
// The horizontal scroll pane under the time ruler: a scroll bar over the time area that pans
// the visible time range while zoomed, with the zoom factor in its header. UI thread only.

#include "ui/kit/ScrollModel.h"
#include "ui/tracks/TimePane.h"

class CPaneHScroll : public CTimePane {
    Q_OBJECT
public:
    explicit CPaneHScroll(CVarnuView* view, int id = 20003);

    /// New or opened session: position 0, page from the zoom.
    void Reset();
    /// After a zoom or a time scroll: page and position from the ViewState.
    void UpdateFromView();
    const ScrollModel& Bar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetUpBar();
    /// visibleStart = position, visibleEnd = position + page; then +5 and +84.
    void ApplyPosition();

    ScrollModel m_bar;
};
