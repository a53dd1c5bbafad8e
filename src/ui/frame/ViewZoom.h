#pragma once
// The zoom and time-scroll arithmetic of the main view. Every function keeps
// 0 <= visibleStart < visibleEnd <= 1 and visibleEnd - visibleStart = 1 / zoom. Stopping
// playback and refreshing the panes around them is the view's business. UI thread.

struct ViewState;

namespace ViewZoom {

/// The visible span in seconds of a session `sessionSeconds` long.
double SpanSeconds(const ViewState& state, int sessionSeconds);
/// Zooming in is refused once the span is one second or less.
bool CanZoomIn(const ViewState& state, int sessionSeconds);
/// Sets `zoom` (at least 1) and centres the new span on the centre of the old one.
void ZoomCentred(ViewState& state, double zoom);
/// Doubles the zoom (centred); false and nothing changed when CanZoomIn says no.
bool ZoomIn(ViewState& state, int sessionSeconds);
/// Halves the zoom, not below 1 (centred).
void ZoomOut(ViewState& state);
/// Zoom 1, range [0, 1].
void ZoomFull(ViewState& state);
/// Shows exactly [start, end] (fractions); false when the range is empty or reversed.
bool ZoomToRange(ViewState& state, double start, double end);
/// One wheel zoom around the hover position: `notches` > 0 (away from the user) multiplies the
/// zoom by 1.1111, < 0 by 0.9, not below 1; the time under the mouse stays under the mouse.
/// False (nothing changed) without a hover position, or when zooming in on a span of one
/// second or less.
bool WheelZoom(ViewState& state, int sessionSeconds, int notches);
/// Moves the range by 0.1 x span x steps (negative: towards the start), kept inside [0, 1].
void ScrollTime(ViewState& state, double steps);
/// Moves the play marker to visibleStart when it lies outside the visible range; true if moved.
bool MarkerIntoView(ViewState& state);
/// Clamps a range that sticks out of [0, 1] back in, keeping its span.
void ClampRange(ViewState& state);

} // namespace ViewZoom
