#pragma once
// Pixel geometry of the graph pane's drawing area: where a graph spanning part of the session
// lies in the pane, and how normalised graph positions and levels map to pixels and back.
// A plain value type without widgets; any thread may use it, the graph pane builds one per
// paint and per mouse event.

#include <QRect>

class CGraphMapping {
public:
    /// Inputs of the mapping, all in pane pixels except the fractions.
    struct Frame {
        QRect timeArea;            // the pane's time area (full pane height)
        int stripHeight = 0;       // command strip at the top
        int inset = 0;             // vertical deflation of the area below the strip
        double visibleStart = 0.0; // visible time range start, session fraction
        double zoom = 1.0;
        double rangeStart = 0.0; // part of the session the graph spans, session fractions
        double rangeEnd = 1.0;
    };

    static constexpr int kGridSteps = 10;

    explicit CGraphMapping(const Frame& frame);

    /// x of a session fraction, as the time ruler and tracks pane place it.
    int SessionX(double fraction) const;
    /// The graph area narrowed to the graph's range and clipped to the time area.
    QRect Area() const { return m_area; }
    /// The area grown by `grow` pixels on every side (the hit-test area).
    QRect HitArea(int grow) const { return m_area.adjusted(-grow, -grow, grow, grow); }
    /// Unclipped range bounds: x of the range start and its width in pixels.
    int RangeLeft() const { return m_left; }
    int RangeWidth() const { return m_width; }
    /// The grid: top, height (10 equal steps) and step in pixels.
    int Top() const { return m_top; }
    int Height() const { return m_height; }
    int GridStep() const { return m_step; }

    /// x of a fraction t (0..1) of the graph's range: left' + int(W' x t).
    int XOf(double t) const;
    /// y of a normalised level v: top + (1 - v) x height.
    double YOf(double v) const;
    /// The unclamped fraction of the range at pixel x (0 when the range has no width).
    double TimeAt(double x) const;
    /// The unclamped level at pixel y: 1 - (y - top) / height (0 when the grid has no height).
    double LevelAt(double y) const;
    /// y of grid line k (0 at the top .. 10 at the bottom).
    int GridY(int k) const { return m_top + k * m_step; }

private:
    Frame m_frame;
    QRect m_area;
    int m_left = 0;
    int m_width = 0;
    int m_top = 0;
    int m_height = 0;
    int m_step = 0;
};
