/*
 * Builds the graph pane's command strip and keeps the selector, buttons and scaling slider in step
 * with the current graph. Refill rebuilds the CGraphList from the document and an optional
 * segment, re-points or drops the reference entry, refills the selector, and ends in SelectGraph.
 * SelectGraph stops any drag, resets the point state and syncs the slider and curve buttons.
 * Changed reports edits to the view through Notify, grouping slider moves under one gesture id
 * until EndGesture closes it. m_current indexes m_list, and -1 means no current graph.
 */
#include "ui/graph/PaneGraph.h"

#include "ui/frame/ViewState.h"
#include "ui/graph/GraphEdit.h"
#include "ui/graph/GraphScaleSlider.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiStyle.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

struct ButtonSpec {
    int id;
    const char* text;
    const char* icon;
};

// In strip order; "Smooth" and "Line" share one place, only one of them is shown.
constexpr ButtonSpec kButtons[] = {
    {CPaneGraph::kSetId, "Set", "/icons/graph_set.svg"},
    {CPaneGraph::kClearId, "Clear", "/icons/graph_clear.svg"},
    {CPaneGraph::kSmoothId, "Smooth", "/icons/graph_smooth.svg"},
    {CPaneGraph::kLineId, "Line", "/icons/graph_line.svg"},
    {CPaneGraph::kFlatId, "Flat", "/icons/graph_flat.svg"},
    {CPaneGraph::kEditId, "Edit", "/icons/graph_edit.svg"},
    {CPaneGraph::kMoreId, "More", "/icons/graph_more.svg"},
    {CPaneGraph::kLessId, "Less", "/icons/graph_less.svg"},
    {CPaneGraph::kCopyId, "Copy", "/icons/gen_copy.svg"},
    {CPaneGraph::kPasteId, "Paste", "/icons/gen_paste.svg"},
    {CPaneGraph::kFlipId, "Flip", "/icons/graph_flip.svg"},
    {CPaneGraph::kMirrorId, "Mirror", "/icons/graph_mirror.svg"},
    {CPaneGraph::kHelpId, "Help", "/icons/gen_help.svg"},
};

} // namespace

CPaneGraph::CPaneGraph(CVarnuView* view) : CAppPane(view, kId) {
    setObjectName(QStringLiteral("Graph"));
    CreateStrip();
}

void CPaneGraph::CreateStrip() {
    m_selector = new CUiControlDroplist(this, kSelectorId);
    connect(m_selector, &CUiControlDroplist::SelectionChanged, this,
            [this](int index) { SelectGraph(index); });
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new CUiControlButtonIcon(this, spec.id);
        button->SetLayout(CUiControlButtonIcon::Layout::IconLeft);
        button->SetIcon(QString::fromLatin1(spec.icon), QString::fromLatin1(spec.text));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &CUiControl::Command, this, [this](int id) { RunCommand(id); });
        // The buttons are keyed by control id. LayoutStrip and UpdateCurveButtons index this map
        // with operator[], so every id in kButtons must be stored here.
        m_buttons[spec.id] = button;
    }
    m_slider = new CGraphScaleSlider(this, kSliderId);
    m_slider->SetBackground(AreaBackground());
    connect(m_slider, &CGraphScaleSlider::Moved, this, [this](int p) { Scale(p); });
    connect(m_slider, &CGraphScaleSlider::Released, this, [this] { EndGesture(); });
    // This must follow the loop, because it indexes m_buttons[kSmoothId] and m_buttons[kLineId];
    // before the loop, operator[] would insert null pointers.
    UpdateCurveButtons();
}

