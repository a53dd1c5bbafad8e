// CPaneTracks: pressing, dragging and releasing the mouse (Qt keeps the mouse with the pane
// from press to release); hover state and cursors.

#include "ui/tracks/PaneTracks.h"

#include "model/SessionEditor.h"
#include "model/VarnuDoc.h"
#include "ui/frame/ViewState.h"
#include "ui/tracks/TrackCursors.h"

#include <QMouseEvent>

#include <cmath>

// The selected segment index is passed only when `row` is the selected track, and -1 otherwise. A
// row without a track gives -1.
int CPaneTracks::HoverSegmentAt(int row, const QPoint& point) const {
    const CTrack* track = TrackAt(row);
    if (!track)
        return -1;
    const TrackRows rows = Rows();
    const int selected = row == SelectedTrackIndex() ? SelectedSegmentIndex() : -1;
    return TrackHitTest::SegmentAt(track->m_segments, selected, point, Mapping(), rows.Top(row),
                                   rows.Bottom(row), Scale());
}

void CPaneTracks::SetCursorId(int id) {
    // Skipping an unchanged id avoids calling setCursor on every hover move.
    if (id == m_cursorId)
        return;
    m_cursorId = id;
    setCursor(TrackCursors::Get(id));
}

// This only acts on presses left of the header's right edge and on a row. It returns true when a
// control took the press, so mousePressEvent goes no further. Mute and solo are toggled, sent live
// and recorded as a history step. The swatch only asks the view to handle the colour of `row`.
bool CPaneTracks::PressHeaderControl(const QPoint& point) {
    if (!m_state || point.x() >= m_state->trackHeaderWidth)
        return false;
    const int row = Rows().RowAt(point.y());
    if (row < 0)
        return false;
    switch (HeaderControls::For(Rows().Top(row), Scale()).At(point)) {
    case HeaderControl::Mute:
        m_editor.ToggleMute(row);
        Notify(ViewCommand::LiveUpdate);
        RecordEdit("Mute track");
        break;
    case HeaderControl::Solo:
        m_editor.ToggleSolo(row);
        Notify(ViewCommand::LiveUpdate);
        RecordEdit("Solo track");
        break;
    case HeaderControl::Swatch:
        Notify(ViewCommand::TrackColour, row);
        break;
    case HeaderControl::None:
        return false;
    }
    update();
    return true;
}

void CPaneTracks::mousePressEvent(QMouseEvent* event) {
    // Only left presses count, and only with a document and view state, which the later steps use
    // without checking.
    if (event->button() != Qt::LeftButton || !m_doc || !m_state)
        return;
    const QPoint point = event->position().toPoint();
    m_mouse = point;
    // The order sets precedence: header controls first, then the scroll bar margin, then the rows.
    if (PressHeaderControl(point))
        return;
    if (MarginBox().contains(point)) {
        SetUpVerticalBar();
        if (m_vbar.Press(point))
            update();
        return;
    }
    const TrackRows rows = Rows();
    const int row = rows.RowAt(point.y());
    // A press below the last row clears the selection. A press above the rows, with no row under
    // it, does nothing.
    if (row < 0) {
        if (point.y() >= rows.RowsBottom()) {
            Select(-1, -1);
            update();
        }
        return;
    }
    PressRow(row, HoverSegmentAt(row, point), point);
}

void CPaneTracks::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click is two presses; the second one acts as a press of its own.
    mousePressEvent(event);
}

// The checks run in priority order. While playing, a press only selects. Otherwise the order is:
// row border (left of the margin), header border, a segment box, empty time area, and finally the
// header, which starts a reorder.
void CPaneTracks::PressRow(int row, int segment, const QPoint& point) {
    const double s = Scale();
    const TrackRows rows = Rows();
    if (m_state->isPlaying) {
        Select(row, segment);
        update();
        return;
    }
    if (point.x() < MarginBox().left() &&
        TrackHitTest::IsRowBorder(point.y(), rows.Top(row), rows.Bottom(row), s)) {
        m_rowBorderDrag = true;
        // The height at press is the base that later moves add their total offset to.
        m_rowHeightAtPress = m_state->rowHeight;
        m_press = point;
        return;
    }
    if (TrackHitTest::IsHeaderBorder(point, m_state->trackHeaderWidth, rows.RowsBottom(), s)) {
        m_headerBorderDrag = true;
        // Cleared for the whole header drag and set again in mouseReleaseEvent.
        m_state->isReady = false;
        m_press = point;
        return;
    }
    if (segment >= 0) {
        m_editor.SetSelection(row, segment);
        StartSegmentDrag(point);
        return;
    }
    const QRect area = TimeArea();
    if (point.x() >= area.left() && point.x() < area.left() + area.width()) {
        // A press inside a segment's time span that missed every box creates nothing.
        if (!TrackHitTest::OverSegmentSpan(TrackAt(row)->m_segments, point.x(), Mapping()))
            StartCreating(row, point);
        return;
    }
    if (point.x() < m_state->trackHeaderWidth)
        StartReorder(row);
}

