/*
 * Converts between frame indexes and fractions of the file, and keeps the selection and the view
 * inside 0..1. The view is 1 / zoom wide; PlaceView re-centres it after each zoom step.
 */
#include "media/editor/EditorFileEntry.h"

#include <algorithm>
#include <cmath>

std::uint32_t CEditorFileEntry::FrameAt(double fraction) const {
    // Zero, negative and NaN fractions give frame 0. With 1000 frames, 0.5 gives 500, and 1.0
    // gives 1000, one past the last frame.
    if (!(fraction > 0.0))
        return 0;
    const double index = std::floor(static_cast<double>(frames) * fraction);
    return index >= frames ? frames : static_cast<std::uint32_t>(index);
}

double CEditorFileEntry::FractionOf(std::uint64_t index) const {
    if (frames < 2)
        return 0.0;
    // With 1000 frames, index 999 gives 1.0, and index 1000 is capped to 1.0.
    return std::min(1.0, static_cast<double>(index) / (frames - 1));
}

void CEditorFileEntry::SyncFrames() {
    frames = samples.FramesUsed();
    duration = sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
}

void CEditorFileEntry::SetSelection(double start, double end) {
    if (start > end)
        std::swap(start, end);
    selectionStart = std::clamp(start, 0.0, 1.0);
    selectionEnd = std::clamp(end, 0.0, 1.0);
}

void CEditorFileEntry::SelectedFrames(std::uint32_t& first, std::uint32_t& last) const {
    first = FrameAt(selectionStart);
    // last is never below first, so last − first cannot wrap.
    last = std::max(first, FrameAt(selectionEnd));
}

void CEditorFileEntry::PlaceView(double centre) {
    const double width = std::min(1.0, 1.0 / zoom);
    viewStart = std::clamp(centre - width / 2, 0.0, 1.0 - width);
    viewEnd = viewStart + width;
}

void CEditorFileEntry::ZoomIn() {
    // The zoom is refused when the doubled zoom would show fewer than kMinViewFrames frames; a
    // 16-frame file never zooms in, since half of it is 8.
    const double width = std::min(1.0, 1.0 / (zoom * 2));
    if (static_cast<double>(frames) * width < kMinViewFrames)
        return;
    zoom *= 2;
    PlaceView((viewStart + viewEnd) / 2);
}

void CEditorFileEntry::ZoomOut() {
    zoom = std::max(1.0, zoom / 2);
    PlaceView((viewStart + viewEnd) / 2);
}

void CEditorFileEntry::ZoomFull() {
    viewStart = 0.0;
    viewEnd = 1.0;
    zoom = 1.0;
}

void CEditorFileEntry::ZoomToSelection() {
    if (!HasSelection())
        return;
    viewStart = selectionStart;
    viewEnd = selectionEnd;
    zoom = 1.0 / (selectionEnd - selectionStart);
}

void CEditorFileEntry::ScrollLeft() {
    const double width = viewEnd - viewStart;
    // At the ends the width is kept and the start stops, so the view never shrinks.
    viewStart = std::max(0.0, viewStart - 0.1 * width);
    viewEnd = viewStart + width;
}

void CEditorFileEntry::ScrollRight() {
    const double width = viewEnd - viewStart;
    viewStart = std::min(1.0 - width, viewStart + 0.1 * width);
    viewEnd = viewStart + width;
}

double CEditorFileEntry::FractionAtPixel(double x, double width) const {
    // A width of zero or less gives the view start instead of dividing by it.
    if (!(width > 0.0))
        return viewStart;
    return std::clamp(viewStart + x / width * (viewEnd - viewStart), 0.0, 1.0);
}

double CEditorFileEntry::PixelOfFraction(double fraction, double width) const {
    const double span = viewEnd - viewStart;
    return span > 0.0 ? (fraction - viewStart) / span * width : 0.0;
}
