#pragma once
// The user-interface state every pane of the main window shares: the visible time range and
// zoom, the play marker, the hover position, the transport flags and the scaled sizes of the
// track rows. The view owns one per document; panes read and write it through a pointer.
// UI thread only.

/// The display scale (horizontal logical pixels per inch / 96) applied to a nominal size,
/// truncated to whole pixels.
inline int Scaled(double nominal, double displayScale) {
    return static_cast<int>(nominal * displayScale);
}

struct ViewState {
    /// Visible time range as fractions of the session length; both 0 until the first zoom reset.
    double visibleStart = 0.0;
    double visibleEnd = 0.0;
    /// visibleEnd - visibleStart = 1 / zoom; at least 1.
    double zoom = 1.0;
    /// Where playback starts, fraction of the session length.
    double playMarker = 0.0;
    /// Where playback was paused (valid while isPaused).
    double pausePosition = 0.0;
    /// Mouse position over a time area as a fraction of the visible range; -1 when elsewhere.
    double hoverPosition = -1.0;
    bool isPlaying = false;
    bool isPaused = false;
    /// Start-up has finished; panes draw the hover line only when set.
    bool isReady = false;
    /// Width of the track name column (136 x displayScale).
    int trackHeaderWidth = 136;
    /// Empty margin right of the time area (20 x displayScale).
    int rightMargin = 20;
    /// Height of one track row (65 x displayScale).
    int rowHeight = 65;

    double Span() const { return visibleEnd - visibleStart; }
};
