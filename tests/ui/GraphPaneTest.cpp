// Drives the graph pane without the main view: a pane subclass records the commands it sends
// and answers the segment query; mouse events go straight to the pane, and the point dialog is
// answered through its own edit once it is open. Drawing is checked on a grab() of the pane.

#include "model/SegmentTone.h"
#include "model/TestSupport.h"
#include "model/VarnuDoc.h"
#include "ui/frame/ViewState.h"
#include "ui/graph/DlgGraphEdit.h"
#include "ui/graph/GraphScaleSlider.h"
#include "ui/graph/PaneGraph.h"
#include "ui/graph/PaneSplitterGraph.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiControlCheckbox.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiStyle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Stands in for the main view. Every command the pane sends through Notify is appended to sent, so
// tests can count them. The one query the tests need is answered from selectedSegment.
class RecordingPaneGraph : public CPaneGraph {
public:
    RecordingPaneGraph() : CPaneGraph(nullptr) {}
    // Counts how often a command was sent since construction, or since the test last cleared sent.
    int Count(ViewCommand command) const {
        return int(std::count(sent.begin(), sent.end(), command));
    }
    std::vector<ViewCommand> sent;
    std::string helpTopic;
    // Handed back to the pane for QuerySegmentObject; it stays null unless the test sets it.
    CSegment* selectedSegment = nullptr;

protected:
    // Always returns 0. The only answer the pane gets is the segment pointer written through
    // args.out.
    intptr_t Notify(ViewCommand command, const ViewArgs& args) override {
        sent.push_back(command);
        if (command == ViewCommand::ShowHelpTopic)
            helpTopic = args.text;
        // The pane passes the address of a CSegment pointer in args.out; a null out is skipped, so
        // nothing is written.
        if (command == ViewCommand::QuerySegmentObject && args.out)
            *static_cast<CSegment**>(args.out) = selectedSegment;
        return 0;
    }
};

// Keeps only the cursor values of GraphSplitterDrag notices and ignores every other command.
class RecordingSplitter : public CPaneSplitterGraph {
public:
    RecordingSplitter() : CPaneSplitterGraph(nullptr) {}
    std::vector<std::int64_t> drags;

protected:
    intptr_t Notify(ViewCommand command, const ViewArgs& args) override {
        if (command == ViewCommand::GraphSplitterDrag)
            drags.push_back(args.value);
        return 0;
    }
};

// Builds a mouse event and sends it straight to the widget. The changing button is Left for
// presses and releases and none for moves. The buttons argument gives the held state, so releases
// and hover moves pass Qt::NoButton. Positions are widget-local, and the global position is mapped
// from them.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos,
               Qt::MouseButtons buttons = Qt::LeftButton) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Spreads count points evenly from x 0 to x 1 at one level; for example, 3 gives x 0, 0.5 and 1.
// Needs a count of at least 2, since count - 1 is the divisor.
std::vector<CDPoint> EvenPoints(int count, double level = 0.5) {
    std::vector<CDPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({double(i) / (count - 1), level});
    return points;
}

// A 1156 x 200 pane: time area x 136..1135 (1000 pixels), grid from y 61, 130 pixels high.
class GraphPaneTest : public ::testing::Test {
protected:
    // Fixes the display scale and shows the whole session, 0 to 1, at zoom 1, so the pixel
    // geometry described above holds in every test.
    void SetUp() override {
        CUiStyle::SetDisplayScale(1.0);
        state.visibleStart = 0.0;
        state.visibleEnd = 1.0;
        state.zoom = 1.0;
        pane.resize(1156, 200);
        pane.SetDocument(&doc, &state);
    }
    // CurrentGraph and Current follow whatever the selector shows, so these helpers always address
    // the selected graph.
    CGraph& Graph() { return *pane.CurrentGraph(); }
    CGraphMapping Map() const { return pane.MappingFor(*pane.Current()); }
    // Turns a time and a value into a pane pixel through the current graph's mapping. The y is
    // rounded to the nearest pixel. With a session graph, t 0.4 lands about 400 pixels right of x
    // 136.
    QPoint At(double t, double v) const {
        const CGraphMapping map = Map();
        return QPoint(map.XOf(t), int(std::lround(map.YOf(v))));
    }
    // Reads the selector's entries in order, because the tests compare whole lists.
    std::vector<std::string> SelectorTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < pane.Selector()->Count(); ++i)
            texts.push_back(pane.Selector()->ItemText(i).toStdString());
        return texts;
    }

    // Collects message boxes instead of showing them. As the first member, it is built before and
    // destroyed after the document and the pane.
    RecordingMessageBox messages;
    CVarnuDoc doc;
    ViewState state;
    // The recording subclass, so each test can inspect what the pane sent.
    RecordingPaneGraph pane;
};

} // namespace

