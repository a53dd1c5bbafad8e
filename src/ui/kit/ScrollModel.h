#pragma once
// A scroll bar that a pane or list draws itself. Set up with orientation, the track rectangle,
// the total number of units and pixels per unit; position is the fraction 0 .. 1 - page of the
// first visible unit, page = min(total, visible) / total. Pressing on the thumb starts a drag,
// pressing elsewhere on the track moves one page towards the click. UI thread only.

#include <QPoint>
#include <QRect>

class QPainter;

class ScrollModel {
public:
    void SetUp(bool vertical, const QRect& track, double total, double pixelsPerUnit);

    bool Vertical() const { return m_vertical; }
    const QRect& Track() const { return m_track; }
    /// The thumb rectangle derived from position and page.
    QRect Thumb() const;
    double Position() const { return m_position; }
    /// Sets the position clamped to [0, 1 - page].
    void SetPosition(double position);
    double Page() const { return m_page; }
    /// True when there is something to scroll (the thumb is drawn).
    bool HasThumb() const { return m_page < 0.999995; }

    /// Mouse press; returns true when the point lies on the track (and was used).
    bool Press(const QPoint& point);
    /// Mouse move while dragging; returns true when the position changed.
    bool Drag(const QPoint& point);
    void Release() { m_dragging = false; }
    bool IsDragging() const { return m_dragging; }

    /// Draws the bar: a grey 130 border and the thumb when page < 0.999995.
    void Draw(QPainter& painter, bool hover = false) const;

private:
    int TrackLength() const;
    int Along(const QPoint& point) const;

    bool m_vertical = true;
    QRect m_track;
    double m_position = 0.0;
    double m_page = 1.0;
    bool m_dragging = false;
    int m_grabOffset = 0;
    QPoint m_last;
};
