#pragma once
// The graph pane below the tracks pane: edits the automation graphs of the session (volume,
// brainwave entrainment, bilateral sound) and the graph-mode properties of the selected
// segment. A command strip holds the graph selector and the editing buttons; the area below
// shows the current graph over the segment's (or the session's) time span, lined up with the
// tracks above, with an optional reference graph behind it. Points are added by clicking,
// moved by dragging and deleted by dragging them out above or below the area. Every change goes
// through the graph's own operations (which hold its lock, so the mixer may evaluate it
// meanwhile) and is reported to the view. UI thread only.

#include "model/Graph.h"
#include "ui/frame/AppPane.h"
#include "ui/graph/GraphList.h"
#include "ui/graph/GraphMapping.h"

#include <map>
#include <optional>

class CGraphScaleSlider;
class CSegment;
class CUiControlButtonIcon;
class CUiControlDroplist;

class CPaneGraph : public CAppPane {
    Q_OBJECT
public:
    static constexpr int kId = 20007;
    enum ControlId {
        kSelectorId = 20048,
        kSetId = 20049,
        kClearId = 20050,
        kFlatId = 20051,
        kEditId = 20053,
        kSmoothId = 20055,
        kLineId = 20056,
        kMoreId = 20059,
        kLessId = 20060,
        kCopyId = 20061,
        kPasteId = 20062,
        kFlipId = 20063,
        kMirrorId = 20064,
        kHelpId = 20065,
        kSliderId = 20066,
    };
    // Nominal sizes, scaled by the display scale.
    static constexpr int kStripHeight = 52;
    static constexpr int kAreaInset = 5;
    static constexpr int kHitGrow = 5;
    static constexpr int kHitTolerance = 10;

    explicit CPaneGraph(CVarnuView* view);
    /// Background of the graph area and of the margins around it.
    static QColor AreaBackground();

    /// Works on `doc`: the selector holds the session graphs and "Session Volume" is selected.
    void SetDocument(CVarnuDoc* doc, ViewState* state) override;
    /// The selected segment's graphs follow the session graphs; `index` selects segment graph
    /// `index`, -1 the first one (or "Session Volume" when the segment has none).
    void SetSegmentGraphs(CSegment* segment, int index);
    /// The selected segment changed (moved, resized, refitted): the pane follows it, keeping the
    /// current graph and point when the segment's graphs are still the listed ones.
    void FollowSegment(CSegment* segment);
    /// Session graphs only (no segment selected); a segment reference is dropped.
    void ClearSegmentGraphs();
    /// New or opened session: session graphs only, no reference.
    void ResetForSession();
    /// `segment` is going away: ends a drag on its graphs and drops its graphs and reference.
    void CloseEditForSegment(const CSegment* segment);
    /// The playback position as a session fraction (the view sets it while playing).
    void SetPlayPosition(double fraction);
    /// True while a point is being dragged.
    bool IsMouseBusy() const override { return m_dragging; }
    /// The point value dialog for the selected point (the Edit button and the E key).
    void OpenEditDialog();

    /// Carries out a command strip button.
    void RunCommand(int id);
    /// Makes selector entry `index` the current graph.
    void SelectGraph(int index);

    const CGraphList& List() const { return m_list; }
    int CurrentIndex() const { return m_current; }
    /// The current entry, or nullptr before a document is set.
    const GraphListEntry* Current() const;
    CGraph* CurrentGraph() const;
    int SelectedPoint() const { return m_selectedPoint; }
    const GraphListEntry* Reference() const { return m_reference ? &*m_reference : nullptr; }
    const CSegment* ReferenceSegment() const { return m_referenceSegment; }
    const CGraph& Clipboard() const { return m_clipboard; }
    /// The pixel mapping of an entry's graph in the pane as it is now.
    CGraphMapping MappingFor(const GraphListEntry& entry) const;
    CUiControlDroplist* Selector() const { return m_selector; }
    CUiControlButtonIcon* Button(int id) const;
    CGraphScaleSlider* Slider() const { return m_slider; }

protected:
    /// Where the pane's commands go (the view; tests record them).
    virtual intptr_t Notify(ViewCommand command, const ViewArgs& args = {});
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool TracksHover() const override { return true; }

private:
    void CreateStrip();
    void LayoutStrip();
    void Refill(CSegment* segment, int index);
    void Changed(bool fromSlider = false);
    /// One step of the history for a drag or a slider move: a gesture id until it ends.
    void BeginGesture();
    void EndGesture();
    void UpdateCurveButtons();
    void SetReference();
    void Scale(int position);
    void StopDrag();
    // Drawing (PaneGraphPaint.cpp).
    void PaintGrid(QPainter& painter, const CGraphMapping& map, const GraphListEntry& entry);
    void PaintGraph(QPainter& painter, const CGraphMapping& map, const CGraph& graph,
                    const QColor& colour, bool markers);
    void PaintLegend(QPainter& painter, const CGraphMapping& map);
    void PaintPointLabel(QPainter& painter, const CGraphMapping& map);
    void PaintPositionLine(QPainter& painter);
    /// The session fraction the "Point:" label shows (playback or hover), or -1.
    double LabelPosition() const;

    CGraphList m_list;
    int m_current = -1;
    int m_selectedPoint = 0;
    int m_hoverPoint = -1;
    bool m_dragging = false;
    std::int64_t m_gesture = 0;
    CGraph m_clipboard;
    std::optional<GraphListEntry> m_reference;
    const CSegment* m_referenceSegment = nullptr;
    double m_playPosition = -1.0;

    CUiControlDroplist* m_selector = nullptr;
    std::map<int, CUiControlButtonIcon*> m_buttons;
    CGraphScaleSlider* m_slider = nullptr;
};