void CPaneGraph::LayoutStrip() {
    const int strip = CUiStyle::Scaled(kStripHeight);
    const int h = CUiStyle::Scaled(24);
    const int gap = CUiStyle::Scaled(4);
    const int y = (strip - h) / 2;
    const int edge = CUiStyle::Scaled(6);
    int x = edge;
    // With text, a button is its square icon width h plus the text advance and 12 scaled pixels of
    // padding; icon-only, it is h plus 8.
    auto widthOf = [h](CUiControlButtonIcon* button, bool text) {
        return text ? h + QFontMetrics(button->font()).horizontalAdvance(button->Text()) +
                          CUiStyle::Scaled(12)
                    : h + CUiStyle::Scaled(8);
    };
    // The buttons' total width, "Smooth" and "Line" sharing one place as wide as the wider.
    auto buttonsWidth = [&](bool text) {
        int total = 0;
        for (const ButtonSpec& spec : kButtons)
            if (spec.id != kLineId)
                total += (spec.id == kSmoothId ? std::max(widthOf(m_buttons[kSmoothId], text),
                                                          widthOf(m_buttons[kLineId], text))
                                               : widthOf(m_buttons[spec.id], text)) +
                         gap;
        return total;
    };
    // Every button stays reachable on a narrow pane: the selector gives up width first, then
    // the buttons show their icons only (their texts become tool tips).
    const int available = std::max(0, width() - 2 * edge);
    const int fullSelector = CUiStyle::Scaled(230);
    const int leastSelector = CUiStyle::Scaled(150);
    bool texts = true;
    int selectorWidth = fullSelector;
    // For example, with 700 for the text buttons and gap 4: available 900 gives 938 > 900, so the
    // selector shrinks to 900 - 8 - 700 = 192. Available 800 floors the selector at 150, and 858 >
    // 800 then drops the texts.
    if (selectorWidth + 2 * gap + buttonsWidth(true) > available) {
        selectorWidth = std::max(leastSelector, available - 2 * gap - buttonsWidth(true));
        if (selectorWidth + 2 * gap + buttonsWidth(true) > available) {
            texts = false;
            selectorWidth =
                std::clamp(available - 2 * gap - buttonsWidth(false), leastSelector, fullSelector);
        }
    }
    m_selector->setGeometry(x, y, selectorWidth, h);
    x += selectorWidth + 2 * gap;
    const int curveWidth =
        std::max(widthOf(m_buttons[kSmoothId], texts), widthOf(m_buttons[kLineId], texts));
    for (const ButtonSpec& spec : kButtons) {
        CUiControlButtonIcon* button = m_buttons[spec.id];
        button->SetTextShown(texts);
        const bool curve = spec.id == kSmoothId || spec.id == kLineId;
        const int w = curve ? curveWidth : widthOf(button, texts);
        button->setGeometry(x, y, w, h);
        // "Smooth" gets its box but x does not advance, so "Line" is placed at the same x.
        if (spec.id != kSmoothId)
            x += w + gap;
    }
    const GraphListEntry* entry = Current();
    const QRect margin = MarginBox();
    if (entry) {
        const CGraphMapping map = MappingFor(*entry);
        // The slider covers the grid from its top line to its bottom line inclusive (height + 1),
        // inset by one pixel on each side of the margin box.
        m_slider->setGeometry(margin.left() + 1, map.Top(), std::max(1, margin.width() - 2),
                              std::max(1, map.Height() + 1));
    }
    m_slider->setVisible(entry != nullptr);
}

void CPaneGraph::resizeEvent(QResizeEvent* event) {
    LayoutStrip();
    CAppPane::resizeEvent(event);
}