// The three session graphs always lead the list. Segment properties are appended only while in
// graph mode, prefixed with "-- ". Passing -1 selects the first segment graph, at list index 3,
// when there is one, and leaves index 0 otherwise. Passing 1 selects the second one, the carrier
// at list index 4.
TEST_F(GraphPaneTest, SelectorHoldsSessionGraphsThenTheSegmentsGraphModeProperties) {
    const std::vector<std::string> session{"Session Volume (%)", "Brainwave Entrainment (Hz)",
                                           "Bilateral Sound (CPM)"};
    EXPECT_EQ(SelectorTexts(), session);
    EXPECT_EQ(pane.CurrentGraph(), &doc.m_volumeGraph);
    EXPECT_EQ(pane.Current()->info.maximum, 200.0);

    CSegmentTone tone;
    tone.m_start = 0.25;
    tone.m_end = 0.75;
    pane.SetSegmentGraphs(&tone, -1); // no property in graph mode
    EXPECT_EQ(SelectorTexts(), session);
    EXPECT_EQ(pane.CurrentIndex(), 0);

    tone.m_volume.SetMode(PropertyMode::Graph);
    tone.m_carrier.SetMode(PropertyMode::Graph);
    pane.SetSegmentGraphs(&tone, -1);
    std::vector<std::string> expected = session;
    expected.push_back("-- Volume (%)");
    expected.push_back("-- Carrier (Hz)");
    EXPECT_EQ(SelectorTexts(), expected);
    EXPECT_EQ(pane.CurrentIndex(), 3);
    EXPECT_EQ(pane.CurrentGraph(), &tone.m_volume.m_graph);
    // The segment graph spans the segment: the area starts at the segment's x.
    EXPECT_EQ(Map().Area().left(), 136 + 250);
    // The width follows the same scale: 0.75 - 0.25 of 1000 pixels is 500.
    EXPECT_EQ(Map().RangeWidth(), 500);

    pane.SetSegmentGraphs(&tone, 1);
    EXPECT_EQ(pane.CurrentGraph(), &tone.m_carrier.m_graph);
    EXPECT_EQ(pane.Selector()->Selected(), 4);
    // Clearing drops the segment entries and falls back to the first session graph.
    pane.ClearSegmentGraphs();
    EXPECT_EQ(SelectorTexts(), session);
    EXPECT_EQ(pane.CurrentIndex(), 0);
}

// kSetId makes the graph on screen the reference. For a segment graph, the pane asks the view once
// for the segment object, which selectedSegment supplies here.
TEST_F(GraphPaneTest, ReferenceFollowsTheGraphsOnOffer) {
    CSegmentTone tone;
    tone.m_name = "Low hum";
    tone.m_volume.SetMode(PropertyMode::Graph);
    pane.selectedSegment = &tone;
    pane.SetSegmentGraphs(&tone, 0);
    pane.RunCommand(CPaneGraph::kSetId);
    ASSERT_NE(pane.Reference(), nullptr);
    EXPECT_EQ(pane.Reference()->info.graph, &tone.m_volume.m_graph);
    EXPECT_EQ(pane.ReferenceSegment(), &tone);
    EXPECT_EQ(pane.Count(ViewCommand::QuerySegmentObject), 1);

    // The segment's graphs go away with the selection, and so does their reference.
    pane.CloseEditForSegment(&tone);
    EXPECT_EQ(pane.Reference(), nullptr);
    // Only the three session graphs remain after the segment's graphs are closed.
    EXPECT_EQ(pane.List().Count(), 3);

    // A session graph set as the reference survives a change of segment graphs and has no segment.
    // kClearId and ResetForSession each remove it.
    pane.SelectGraph(1);
    pane.RunCommand(CPaneGraph::kSetId);
    pane.SetSegmentGraphs(&tone, 0);
    ASSERT_NE(pane.Reference(), nullptr); // a session reference stays
    EXPECT_EQ(pane.ReferenceSegment(), nullptr);
    pane.RunCommand(CPaneGraph::kClearId);
    EXPECT_EQ(pane.Reference(), nullptr);
    pane.RunCommand(CPaneGraph::kSetId);
    pane.ResetForSession();
    EXPECT_EQ(pane.Reference(), nullptr);
}

