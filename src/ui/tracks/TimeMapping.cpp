/*
 * Converts between session fractions, mouse x and pixel spans for one pane's time area. It copies
 * the visible range and zoom from the view state, so panes built from the same state agree on
 * every position.
 */
#include "ui/tracks/TimeMapping.h"

#include "ui/frame/ViewState.h"

TimeMapping TimeMapping::From(int left, int width, const ViewState& state) {
    TimeMapping m;
    m.left = left;
    m.width = width;
    m.visibleStart = state.visibleStart;
    m.visibleEnd = state.visibleEnd;
    m.zoom = state.zoom;
    return m;
}

int TimeMapping::XOf(double fraction) const {
    // The two products are truncated separately, so visibleStart always lands exactly on left.
    // With left 0, width 1000, zoom 2, visibleStart 0.25 and f 0.3, x is 600 - 500 = 100.
    return left + static_cast<int>(width * fraction * zoom) -
           static_cast<int>(width * visibleStart * zoom);
}

double TimeMapping::HoverAt(int x) const {
    if (width <= 1 || x < left || x > left + width)
        return -1.0;
    // The hover fraction is 0 at left and 1 at left + width - 1. x = left + width is still
    // accepted and gives slightly more than 1.
    return static_cast<double>(x - left) / (width - 1);
}

double TimeMapping::SessionAt(double hover) const {
    return visibleStart + hover * (visibleEnd - visibleStart);
}

double TimeMapping::SessionAtX(int x) const {
    const double hover = HoverAt(x);
    return hover < 0.0 ? -1.0 : SessionAt(hover);
}

double TimeMapping::FractionOfPixels(double pixels) const {
    const double full = width * zoom;
    return full > 0.0 ? pixels / full : 0.0;
}

int TimeMapping::PositionLineX(bool playing, double playFraction, double hover) const {
    if (playing) {
        if (playFraction < visibleStart || playFraction > visibleEnd)
            return -1;
        // The play line uses the same zoomed scale as XOf. The hover line below uses the plain
        // width, because hover is already a fraction of the visible range.
        return left + static_cast<int>(width * (playFraction - visibleStart) * zoom);
    }
    if (hover < 0.0)
        return -1;
    return left + static_cast<int>(width * hover);
}