CUiControlButtonIcon* CPaneGraph::Button(int id) const {
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

intptr_t CPaneGraph::Notify(ViewCommand command, const ViewArgs& args) {
    return Send(command, args);
}

const GraphListEntry* CPaneGraph::Current() const {
    // m_current can be -1 or point past a shrunken list, so it is bounds-checked before use.
    return m_current >= 0 && m_current < m_list.Count() ? &m_list.Entry(m_current) : nullptr;
}

CGraph* CPaneGraph::CurrentGraph() const {
    const GraphListEntry* entry = Current();
    return entry ? entry->info.graph : nullptr;
}

CGraphMapping CPaneGraph::MappingFor(const GraphListEntry& entry) const {
    CGraphMapping::Frame frame;
    frame.timeArea = TimeArea();
    frame.stripHeight = CUiStyle::Scaled(kStripHeight);
    frame.inset = CUiStyle::Scaled(kAreaInset);
    if (m_state) {
        frame.visibleStart = m_state->visibleStart;
        frame.zoom = m_state->zoom;
    }
    frame.rangeStart = entry.RangeStart();
    frame.rangeEnd = entry.RangeEnd();
    return CGraphMapping(frame);
}

void CPaneGraph::SetDocument(CVarnuDoc* doc, ViewState* state) {
    CAppPane::SetDocument(doc, state);
    // A reference into the previous document's graphs is dropped before the list is rebuilt from
    // the new one.
    m_reference.reset();
    m_referenceSegment = nullptr;
    Refill(nullptr, -1);
}

void CPaneGraph::SetSegmentGraphs(CSegment* segment, int index) {
    Refill(segment, index);
}

void CPaneGraph::FollowSegment(CSegment* segment) {
    CGraphList fresh;
    if (m_doc)
        fresh.Fill(*m_doc, segment);
    // The lists count as the same only when they match entry by entry on both graph pointer and
    // owning segment.
    bool same = fresh.Count() == m_list.Count();
    for (int i = 0; same && i < fresh.Count(); ++i)
        same = fresh.Entry(i).info.graph == m_list.Entry(i).info.graph &&
               fresh.Entry(i).segment == m_list.Entry(i).segment;
    if (same) {
        // Segment ranges are read live from the segment: a repaint shows the new span.
        update();
        return;
    }
    // The graph pointer is taken before Refill replaces the entries. Afterwards it is reselected
    // if still listed; otherwise InitialSelection's choice stays.
    const CGraph* current = CurrentGraph();
    Refill(segment, -1);
    if (const int at = m_list.IndexOf(current); at >= 0 && at != m_current)
        SelectGraph(at);
}

void CPaneGraph::ClearSegmentGraphs() {
    Refill(nullptr, -1);
}

void CPaneGraph::ResetForSession() {
    StopDrag();
    m_reference.reset();
    m_referenceSegment = nullptr;
    Refill(nullptr, -1);
}

void CPaneGraph::CloseEditForSegment(const CSegment* segment) {
    if (!segment)
        return;
    // The reference is dropped when it belongs to the segment, whether it is named by the recorded
    // owner or by the entry's own segment.
    if (m_referenceSegment == segment || (m_reference && m_reference->segment == segment)) {
        m_reference.reset();
        m_referenceSegment = nullptr;
    }
    const GraphListEntry* entry = Current();
    bool listed = false;
    for (const GraphListEntry& e : m_list.Entries())
        listed = listed || e.segment == segment;
    if (entry && entry->segment == segment)
        StopDrag();
    // Rebuilding without a segment removes the listed segment graphs, leaving only the session
    // graphs.
    if (listed)
        Refill(nullptr, -1);
    update();
}

void CPaneGraph::Refill(CSegment* segment, int index) {
    // Ending the drag first releases the mouse and closes the gesture before the entries it works
    // on are cleared.
    StopDrag();
    m_list.Clear();
    if (m_doc)
        m_list.Fill(*m_doc, segment);
    // A reference whose graph is no longer offered is dropped; otherwise it takes the fresh
    // entry (titles and ranges may have changed).
    if (m_reference) {
        const int at = m_list.IndexOf(m_reference->info.graph);
        if (at < 0) {
            m_reference.reset();
            m_referenceSegment = nullptr;
        } else {
            // The reference takes a fresh copy of the matching entry, so its title, range and
            // segment follow the rebuilt list.
            m_reference = m_list.Entry(at);
        }
    }
    QStringList items;
    for (const GraphListEntry& e : m_list.Entries())
        items << QString::fromStdString(e.selectorText);
    m_selector->SetItems(items);
    m_current = -1;
    // An empty list (no document) passes -1, leaving no current graph; LayoutStrip then hides the
    // slider.
    SelectGraph(m_list.Count() ? m_list.InitialSelection(index) : -1);
}

void CPaneGraph::SelectGraph(int index) {
    StopDrag();
    m_current = index >= 0 && index < m_list.Count() ? index : -1;
    m_selector->SetSelected(m_current);
    m_selectedPoint = 0;
    m_hoverPoint = -1;
    if (CGraph* graph = CurrentGraph())
        m_slider->SetPos(GraphEdit::PositionForLargest(*graph));
    UpdateCurveButtons();
    // The strip is laid out again because the curve button shown and the slider's geometry depend
    // on the current entry.
    LayoutStrip();
    update();
}

void CPaneGraph::SetPlayPosition(double fraction) {
    m_playPosition = fraction;
    update();
}

void CPaneGraph::UpdateCurveButtons() {
    const CGraph* graph = CurrentGraph();
    // The visible button offers the other mode: "Smooth" while the graph is straight, "Line" while
    // it is curved.
    const bool curved = graph && graph->IsCurved();
    m_buttons[kSmoothId]->setVisible(!curved);
    m_buttons[kLineId]->setVisible(curved);
}

void CPaneGraph::Changed(bool fromSlider) {
    CGraph* graph = CurrentGraph();
    if (graph) {
        // Edits can remove points, so the selection is clamped back into range, falling to 0 on an
        // empty graph.
        m_selectedPoint = std::clamp(m_selectedPoint, 0, std::max(0, graph->GetPointCount() - 1));
        // During a slider move the slider already shows the position, so it is not reset from the
        // graph.
        if (!fromSlider)
            m_slider->SetPos(GraphEdit::PositionForLargest(*graph));
    }
    UpdateCurveButtons();
    ViewArgs args;
    args.text = "Edit graph";
    // Slider moves open a gesture so consecutive moves merge into one history step; other edits
    // pass whatever gesture is open, 0 when none.
    if (fromSlider)
        BeginGesture();
    args.extra = m_gesture;
    Notify(ViewCommand::SetModified, args);
    Notify(ViewCommand::HoverChanged);
    update();
}

void CPaneGraph::BeginGesture() {
    if (m_gesture == 0)
        m_gesture = Notify(ViewCommand::NewGesture);
}

void CPaneGraph::EndGesture() {
    if (m_gesture == 0)
        return;
    // The id is cleared before notifying, so a repeated call returns early.
    m_gesture = 0;
    Notify(ViewCommand::EndGesture);
}

void CPaneGraph::StopDrag() {
    // The gesture ends even when no drag is active, which also closes a slider gesture.
    EndGesture();
    if (!m_dragging)
        return;
    m_dragging = false;
    // The grab is released only if this pane holds it.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    unsetCursor();
    m_hoverPoint = -1; // the next move sets the cursor again
}