// A press on empty space adds a point and starts dragging it at once. The new point lands between
// the two end points as index 1, and the pane reports both a modification and a hover change.
TEST_F(GraphPaneTest, ClickAddsAPointAndDraggingItOutDeletesIt) {
    SendMouse(&pane, QEvent::MouseButtonPress, At(0.4, 0.8));
    ASSERT_EQ(Graph().GetPointCount(), 3);
    EXPECT_TRUE(pane.IsMouseBusy());
    EXPECT_EQ(pane.SelectedPoint(), 1);
    CDPoint p;
    Graph().GetPoint(1, p);
    EXPECT_NEAR(p.x, 0.4, 0.001);
    EXPECT_NEAR(p.y, 0.8, 0.01);
    EXPECT_GE(pane.Count(ViewCommand::SetModified), 1);
    EXPECT_GE(pane.Count(ViewCommand::HoverChanged), 1);

    // While the button is held, each move carries the picked point to the cursor's time and value.
    SendMouse(&pane, QEvent::MouseMove, At(0.6, 0.3));
    Graph().GetPoint(1, p);
    EXPECT_NEAR(p.x, 0.6, 0.001);
    EXPECT_NEAR(p.y, 0.3, 0.01);
    SendMouse(&pane, QEvent::MouseButtonRelease, At(0.6, 0.3), Qt::NoButton);
    EXPECT_FALSE(pane.IsMouseBusy());
    // Hovering over a point shows the hand, elsewhere the arrow.
    SendMouse(&pane, QEvent::MouseMove, At(0.6, 0.3) + QPoint(2, 0), Qt::NoButton);
    EXPECT_EQ(pane.cursor().shape(), Qt::PointingHandCursor);
    SendMouse(&pane, QEvent::MouseMove, At(0.3, 0.3), Qt::NoButton);
    EXPECT_EQ(pane.cursor().shape(), Qt::ArrowCursor);

    // Pressing on the point picks it up instead of adding another one.
    SendMouse(&pane, QEvent::MouseButtonPress, At(0.6, 0.3) + QPoint(6, -6));
    // The press is 6 pixels right of and above the point and still hits it, so the count stays 3.
    EXPECT_EQ(Graph().GetPointCount(), 3);
    EXPECT_TRUE(pane.IsMouseBusy());
    // 15 % of the height above the area: deleted, the drag ends, the first point is selected.
    SendMouse(&pane, QEvent::MouseMove, At(0.6, 1.15));
    EXPECT_EQ(Graph().GetPointCount(), 2);
    EXPECT_FALSE(pane.IsMouseBusy());
    EXPECT_EQ(pane.SelectedPoint(), 0);
    // Deleting by dragging out shows no message box.
    EXPECT_TRUE(messages.shown.empty());
}

// The limit is 251 points. From 250, a click adds the 251st silently. From 251, the click adds
// nothing and shows one exclamation box with only an OK button.
TEST_F(GraphPaneTest, ClickingAFullGraphShowsTheLimitMessage) {
    for (int count : {250, 251}) {
        // The points sit low at 0.1, so the click at value 0.9 lands away from every point and
        // tries to add one.
        Graph().SetPoints(EvenPoints(count, 0.1));
        messages.shown.clear();
        SendMouse(&pane, QEvent::MouseButtonPress, At(0.5, 0.9));
        // The release ends any drag the press started, so each round begins with the mouse idle.
        SendMouse(&pane, QEvent::MouseButtonRelease, At(0.5, 0.9), Qt::NoButton);
        if (count == 250) {
            EXPECT_EQ(Graph().GetPointCount(), 251);
            EXPECT_TRUE(messages.shown.empty());
        } else {
            EXPECT_EQ(Graph().GetPointCount(), 251);
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].caption, "Graph");
            EXPECT_EQ(messages.shown[0].headline, "Cannot add more points to the graph.");
            EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
            EXPECT_EQ(messages.shown[0].buttons, MB_OK);
        }
    }
}

