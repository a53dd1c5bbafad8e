// Drawing of the graph pane: grid and value labels, reference and current graph, legend,
// the "Point:" label and the hover or playback line.

#include "model/Segment.h"
#include "ui/frame/ViewState.h"
#include "ui/graph/GraphEdit.h"
#include "ui/graph/PaneGraph.h"
#include "ui/kit/UiStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <climits>

namespace {

const QColor kGrid(200, 210, 220);
const QColor kCurrent(255, 150, 0);
const QColor kReference(175, 135, 79);
const QColor kNoReference(110, 110, 110);
const QColor kPointLabel(213, 142, 41);
const QColor kPositionLine(180, 180, 180);

} // namespace

// Besides the pane fill, this colour fills the markers of unselected points so that they look
// hollow.
QColor CPaneGraph::AreaBackground() {
    return QColor(60, 60, 60);
}

void CPaneGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), AreaBackground());
    CUiStyle::FillPaneBackground(painter, QRect(0, 0, width(), CUiStyle::Scaled(kStripHeight)));
    painter.setFont(CUiStyle::Font());
    const GraphListEntry* entry = Current();
    // Drawing order matters: the grid, then the reference curve under the current curve, then the
    // legend and the point label. The position line comes last and is drawn even when no graph is
    // current.
    if (entry) {
        const CGraphMapping map = MappingFor(*entry);
        PaintGrid(painter, map, *entry);
        const QRect time = TimeArea();
        const int strip = CUiStyle::Scaled(kStripHeight);
        painter.save();
        // The curves are clipped to the time area below the strip, so they never spill into the
        // header column or the top strip.
        painter.setClipRect(QRect(time.left(), strip, time.width(), height() - strip));
        // The reference curve uses its own mapping and has no markers.
        if (m_reference)
            PaintGraph(painter, MappingFor(*m_reference), *m_reference->info.graph, kReference,
                       false);
        PaintGraph(painter, map, *entry->info.graph, kCurrent, true);
        painter.restore();
        PaintLegend(painter, map);
        PaintPointLabel(painter, map);
    }
    PaintPositionLine(painter);
}

void CPaneGraph::PaintGrid(QPainter& painter, const CGraphMapping& map,
                           const GraphListEntry& entry) {
    const QRect area = map.Area();
    if (area.width() <= 0 || map.Height() <= 0)
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const int textHeight = metrics.height();
    // Starting at INT_MIN means the first label is always drawn.
    int lastLabelBottom = INT_MIN;
    // Lines are drawn for k = 0 to kGridSteps; only the top and bottom lines are solid. Each label
    // is maximum - k * (maximum - minimum) / 10, truncated to int. For example, minimum 0, maximum
    // 100 and k = 3 give 70.
    for (int k = 0; k <= CGraphMapping::kGridSteps; ++k) {
        const int y = map.GridY(k);
        QPen pen(kGrid, 1, k == 0 || k == CGraphMapping::kGridSteps ? Qt::SolidLine : Qt::DotLine);
        painter.setPen(pen);
        painter.drawLine(area.left(), y, area.left() + area.width() - 1, y);
        const double value =
            entry.info.maximum - k * (entry.info.maximum - entry.info.minimum) / 10.0;
        // The label box runs from x = 0 to 2 px left of the grid, so the text sits right-aligned
        // against the grid.
        const QRect label(0, y - textHeight / 2, area.left() - 2, textHeight);
        if (label.top() < lastLabelBottom)
            continue; // would overlap the label above
        painter.setPen(kGrid);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                         QString::asprintf("%d", static_cast<int>(value)));
        lastLabelBottom = label.top() + label.height();
    }
}

