/*
 * Changes a ViewState's visible range and zoom in place; each function that shifts the range ends
 * with ClampRange, and ZoomCentred and WheelZoom keep zoom at least 1.
 */
#include "ui/frame/ViewZoom.h"

#include "ui/frame/ViewState.h"

#include <algorithm>

namespace ViewZoom {

double SpanSeconds(const ViewState& state, int sessionSeconds) {
    return sessionSeconds / state.zoom;
}

bool CanZoomIn(const ViewState& state, int sessionSeconds) {
    return SpanSeconds(state, sessionSeconds) > 1.0;
}

void ClampRange(ViewState& state) {
    const double span = 1.0 / state.zoom;
    // Example: ZoomOut from [0, 0.5] at zoom 2 centres a span of 1 on 0.25, giving [-0.25, 0.75],
    // which this branch moves to [0, 1].
    if (state.visibleStart < 0.0) {
        state.visibleStart = 0.0;
        state.visibleEnd = span;
    }
    if (state.visibleEnd > 1.0) {
        state.visibleStart = std::max(0.0, 1.0 - span);
        state.visibleEnd = 1.0;
    }
}

void ZoomCentred(ViewState& state, double zoom) {
    const double centre = (state.visibleStart + state.visibleEnd) / 2.0;
    state.zoom = std::max(1.0, zoom);
    state.visibleStart = centre - 0.5 / state.zoom;
    state.visibleEnd = state.visibleStart + 1.0 / state.zoom;
    ClampRange(state);
}

bool ZoomIn(ViewState& state, int sessionSeconds) {
    if (!CanZoomIn(state, sessionSeconds))
        return false;
    // The check comes before doubling: 10 seconds at zoom 8 is 1.25 s, so one more step is allowed
    // and ends at 0.625 s.
    ZoomCentred(state, state.zoom * 2.0);
    return true;
}

void ZoomOut(ViewState& state) {
    ZoomCentred(state, state.zoom / 2.0);
}

void ZoomFull(ViewState& state) {
    state.zoom = 1.0;
    state.visibleStart = 0.0;
    state.visibleEnd = 1.0;
}

bool ZoomToRange(ViewState& state, double start, double end) {
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    // The negated test also refuses NaN bounds.
    if (!(end > start))
        return false;
    state.zoom = 1.0 / (end - start);
    state.visibleStart = start;
    state.visibleEnd = end;
    return true;
}

bool WheelZoom(ViewState& state, int sessionSeconds, int notches) {
    if (state.hoverPosition == -1.0 || notches == 0)
        return false;
    const bool zoomIn = notches > 0;
    if (zoomIn && SpanSeconds(state, sessionSeconds) <= 1.0)
        return false;
    const double oldSpan = state.Span();
    state.zoom = std::max(1.0, state.zoom * (zoomIn ? 1.1111 : 0.9));
    const double underMouse = state.visibleStart + state.hoverPosition * oldSpan;
    // Keeps the hover fraction: from [0.2, 0.7] with hover 0.5, one notch in gives zoom 2.2222 and
    // [0.225, 0.675], with 0.45 still under the mouse.
    state.visibleStart = underMouse - state.hoverPosition / state.zoom;
    state.visibleEnd = state.visibleStart + 1.0 / state.zoom;
    ClampRange(state);
    return true;
}

void ScrollTime(ViewState& state, double steps) {
    const double move = 0.1 * state.Span() * steps;
    state.visibleStart += move;
    state.visibleEnd += move;
    ClampRange(state);
}

bool MarkerIntoView(ViewState& state) {
    if (state.playMarker >= state.visibleStart && state.playMarker <= state.visibleEnd)
        return false;
    state.playMarker = state.visibleStart;
    return true;
}

} // namespace ViewZoom