TEST_F(GraphPaneTest, StripButtonsReshapeTheCurrentGraph) {
    struct Case {
        int command;
        std::vector<CDPoint> in;
        std::vector<CDPoint> out;
    };
    const std::vector<CDPoint> five{{0, 0.1}, {0.2, 0.2}, {0.5, 0.3}, {0.7, 0.4}, {1, 0.5}};
    const Case cases[] = {
        {CPaneGraph::kLessId, five, {{0, 0.1}, {0.5, 0.3}, {1, 0.5}}},
        {CPaneGraph::kMirrorId, {{0, 0.2}, {1, 0.8}}, {{0, 0.8}, {1, 0.2}}},
        {CPaneGraph::kMirrorId,
         {{0, 0.2}, {0.3, 0.9}, {1, 0.4}},
         {{0, 0.4}, {1 - 0.3, 0.9}, {1, 0.2}}},
        {CPaneGraph::kFlipId, {{0, 0.25}, {0.5, 1.0}, {1, 0.0}}, {{0, 0.75}, {0.5, 0.0}, {1, 1.0}}},
        {CPaneGraph::kFlatId, {{0, 0.2}, {0.5, 0.9}, {1, 0.4}}, {{0, 0.5}, {1, 0.5}}},
    };
    for (const Case& c : cases) {
        Graph().SetPoints(c.in);
        // Curved is set again each round, so the checks after the loop see only what Flat left
        // behind.
        Graph().SetCurved(true);
        pane.sent.clear();
        pane.RunCommand(c.command);
        const std::vector<CDPoint> out = Graph().GetPoints();
        ASSERT_EQ(out.size(), c.out.size()) << c.command;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.out[i].x, 1e-12) << c.command << " point " << i;
            EXPECT_NEAR(out[i].y, c.out[i].y, 1e-12) << c.command << " point " << i;
        }
        EXPECT_EQ(pane.Count(ViewCommand::SetModified), 1) << c.command;
    }
    // Flat also leaves straight lines, so "Smooth" is offered again.
    EXPECT_FALSE(Graph().IsCurved());
    // Smooth and Line are shown one at a time: Smooth while the graph is straight, Line while it
    // is curved.
    EXPECT_FALSE(pane.Button(CPaneGraph::kSmoothId)->isHidden());
    EXPECT_TRUE(pane.Button(CPaneGraph::kLineId)->isHidden());
    pane.Button(CPaneGraph::kSmoothId)->Click();
    EXPECT_TRUE(Graph().IsCurved());
    EXPECT_TRUE(pane.Button(CPaneGraph::kSmoothId)->isHidden());
    EXPECT_FALSE(pane.Button(CPaneGraph::kLineId)->isHidden());
}

// More inserts a point between each neighbouring pair, so n points become 2n - 1. Three points
// give 5, with new points at x 0.25 and 0.75, and 125 give 249. At 126 the command is refused with
// the limit message, and the graph stays as it was.
TEST_F(GraphPaneTest, MoreDoublesUpTo125PointsOnly) {
    Graph().SetPoints(EvenPoints(3));
    pane.RunCommand(CPaneGraph::kMoreId);
    const std::vector<CDPoint> out = Graph().GetPoints();
    ASSERT_EQ(out.size(), 5u);
    EXPECT_DOUBLE_EQ(out[1].x, 0.25);
    EXPECT_DOUBLE_EQ(out[3].x, 0.75);
    for (const CDPoint& p : out) {
        EXPECT_GE(p.y, 0.0);
        EXPECT_LE(p.y, 1.0);
    }
    for (int count : {125, 126}) {
        Graph().SetPoints(EvenPoints(count));
        messages.shown.clear();
        pane.RunCommand(CPaneGraph::kMoreId);
        EXPECT_EQ(Graph().GetPointCount(), count == 125 ? 249 : 126);
        EXPECT_EQ(messages.LastHeadline(),
                  count == 125 ? "" : "Cannot add more points to the graph.");
    }
}

