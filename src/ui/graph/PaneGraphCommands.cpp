// The command strip of the graph pane: the buttons, the scaling slider and the point dialog.

#include "model/MessageBox.h"
#include "ui/graph/DlgGraphEdit.h"
#include "ui/graph/GraphEdit.h"
#include "ui/graph/PaneGraph.h"

namespace {

void ShowPointLimit() {
    ShowMessage("Graph", "Cannot add more points to the graph.", {}, MessageIcon::Exclamation,
                MB_OK);
}

} // namespace

void CPaneGraph::RunCommand(int id) {
    // Help, Set, Clear and Edit are handled before the graph check because they do not go through
    // Changed here.
    if (id == kHelpId) {
        ViewArgs args;
        args.text = "EditingGraphs";
        Notify(ViewCommand::ShowHelpTopic, args);
        return;
    }
    if (id == kSetId) {
        SetReference();
        return;
    }
    if (id == kClearId) {
        m_reference.reset();
        m_referenceSegment = nullptr;
        update();
        return;
    }
    if (id == kEditId) {
        OpenEditDialog();
        return;
    }
    CGraph* graph = CurrentGraph();
    // Editing commands are ignored without a current graph and while a point is being dragged.
    if (!graph || m_dragging)
        return;
    switch (id) {
    case kSmoothId:
    case kLineId:
        // "Smooth" makes the graph curved and "Line" makes it straight.
        graph->SetCurved(id == kSmoothId);
        break;
    case kFlatId:
        graph->FlattenToAverage();
        // Flattening can change the point count, so the selection returns to the first point.
        m_selectedPoint = 0;
        break;
    case kMoreId:
        // The command is refused when the graph already has more than the limit or
        // AddRandomMidpoints fails. It returns before Changed, so no modification is reported.
        if (graph->GetPointCount() > GraphEdit::kMaxPointsBeforeMore ||
            !graph->AddRandomMidpoints()) {
            ShowPointLimit();
            return;
        }
        break;
    case kLessId:
        graph->ThinOut();
        break;
    case kCopyId:
        m_clipboard.CopyFrom(*graph);
        return; // the graph itself is unchanged
    case kPasteId:
        graph->CopyFrom(m_clipboard);
        break;
    case kFlipId:
        graph->Invert();
        break;
    case kMirrorId:
        graph->Mirror();
        break;
    default:
        return;
    }
    Changed();
}

void CPaneGraph::SetReference() {
    const GraphListEntry* entry = Current();
    if (!entry)
        return;
    // The reference holds a copy of the entry, so it outlives a rebuild of the list; Refill later
    // re-points or drops it.
    m_reference = *entry;
    m_referenceSegment = nullptr;
    if (!entry->session) {
        CSegment* selected = nullptr;
        ViewArgs args;
        args.out = &selected;
        Notify(ViewCommand::QuerySegmentObject, args);
        // The graph's owner is the selected segment; should the view answer otherwise, the
        // owner still names the reference.
        m_referenceSegment = entry->segment;
    }
    update();
}

void CPaneGraph::Scale(int position) {
    CGraph* graph = CurrentGraph();
    if (!graph || m_dragging)
        return;
    GraphEdit::ScaleToPosition(*graph, position);
    Changed(true);
}

void CPaneGraph::OpenEditDialog() {
    const GraphListEntry* current = Current();
    if (!current || m_dragging)
        return;
    const GraphListEntry entry = *current; // the list may be rebuilt while the dialog is open
    CDPoint point;
    entry.info.graph->GetPoint(m_selectedPoint, point);
    // Converts the normalised level to display units. For example, minimum 0, maximum 200 and y
    // 0.5 give 100.
    const double value = entry.info.minimum + point.y * (entry.info.maximum - entry.info.minimum);
    CDlgGraphEdit dialog(this);
    dialog.SetValue(QString::fromStdString(GraphEdit::FormatValue(value, entry.info.precise)),
                    entry.info.precise);
    dialog.CentreOnParent();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // If the list was rebuilt and the graph is now elsewhere or gone, the dialog's value is
    // discarded.
    if (m_list.IndexOf(entry.info.graph) != m_current)
        return; // the graph went away meanwhile
    const double level = GraphEdit::LevelFromText(dialog.ValueText().toStdString(),
                                                  entry.info.minimum, entry.info.maximum);
    const bool flat = dialog.SetAllPoints();
    GraphEdit::ApplyPointLevel(*entry.info.graph, m_selectedPoint, level, flat);
    // Setting all points flattens the graph, so the selection returns to the first point.
    if (flat)
        m_selectedPoint = 0;
    Changed();
}