void CPaneTracks::StartCreating(int row, const QPoint& point) {
    const TimeMapping map = Mapping();
    // The new segment starts as wide as the minimum box, converted from pixels to a session
    // fraction. A negative result from the editor means nothing was created and no drag begins.
    const double width = map.FractionOfPixels(TrackHitTest::MinimumBoxWidth(Scale()));
    if (m_editor.CreateSegmentAt(row, map.SessionAtX(point.x()), width) < 0)
        return;
    // Set before StartSegmentDrag so it skips UpdateHoverState, which could replace the drag mode
    // chosen here.
    m_creating = true;
    m_dragMode = kMove;
    StartSegmentDrag(point);
}

void CPaneTracks::StartSegmentDrag(const QPoint& point) {
    const CSegment* segment = SelectedSegment();
    if (!segment)
        return;
    // Each later step is computed from this snapshot plus the total mouse offset, not from the
    // previous step, so rounding does not build up.
    m_at = SegmentDrag::StartOf(*segment, SessionSeconds());
    m_press = point;
    m_dragging = true;
    Notify(ViewCommand::SegmentSelected);
    // For an ordinary press, the drag mode is the one the hover state picks under the pointer,
    // such as an edge resize or a move.
    if (!m_creating)
        UpdateHoverState(point);
    SetCursorId(kCursorMove);
    update();
}

void CPaneTracks::StartReorder(int row) {
    m_reorder = true;
    m_reorderTrack = row;
    // The drop row starts on the pressed row, so a release without movement makes DropTrack return
    // with nothing moved.
    m_dropRow = row;
    Select(row, -1);
    SetCursorId(kCursorGrab);
    m_reorderTimer.start();
    update();
}

void CPaneTracks::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    m_mouse = point;
    // The shared hover position is updated even without a document.
    UpdateHover(point.x());
    if (!m_state || !m_doc)
        return;
    if (m_vbar.IsDragging()) {
        if (m_vbar.Drag(point))
            update();
        return;
    }
    if (m_rowBorderDrag) {
        m_state->rowHeight =
            TrackRows::DraggedRowHeight(m_rowHeightAtPress, point.y() - m_press.y(), Scale());
        SetUpVerticalBar();
        update();
        return;
    }
    if (m_headerBorderDrag) {
        m_state->trackHeaderWidth = TrackRows::DraggedHeaderWidth(point.x(), 0, Scale());
        SetUpVerticalBar();
        Notify(ViewCommand::RepaintPanes);
        update();
        return;
    }
    if (m_reorder) {
        const TrackRows rows = Rows();
        // The drop row changes only while the pointer is inside the pane and above the rows'
        // bottom. Elsewhere the last valid row is kept.
        if (point.y() >= 0 && point.y() < std::min(height(), rows.RowsBottom()))
            m_dropRow = rows.RowAt(point.y());
        update();
        return;
    }
    if (m_dragging) {
        DragSegment(point);
        return;
    }
    UpdateHoverState(point);
}

void CPaneTracks::DragSegment(const QPoint& point) {
    CTrack* track = SelectedTrack();
    CSegment* segment = SelectedSegment();
    if (!track || !segment)
        return;
    const int length = SessionSeconds();
    const TimeMapping map = Mapping();
    const int index = SelectedSegmentIndex();
    // `g` is the total horizontal offset from the press and `m` the minimum box width, both as
    // session fractions, as Step expects.
    const double g = map.FractionOfPixels(point.x() - m_press.x());
    const double m = map.FractionOfPixels(TrackHitTest::MinimumBoxWidth(Scale()));
    const DragBounds bounds = SegmentDrag::BoundsOf(
        track->m_segments.Get(index - 1), track->m_segments.Get(index + 1), m_at.span, length);
    double start = segment->m_start;
    double end = segment->m_end;
    SegmentDrag::Step(m_dragMode, m_at, g, m, bounds, start, end);
    segment->m_start = start;
    segment->m_end = end;
    // The edges are written back first, because FollowOverlaps reads them to set the neighbours'
    // fades and edges.
    SegmentDrag::FollowOverlaps(track->m_segments, index, map, length);
    if (m_creating)
        m_dragMode = SegmentDrag::CreatingMode(point.x(), m_press.x());
    Notify(ViewCommand::SessionRefresh);
    Notify(ViewCommand::MarkerToSegment);
    update();
}

void CPaneTracks::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // Each active gesture is finished before all flags are cleared together, so no gesture state
    // outlives a release.
    if (m_vbar.IsDragging())
        m_vbar.Release();
    if (m_reorder)
        DropTrack();
    if (m_dragging)
        ReleaseSegmentDrag(point);
    if (m_headerBorderDrag && m_state)
        m_state->isReady = true;
    m_dragging = m_creating = m_rowBorderDrag = m_headerBorderDrag = m_reorder = false;
    m_dropRow = m_reorderTrack = -1;
    UpdateHoverState(point);
    update();
}