void CPaneGraph::PaintGraph(QPainter& painter, const CGraphMapping& map, const CGraph& graph,
                            const QColor& colour, bool markers) {
    const std::vector<CDPoint> points = graph.GetPoints();
    // The line follows the graph's curve when there is one, otherwise straight segments between
    // the points. Nothing is drawn when both are empty.
    std::vector<CDPoint> line = graph.GetCurve();
    if (line.empty())
        line = points;
    if (line.empty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(map.XOf(line.front().x), map.YOf(line.front().y));
    for (size_t i = 1; i < line.size(); ++i)
        path.lineTo(map.XOf(line[i].x), map.YOf(line[i].y));
    painter.setPen(
        QPen(colour, std::max(2, CUiStyle::Scaled(2)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    // Markers sit on the points, not on the curve samples. A selected point is filled white; a
    // hovered one gets only a white outline; the others are outlined in the curve colour.
    if (markers) {
        const int half = std::max(2, CUiStyle::Scaled(3));
        for (size_t i = 0; i < points.size(); ++i) {
            const QPointF c(map.XOf(points[i].x), map.YOf(points[i].y));
            const bool selected = static_cast<int>(i) == m_selectedPoint;
            const bool hover = static_cast<int>(i) == m_hoverPoint;
            painter.setPen(QPen(selected || hover ? Qt::white : colour, 1));
            painter.setBrush(selected ? QBrush(Qt::white) : QBrush(AreaBackground()));
            painter.drawRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
        }
    }
    // Antialiasing is switched back off because the same painter goes on to draw the legend, the
    // labels and the line.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void CPaneGraph::PaintLegend(QPainter& painter, const CGraphMapping& map) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height() + CUiStyle::Scaled(2);
    const int x = CUiStyle::Scaled(6);
    const int swatch = std::max(6, metrics.height() - CUiStyle::Scaled(6));
    // The value labels take the right part of the header column.
    const int labels = metrics.horizontalAdvance(QStringLiteral("00000")) + 2;
    // The text width is the header column width less the value-label column, the left margin, the
    // swatch and the gap. It is clamped to 0, and longer text is elided with "...".
    const int textWidth = std::max(
        0, m_state ? m_state->trackHeaderWidth - labels - x - swatch - CUiStyle::Scaled(6) : 0);
    int y = map.Top();
    // Each call draws one row at y and moves y down by one line height. An invalid colour draws no
    // swatch.
    auto row = [&](const QColor& colour, const QString& text) {
        if (colour.isValid())
            painter.fillRect(QRect(x, y + (line - swatch) / 2, swatch, swatch), colour);
        painter.setPen(CUiStyle::Text());
        painter.drawText(QRect(x + swatch + CUiStyle::Scaled(4), y, textWidth, line),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, textWidth));
        y += line;
    };
    // The "Reference" row is always drawn, in grey when there is no reference. The segment row and
    // the name row follow only when a reference exists.
    row(m_reference ? kReference : kNoReference, QStringLiteral("Reference"));
    if (!m_reference)
        return;
    if (m_referenceSegment) {
        const CRgbColor& c = m_referenceSegment->m_colour;
        const std::string& name = m_referenceSegment->m_name;
        row(QColor(c.red, c.green, c.blue),
            name.empty() ? QStringLiteral("Segment") : QString::fromStdString(name));
    }
    row(QColor(), QString::fromStdString(m_reference->info.name));
}

// Returns a time, not a fraction: the play position while playing, otherwise the hover fraction
// mapped into the visible window. It returns -1 when there is neither. For example, visibleStart
// 10, Span 20 and hover 0.25 give 15.
double CPaneGraph::LabelPosition() const {
    if (!m_state)
        return -1.0;
    if (m_state->isPlaying)
        return m_playPosition;
    if (m_state->hoverPosition < 0.0)
        return -1.0;
    return m_state->visibleStart + m_state->hoverPosition * m_state->Span();
}

void CPaneGraph::PaintPointLabel(QPainter& painter, const CGraphMapping& map) {
    const GraphListEntry* entry = Current();
    const double f = LabelPosition();
    if (!entry || f < 0.0)
        return;
    const double start = entry->RangeStart();
    const double end = entry->RangeEnd();
    // Times outside the entry's range, or an empty range, give no label. This also keeps end -
    // start away from zero in the division below.
    if (f < start || f > end || end <= start)
        return;
    // The time is normalised over the range, and the level that comes back is scaled linearly into
    // minimum to maximum. For example, time 15 in the range 10 to 30 evaluates at 0.25, and a
    // level of 0.5 with -12 to 12 gives 0.
    const double level = entry->info.graph->Evaluate((f - start) / (end - start));
    const double value = entry->info.minimum + level * (entry->info.maximum - entry->info.minimum);
    const QString text = QStringLiteral("Point: ") +
                         QString::fromStdString(GraphEdit::FormatValue(value, entry->info.precise) +
                                                entry->info.unit);
    const int h = painter.fontMetrics().height();
    painter.setPen(kPointLabel);
    // The label is drawn in the header column, on the bottom text line of the graph area.
    painter.drawText(QRect(CUiStyle::Scaled(6), map.Top() + map.Height() - h,
                           std::max(0, (m_state ? m_state->trackHeaderWidth : 0)), h),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

void CPaneGraph::PaintPositionLine(QPainter& painter) {
    if (!m_state || !m_state->isReady)
        return;
    const QRect time = TimeArea();
    int x = 0;
    // While playing, x is the play position's offset from visibleStart times zoom times the time
    // width. The line is hidden when the position falls outside the visible window.
    if (m_state->isPlaying) {
        const double p = m_playPosition;
        if (p < m_state->visibleStart || p > m_state->visibleEnd)
            return;
        x = time.left() +
            static_cast<int>(time.width() * (p - m_state->visibleStart) * m_state->zoom);
    } else {
        // A hover position of exactly -1 means the mouse is not over the time area.
        if (m_state->hoverPosition == -1.0)
            return;
        x = time.left() + static_cast<int>(time.width() * m_state->hoverPosition);
    }
    painter.setPen(kPositionLine);
    // The line runs from the top of the pane, through the strip, down to the last row of the time
    // area.
    painter.drawLine(x, 0, x, time.top() + time.height() - 1);
}
