#pragma once
// The vertical geometry of the tracks pane: where each track row lies for a row height, a track
// count and a scroll position, which row a y falls in, how far the rows scroll, and the limits
// of the row height and header width drags. Plain arithmetic; any thread.

struct TrackRows {
    int rowHeight = 65;    // R
    int count = 0;         // n, the number of tracks
    double position = 0.0; // scroll position, first visible row / n
    int paneHeight = 0;

    /// o = n x p x R.
    double Offset() const;
    /// Row i spans y from int(i x R - o) to int(R + i x R - o) (bottom excluded).
    int Top(int row) const;
    int Bottom(int row) const;
    /// Bottom of the last row (the top of the rows when there are none).
    int RowsBottom() const;
    /// The visible row that contains y, or -1.
    int RowAt(int y) const;
    /// The first visible row (fractional while scrolled by parts of a row).
    double FirstRow() const { return position * count; }
    /// min(n, pane height / R).
    int VisibleRows() const;
    /// The scroll position after scrolling by `rows` (may be fractional):
    /// clamp(p x n + rows, 0, n - visible rows) / n.
    double ScrolledBy(double rows) const;
    /// The scroll position that shows `row` (just enough: a row below the visible ones becomes
    /// the last visible one, a row above becomes the first).
    double ShowingRow(int row) const;
    /// Rows to scroll per tick while reordering with the mouse at y: -0.2 x min(a, 100s) / 100s
    /// when a pixels above the rows, +0.2 x min(b, 100s) / 100s when b pixels below, else 0.
    double AutoScrollAmount(int y, double scale) const;

    /// Gap left at the bottom of every row's background: 2 x int(2s) - 1.
    static int BottomGap(double scale);
    /// The row height after a reset: clamp(pane height / n, int(45s), int(70s)).
    static int FittedRowHeight(int paneHeight, int count, double scale);
    /// The row height while its border is dragged: clamp(at press + dy / 2, int(45s), int(125s)).
    static int DraggedRowHeight(int atPress, int dy, double scale);
    /// The header width while its border is dragged: clamp(x - header left, int(136s), int(330s)).
    static int DraggedHeaderWidth(int x, int headerLeft, double scale);
};
