#pragma once
// The time ruler above the scroll and control bars: the time scale of the visible range, the
// play marker (set by pressing and dragging in the time area), the pause position and the
// hover line. UI thread only.

#include "ui/tracks/TimePane.h"

class CPaneTimeline : public CTimePane {
    Q_OBJECT
public:
    explicit CPaneTimeline(CVarnuView* view, int id = 20002);

    /// Moves the play marker to a session fraction (clamped to 0..1) and repaints.
    void SetPlayMarker(double fraction);
    /// True from a press in the time area until its release.
    bool IsSettingMarker() const { return m_capturing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void MarkerFromMouse(int x);
    void DrawTicks(QPainter& painter) const;
    void DrawMarker(QPainter& painter) const;

    bool m_capturing = false;
};