TEST_F(GraphPaneTest, CopyAndPasteGoThroughThePaneClipboard) {
    // The clipboard starts as a flat graph at 0.5.
    Graph().SetPoints({{0, 0.9}, {1, 0.1}});
    pane.RunCommand(CPaneGraph::kPasteId);
    EXPECT_EQ(Graph().GetPoints(), (std::vector<CDPoint>{{0, 0.5}, {1, 0.5}}));

    Graph().SetPoints({{0, 0.1}, {0.3, 0.7}, {1, 0.2}});
    Graph().SetCurved(true);
    pane.RunCommand(CPaneGraph::kCopyId);
    Graph().SetFlat(0.0); // the copy does not follow the graph
    // Pasting into the bilateral graph, at index 2, brings back both the copied points and the
    // curved flag, so Line is shown.
    pane.SelectGraph(2);
    pane.RunCommand(CPaneGraph::kPasteId);
    EXPECT_EQ(doc.m_bilateralGraph.GetPoints(),
              (std::vector<CDPoint>{{0, 0.1}, {0.3, 0.7}, {1, 0.2}}));
    EXPECT_TRUE(doc.m_bilateralGraph.IsCurved());
    EXPECT_FALSE(pane.Button(CPaneGraph::kLineId)->isHidden());
}

// The dialog shows the selected point in the graph's units: 0.5 of the session volume maximum of
// 200 reads "100". Typing 250 is held at 200 and stored as 1.0. Typing 50 with Flat checked sets
// the whole graph to two points at 50 / 200 = 0.25.
TEST_F(GraphPaneTest, PointDialogStoresTheClampedValue) {
    struct Case {
        const char* typed;
        bool flat;
        std::vector<CDPoint> out;
    };
    const Case cases[] = {
        {"250", false, {{0, 0.5}, {0.5, 1.0}, {1, 0.5}}}, // session volume maximum is 200
        {"50", true, {{0, 0.25}, {1, 0.25}}},
    };
    for (const Case& c : cases) {
        Graph().SetPoints({{0, 0.5}, {0.5, 0.5}, {1, 0.5}});
        // A click on the middle point selects it without adding one, and the dialog edits the
        // selected point.
        SendMouse(&pane, QEvent::MouseButtonPress, At(0.5, 0.5));
        SendMouse(&pane, QEvent::MouseButtonRelease, At(0.5, 0.5), Qt::NoButton);
        ASSERT_EQ(pane.SelectedPoint(), 1);
        QString shownText;
        // The zero-delay timer fires once the event loop runs while OpenEditDialog has the dialog
        // open. It finds the visible dialog among the top-level widgets and answers it with
        // Return.
        QTimer::singleShot(0, [&] {
            CDlgGraphEdit* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<CDlgGraphEdit*>(w); d && d->isVisible())
                    dialog = d;
            // An ASSERT here returns only from the lambda, not from the test.
            ASSERT_NE(dialog, nullptr);
            shownText = dialog->ValueText();
            EXPECT_EQ(dialog->Edit()->GetMode(), CUiControlEdit::Mode::Integer);
            dialog->FlatCheck()->SetChecked(c.flat);
            dialog->Edit()->SetText(QString::fromLatin1(c.typed));
            QTest::keyClick(dialog->Edit(), Qt::Key_Return);
        });
        pane.OpenEditDialog();
        EXPECT_EQ(shownText, QStringLiteral("100"));
        EXPECT_EQ(Graph().GetPoints(), c.out) << c.typed;
    }
}

