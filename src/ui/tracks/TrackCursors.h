#pragma once
// The tracks pane's own mouse cursors, 32 x 32 pixels, drawn once on first use: 320 pointing
// hand, 321 arrow right to a bar (resize end), 322 arrow left to a bar (resize start), 323
// double-headed horizontal arrow (move), 326 open hand (reordering rows). UI thread only.

#include <QCursor>

namespace TrackCursors {

/// The cursor for a TrackCursor value (TrackHitTest.h); the system's arrow and sizing arrows
/// for kCursorArrow, kCursorSizeVertical and kCursorSizeHorizontal.
QCursor Get(int id);

} // namespace TrackCursors
