// CPaneTracks: the view's operations, selection and row scrolling.

#include "ui/tracks/PaneTracks.h"

#include "model/SessionEditor.h"
#include "model/VarnuDoc.h"
#include "ui/frame/ViewState.h"
#include "ui/tracks/CrossFades.h"

#include <algorithm>

// The reorder timer ticks every kReorderScrollMs (50 ms) while a track is dragged, so the rows can
// auto-scroll near the edges. It is started by StartReorder and stopped by DropTrack or by its own
// tick.
CPaneTracks::CPaneTracks(CVarnuView* view, CSessionEditor& editor, int id)
    : CTimePane(view, id), m_editor(editor) {
    setObjectName(QStringLiteral("Tracks"));
    m_reorderTimer.setInterval(kReorderScrollMs);
    connect(&m_reorderTimer, &QTimer::timeout, this, &CPaneTracks::OnReorderTick);
}

TrackRows CPaneTracks::Rows() const {
    TrackRows rows;
    // The same at-least-1 rule as SetUpVerticalBar keeps the row geometry and the scroll bar's
    // range in agreement.
    rows.rowHeight = m_state ? std::max(1, m_state->rowHeight) : 1;
    rows.count = m_doc ? m_doc->m_tracks.GetCount() : 0;
    rows.position = m_vbar.Position();
    rows.paneHeight = height();
    return rows;
}

CTrack* CPaneTracks::TrackAt(int row) const {
    return m_doc ? m_doc->m_tracks.Get(row) : nullptr;
}

CSegment* CPaneTracks::SelectedSegment() const {
    return m_editor.SelectedSegment();
}
CTrack* CPaneTracks::SelectedTrack() const {
    return m_editor.SelectedTrack();
}
int CPaneTracks::SelectedTrackIndex() const {
    return m_editor.GetSelection().track;
}
int CPaneTracks::SelectedSegmentIndex() const {
    return m_editor.GetSelection().segment;
}

// Covers every press-to-release gesture: a segment drag, a row or header border resize, a track
// reorder, or dragging the scroll bar.
bool CPaneTracks::IsMouseBusy() const {
    return m_dragging || m_rowBorderDrag || m_headerBorderDrag || m_reorder || m_vbar.IsDragging();
}

// A value of -1 means no track or no segment. Every selection change here is announced to the
// view.
void CPaneTracks::Select(int track, int segment) {
    m_editor.SetSelection(track, segment);
    Notify(ViewCommand::SegmentSelected);
}

// The bar's range depends on the track count, the row height and the margin box. So it is rebuilt
// before any scroll position is set, or it would clamp against a stale range.
void CPaneTracks::SetUpVerticalBar() {
    const int count = m_doc ? m_doc->m_tracks.GetCount() : 0;
    const int rowHeight = m_state ? std::max(1, m_state->rowHeight) : 1;
    m_vbar.SetUp(true, MarginBox(), count, rowHeight);
}

void CPaneTracks::Reset() {
    m_editor.SetSelection(-1, -1);
    m_hoverTrack = m_hoverSegment = -1;
    // The fitted height is set before the bar is rebuilt, so the range already reflects the new
    // height when the position is reset to the top.
    if (m_state && m_doc)
        m_state->rowHeight =
            TrackRows::FittedRowHeight(height(), m_doc->m_tracks.GetCount(), Scale());
    SetUpVerticalBar();
    m_vbar.SetPosition(0.0);
    update();
    Notify(ViewCommand::SegmentSelected);
}

void CPaneTracks::ScrollRows(double rows) {
    SetUpVerticalBar();
    // ScrolledBy starts from the bar's current position, because Rows() reads it.
    m_vbar.SetPosition(Rows().ScrolledBy(rows));
    update();
}

void CPaneTracks::MakeRowVisible(int row) {
    SetUpVerticalBar();
    m_vbar.SetPosition(Rows().ShowingRow(row));
    update();
}

void CPaneTracks::TrackCountChanged() {
    SetUpVerticalBar();
    update();
}

void CPaneTracks::resizeEvent(QResizeEvent* event) {
    // The margin box follows the pane size, so the bar is rebuilt before the base class handles
    // the resize.
    SetUpVerticalBar();
    CTimePane::resizeEvent(event);
}

bool CPaneTracks::HandFadesToNeighbours() {
    CTrack* track = SelectedTrack();
    if (!track || !SelectedSegment())
        return false;
    // Nothing is repainted when no fade was handed over. Without a selected segment the method
    // returns false.
    const bool changed = CrossFades::HandToNeighbours(track->m_segments, SelectedSegmentIndex(),
                                                      Mapping(), SessionSeconds());
    if (changed)
        update();
    return changed;
}

void CPaneTracks::NormaliseCrossFades() {
    if (!m_doc)
        return;
    CrossFades::Normalise(m_doc->m_tracks, SessionSeconds());
    update();
}

// The test is done in pixels through the current mapping, so edges on the same pixel do not count
// as overlap. For example, with the segment ending at x 310 and the next starting at x 300,
// fadeOut gives true. A missing neighbour gives false.
bool CPaneTracks::OverlapsNeighbour(bool fadeOut) const {
    const CTrack* track = SelectedTrack();
    const CSegment* segment = SelectedSegment();
    if (!track || !segment)
        return false;
    const TimeMapping map = Mapping();
    const int index = SelectedSegmentIndex();
    if (fadeOut) {
        const CSegment* next = track->m_segments.Get(index + 1);
        return next && map.XOf(segment->m_end) > map.XOf(next->m_start);
    }
    const CSegment* previous = track->m_segments.Get(index - 1);
    return previous && map.XOf(previous->m_end) > map.XOf(segment->m_start);
}
