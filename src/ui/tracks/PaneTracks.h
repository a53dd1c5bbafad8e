#pragma once
// The tracks pane, the main editing surface: one row per track with its header (name, mute,
// solo, colour swatch) and its segments as boxes on the shared time axis. Pressing selects,
// creates, moves and resizes segments, reorders rows, and resizes rows and the header; the
// vertical scroll bar sits in the right margin. Edits go to the model through the session
// editor (whose selection is the pane's selection) and reach the view as commands.
// UI thread only.

#include "ui/kit/ScrollModel.h"
#include "ui/tracks/SegmentDrag.h"
#include "ui/tracks/TimePane.h"
#include "ui/tracks/TrackHitTest.h"
#include "ui/tracks/TrackRows.h"

#include <QTimer>

class CSegment;
class CSessionEditor;
class CTrack;

class CPaneTracks : public CTimePane {
    Q_OBJECT
public:
    static constexpr int kReorderScrollMs = 50;

    CPaneTracks(CVarnuView* view, CSessionEditor& editor, int id = 20006);

    // Operations of the view.

    /// New or opened session: no selection, fitted row height, scrolled to the top; sends the
    /// selection command.
    void Reset();
    /// Scrolls the rows by `rows` (may be fractional, negative upwards).
    void ScrollRows(double rows);
    /// Scrolls just enough to show `row`.
    void MakeRowVisible(int row);
    /// The track list changed its length: the vertical scroll bar is set up again.
    void TrackCountChanged();
    /// Hands the selected segment's fades to the neighbours its box overlaps.
    bool HandFadesToNeighbours();
    /// Evens out every cross-fade of the session (after length, sound file or video changes).
    void NormaliseCrossFades();
    /// Whether the selected segment's box overlaps its neighbour on that side.
    bool OverlapsNeighbour(bool fadeOut) const;

    CSegment* SelectedSegment() const;
    CTrack* SelectedTrack() const;
    int SelectedTrackIndex() const;
    int SelectedSegmentIndex() const;
    bool IsMouseBusy() const override;

    /// The row geometry for the current size, row height, track count and scroll position.
    TrackRows Rows() const;
    /// The first visible row (fractional while scrolled by parts of a row).
    double FirstRow() const { return Rows().FirstRow(); }
    const ScrollModel& VerticalBar() const { return m_vbar; }
    /// The cursor shown now (a TrackCursor value) and the drag mode it stands for.
    int CursorId() const { return m_cursorId; }
    int GetDragMode() const { return m_dragMode; }
    int HoverTrack() const { return m_hoverTrack; }
    int HoverSegment() const { return m_hoverSegment; }
    bool IsReordering() const { return m_reorder; }
    int DropRow() const { return m_dropRow; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Painting (PaneTracksPaint.cpp).
    void PaintRow(QPainter& painter, int row) const;
    void PaintHeader(QPainter& painter, int row) const;
    void PaintSegments(QPainter& painter, int row) const;
    void PaintSegment(QPainter& painter, int row, int index) const;

    // Mouse (PaneTracksMouse.cpp).
    bool PressHeaderControl(const QPoint& point);
    void PressRow(int row, int segment, const QPoint& point);
    void StartCreating(int row, const QPoint& point);
    void StartReorder(int row);
    /// The edit just made is a step of the history named `action`.
    void RecordEdit(const char* action);
    void StartSegmentDrag(const QPoint& point);
    void DragSegment(const QPoint& point);
    void ReleaseSegmentDrag(const QPoint& point);
    void DropTrack();
    void OnReorderTick();
    void UpdateHoverState(const QPoint& point);
    void SetCursorId(int id);

    int HoverSegmentAt(int row, const QPoint& point) const;
    CTrack* TrackAt(int row) const;
    void SetUpVerticalBar();
    void Select(int track, int segment);

    CSessionEditor& m_editor;
    ScrollModel m_vbar;
    QTimer m_reorderTimer;

    int m_hoverTrack = -1;
    int m_hoverSegment = -1;
    int m_hoverControlRow = -1;
    HeaderControl m_hoverControl = HeaderControl::None;
    bool m_dragging = false;
    bool m_creating = false;
    bool m_rowBorderDrag = false;
    bool m_headerBorderDrag = false;
    bool m_reorder = false;
    int m_reorderTrack = -1;
    int m_dropRow = -1;
    QPoint m_press;
    QPoint m_mouse;
    DragStart m_at;
    int m_dragMode = kMove;
    int m_rowHeightAtPress = 0;
    int m_cursorId = kCursorArrow;
};
