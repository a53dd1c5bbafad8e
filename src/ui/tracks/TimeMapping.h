#pragma once
// The time geometry every pane of the main window shares: where a session fraction lies in a
// pane's time area, which fraction a mouse x points at, and how many session fractions one pixel
// spans. Built from the time area's left edge and width and the visible range of the ViewState,
// so a given instant lies at the same x in every pane. Plain arithmetic; any thread.

struct ViewState;

struct TimeMapping {
    int left = 0;  // time area's left edge
    int width = 0; // Wt, the time area's width in pixels
    double visibleStart = 0.0;
    double visibleEnd = 1.0;
    double zoom = 1.0;

    static TimeMapping From(int left, int width, const ViewState& state);

    /// x of a session fraction: left + int(Wt x f x zoom) - int(Wt x visibleStart x zoom).
    int XOf(double fraction) const;
    /// The hover fraction of the visible range for a mouse x: (x - left) / (Wt - 1) for
    /// left <= x <= left + Wt, -1 outside (and for a time area too narrow to measure).
    double HoverAt(int x) const;
    /// The session fraction a hover fraction points at.
    double SessionAt(double hover) const;
    /// The session fraction under a mouse x, -1 outside the time area.
    double SessionAtX(int x) const;
    /// The session fraction d pixels span: d / (Wt x zoom).
    double FractionOfPixels(double pixels) const;
    /// x of the line that shows the play position (while playing, `playFraction` inside the
    /// visible range) or the hover position (otherwise); -1 when no line is drawn.
    int PositionLineX(bool playing, double playFraction, double hover) const;
};