// Dragging the thumb to mid height sets position 50 and rescales every value by one factor. The
// peak 0.8 becomes 0.5, so the factor is 0.625: 0.2 becomes 0.125 and 0.4 becomes 0.25.
TEST_F(GraphPaneTest, SliderScalesTheGraphToItsThumb) {
    Graph().SetPoints({{0, 0.2}, {0.5, 0.8}, {1, 0.4}});
    pane.SelectGraph(0);
    CGraphScaleSlider* slider = pane.Slider();
    EXPECT_EQ(slider->Pos(), 20);
    // Mid height of the slider's pixel rows, which run from 0 to height - 1.
    const int y = int(std::lround(0.5 * (slider->height() - 1)));
    SendMouse(slider, QEvent::MouseButtonPress, QPoint(slider->width() / 2, y));
    SendMouse(slider, QEvent::MouseButtonRelease, QPoint(slider->width() / 2, y), Qt::NoButton);
    EXPECT_EQ(slider->Pos(), 50);
    const std::vector<CDPoint> out = Graph().GetPoints();
    EXPECT_NEAR(out[0].y, 0.125, 1e-12);
    EXPECT_NEAR(out[1].y, 0.5, 1e-12);
    EXPECT_NEAR(out[2].y, 0.25, 1e-12);
}

// Volume at 0.8 becomes the reference, then entrainment at 0.5 is selected. The current graph is
// drawn orange at its level and the reference in a muted colour at its own. The pixel halfway
// between them, at 0.65, shows neither colour.
TEST_F(GraphPaneTest, DrawsTheCurrentGraphInOrangeOverItsReference) {
    doc.m_volumeGraph.SetFlat(0.8);
    pane.RunCommand(CPaneGraph::kSetId);
    doc.m_entrainmentGraph.SetFlat(0.5);
    pane.SelectGraph(1);
    const QImage image = pane.grab().toImage();
    // Also looks one pixel above and below, so a line one pixel off the rounded y still counts.
    auto found = [&](QPoint at, QColor colour) {
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixelColor(at.x(), at.y() + dy) == colour)
                return true;
        return false;
    };
    EXPECT_TRUE(found(At(0.5, 0.5), QColor(255, 150, 0)));
    EXPECT_TRUE(found(At(0.5, 0.8), QColor(175, 135, 79)));
    EXPECT_EQ(image.pixelColor(At(0.5, 0.65)), QColor(60, 60, 60));
    // The top grid line carries the maximum as its label, left of the area.
    bool labelInk = false;
    const int top = Map().GridY(0);
    // Searches the columns just left of the area start at 136 for label-coloured pixels within 5
    // rows of the top grid line.
    for (int x = 100; x < 134 && !labelInk; ++x)
        for (int y = top - 5; y <= top + 5; ++y)
            labelInk = labelInk || image.pixelColor(x, y) == QColor(200, 210, 220);
    EXPECT_TRUE(labelInk);
}

TEST_F(GraphPaneTest, HelpAsksTheViewForTheTopic) {
    pane.Button(CPaneGraph::kHelpId)->Click();
    EXPECT_EQ(pane.Count(ViewCommand::ShowHelpTopic), 1);
    EXPECT_EQ(pane.helpTopic, "EditingGraphs");
}

// Moves before the press and after the release send nothing. Only the move made while pressed
// reports its y, here -30, above the 5-pixel-high splitter.
TEST(GraphSplitter, DragsReportTheCursorUntilReleased) {
    RecordingSplitter splitter;
    splitter.resize(400, 5);
    SendMouse(&splitter, QEvent::MouseMove, QPoint(10, 2), Qt::NoButton);
    EXPECT_TRUE(splitter.drags.empty());
    SendMouse(&splitter, QEvent::MouseButtonPress, QPoint(10, 2));
    EXPECT_TRUE(splitter.IsMouseBusy());
    SendMouse(&splitter, QEvent::MouseMove, QPoint(10, -30));
    SendMouse(&splitter, QEvent::MouseButtonRelease, QPoint(10, -30), Qt::NoButton);
    SendMouse(&splitter, QEvent::MouseMove, QPoint(10, -40), Qt::NoButton);
    EXPECT_EQ(splitter.drags, (std::vector<std::int64_t>{-30}));
    EXPECT_FALSE(splitter.IsMouseBusy());
}