void CPaneTracks::ReleaseSegmentDrag(const QPoint& point) {
    CSegment* segment = SelectedSegment();
    if (!segment)
        return;
    // The click threshold is half of 6 x scale, truncated: 3 px at scale 1 and 9 / 2 = 4 px at
    // scale 1.5. Under that, the new segment is dropped.
    if (m_creating && std::abs(point.x() - m_press.x()) < static_cast<int>(6 * Scale()) / 2) {
        // A click on an empty place is no segment: the one the press made goes again.
        Notify(ViewCommand::DeleteSegment);
        m_hoverTrack = m_hoverSegment = -1;
        return;
    }
    // Edges are clamped to the session range 0..1 only at release; during the drag they follow the
    // bounds alone.
    segment->m_start = std::max(segment->m_start, 0.0);
    segment->m_end = std::min(segment->m_end, 1.0);
    if (SelectedTrack())
        Notify(ViewCommand::SessionRefresh);
    // The whole drag is one step of the history.
    RecordEdit(m_creating            ? "Create segment"
               : m_dragMode == kMove ? "Move segment"
                                     : "Resize segment");
}

void CPaneTracks::RecordEdit(const char* action) {
    ViewArgs args;
    args.text = action;
    Notify(ViewCommand::SetModified, args);
}

void CPaneTracks::DropTrack() {
    // The timer stops whether or not a move follows.
    m_reorderTimer.stop();
    const int from = m_reorderTrack;
    const int to = m_dropRow;
    if (to < 0 || to == from)
        return;
    // The editor keeps the selection on the moved track (one row less when it moved down).
    if (m_editor.MoveTrack(from, to)) {
        Notify(ViewCommand::SegmentSelected);
        RecordEdit("Move track");
    }
}

// A tick ends the timer once reordering has stopped. Otherwise it scrolls by an amount derived
// from the last pointer position, so holding still near an edge keeps scrolling without mouse
// events.
void CPaneTracks::OnReorderTick() {
    if (!m_reorder) {
        m_reorderTimer.stop();
        return;
    }
    const double amount = Rows().AutoScrollAmount(m_mouse.y(), Scale());
    if (amount != 0.0)
        ScrollRows(amount);
}

void CPaneTracks::UpdateHoverState(const QPoint& point) {
    if (!m_doc || !m_state)
        return;
    const double s = Scale();
    const TrackRows rows = Rows();
    const int row = rows.RowAt(point.y());
    const int segment = row >= 0 ? HoverSegmentAt(row, point) : -1;
    HeaderControl control = HeaderControl::None;
    if (row >= 0 && point.x() < m_state->trackHeaderWidth)
        control = HeaderControls::For(rows.Top(row), s).At(point);
    // The control row is compared too, so hovering the same control on another row still repaints
    // both rows.
    const bool changed = row != m_hoverTrack || segment != m_hoverSegment ||
                         control != m_hoverControl ||
                         (control != HeaderControl::None && row != m_hoverControlRow);
    m_hoverTrack = row;
    m_hoverSegment = segment;
    m_hoverControl = control;
    m_hoverControlRow = control == HeaderControl::None ? -1 : row;
    if (changed)
        update();

    // Cursor precedence runs from top to bottom: playing, header control, the selected segment's
    // box, another segment, row border, header border, then the arrow.
    if (m_state->isPlaying) {
        SetCursorId(segment >= 0 ? kCursorHand : kCursorArrow);
        return;
    }
    if (control != HeaderControl::None) {
        SetCursorId(kCursorHand);
        return;
    }
    const CSegment* selected = SelectedSegment();
    if (row >= 0 && selected && row == SelectedTrackIndex()) {
        const QRect box =
            TrackHitTest::DrawnBox(*selected, Mapping(), rows.Top(row), rows.Bottom(row), s);
        if (box.contains(point)) {
            const auto choice =
                TrackHitTest::DragModeAt(box, point.x(), SegmentDrag::IsFixedLength(*selected), s);
            // This is the place where a later press gets its drag mode, since StartSegmentDrag
            // keeps m_dragMode as hover left it.
            m_dragMode = choice.mode;
            SetCursorId(choice.cursor);
            return;
        }
    }
    if (segment >= 0)
        SetCursorId(kCursorHand);
    else if (row >= 0 && point.x() < MarginBox().left() &&
             TrackHitTest::IsRowBorder(point.y(), rows.Top(row), rows.Bottom(row), s))
        SetCursorId(kCursorSizeVertical);
    else if (TrackHitTest::IsHeaderBorder(point, m_state->trackHeaderWidth, rows.RowsBottom(), s))
        SetCursorId(kCursorSizeHorizontal);
    else
        SetCursorId(kCursorArrow);
}
