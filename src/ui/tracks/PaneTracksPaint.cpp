// CPaneTracks: painting of rows, headers, segment boxes, the drop line and the position line.

#include "ui/tracks/PaneTracks.h"

#include "model/SessionEditor.h"
#include "model/VarnuDoc.h"
#include "ui/frame/ViewState.h"
#include "ui/kit/UiStyle.h"
#include "ui/tracks/SegmentPainter.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// Audible rows are grey and rows that are not audible are brown, with the selected row lighter in
// each case.
QColor RowColour(bool audible, bool selected) {
    if (audible)
        return selected ? QColor(80, 80, 80) : QColor(60, 60, 60);
    return selected ? QColor(131, 103, 67) : QColor(100, 78, 50);
}

} // namespace

// Backgrounds and headers are drawn first, then segments clipped to the time area. The drop line,
// position line, scroll bar and margin separator come after the clip is restored, so they lie on
// top of everything.
void CPaneTracks::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(42, 42, 42));
    if (!m_doc || !m_state)
        return;
    const TrackRows rows = Rows();
    for (int row = 0; row < rows.count; ++row) {
        // Rows entirely above or below the pane are skipped.
        if (rows.Bottom(row) <= 0 || rows.Top(row) >= height())
            continue;
        PaintRow(painter, row);
        PaintHeader(painter, row);
    }
    painter.save();
    painter.setClipRect(TimeArea());
    for (int row = 0; row < rows.count; ++row)
        if (rows.Bottom(row) > 0 && rows.Top(row) < height())
            PaintSegments(painter, row);
    // The selected segment last, over its neighbours.
    const int selectedRow = SelectedTrackIndex();
    // SelectedSegment() is checked first, so a selected row of -1 is never painted.
    if (SelectedSegment() && rows.Bottom(selectedRow) > 0 && rows.Top(selectedRow) < height())
        PaintSegment(painter, selectedRow, SelectedSegmentIndex());
    painter.restore();

    if (m_reorder && m_dropRow >= 0)
        painter.fillRect(QRect(0, rows.Top(m_dropRow), MarginBox().left(), 2), CUiStyle::Accent());
    DrawPositionLine(painter, CUiStyle::Grey(180), height());
    m_vbar.Draw(painter);
    painter.fillRect(QRect(MarginBox().left(), 0, 1, height()), CUiStyle::Grey(150));
}

void CPaneTracks::PaintRow(QPainter& painter, int row) const {
    const TrackRows rows = Rows();
    const bool audible = m_doc->m_tracks.IsTrackAudible(row);
    const bool selected = row == SelectedTrackIndex();
    const int top = rows.Top(row);
    // The bottom gap leaves a strip of background between rows.
    const int bottom = rows.Bottom(row) - TrackRows::BottomGap(Scale());
    const QColor colour = RowColour(audible, selected);
    const QRect area = TimeArea();
    painter.fillRect(QRect(area.left(), top, area.width(), bottom - top), colour);
    // The header part is one pixel narrower than the header width and a shade darker than the time
    // area.
    painter.fillRect(QRect(0, top, m_state->trackHeaderWidth - 1, bottom - top),
                     colour.darker(115));
}

void CPaneTracks::PaintHeader(QPainter& painter, int row) const {
    const CTrack* track = TrackAt(row);
    const double s = Scale();
    const int top = Rows().Top(row);
    const HeaderControls controls = HeaderControls::For(top, s);
    // `c` is the text height unit (12 x scale). `e`, the mute button's left edge, serves as the
    // inset around the name.
    const int c = static_cast<int>(12 * s);
    const int e = controls.mute.left();
    const bool selected = row == SelectedTrackIndex();

    painter.setFont(CUiStyle::Font(10));
    painter.setPen(CUiStyle::Grey(selected ? 248 : 230));
    const QRect nameRect(e, top + e, m_state->trackHeaderWidth - 2 * e, c + e);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(QString::fromStdString(track->DisplayName()),
                                                      Qt::ElideRight, nameRect.width()));

    auto button = [&](const QRect& box, const QString& letter, bool on, HeaderControl which) {
        const bool hover = m_hoverControlRow == row && m_hoverControl == which;
        QColor face = CUiStyle::Grey(75);
        // A lit button keeps the accent colour even when hovered. Lit or hovered faces get black
        // text.
        if (on)
            face = CUiStyle::Accent();
        else if (hover)
            face = CUiStyle::Grey(170);
        painter.fillRect(box, face);
        painter.setPen(CUiStyle::Grey(130));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(on || hover ? QColor(Qt::black) : CUiStyle::Grey(230));
        painter.setFont(CUiStyle::Font(9, true));
        painter.drawText(box, Qt::AlignCenter, letter);
    };
    button(controls.mute, QStringLiteral("M"), track->m_mute, HeaderControl::Mute);
    button(controls.solo, QStringLiteral("S"), track->m_solo, HeaderControl::Solo);
    const CRgbColor colour = track->m_colour;
    painter.fillRect(controls.swatch, QColor(colour.red, colour.green, colour.blue));
    // The swatch border brightens only when this row's swatch is hovered.
    painter.setPen(m_hoverControlRow == row && m_hoverControl == HeaderControl::Swatch
                       ? CUiStyle::Grey(240)
                       : CUiStyle::Grey(130));
    painter.drawRect(controls.swatch.adjusted(0, 0, -1, -1));
}

void CPaneTracks::PaintSegments(QPainter& painter, int row) const {
    const CTrack* track = TrackAt(row);
    const bool selectedTrack = row == SelectedTrackIndex();
    for (int i = 0; i < track->m_segments.GetCount(); ++i)
        if (!(selectedTrack && i == SelectedSegmentIndex()))
            PaintSegment(painter, row, i);
}

void CPaneTracks::PaintSegment(QPainter& painter, int row, int index) const {
    const CTrack* track = TrackAt(row);
    const CSegment* segment = track ? track->m_segments.Get(index) : nullptr;
    if (!segment)
        return;
    const TrackRows rows = Rows();
    const TimeMapping map = Mapping();
    const double s = Scale();
    const QRect box = TrackHitTest::DrawnBox(*segment, map, rows.Top(row), rows.Bottom(row), s);
    const int selectedIndex = row == SelectedTrackIndex() ? SelectedSegmentIndex() : -1;
    const bool onSelectedTrack = row == SelectedTrackIndex();
    const bool selected = index == selectedIndex;

    // The parts overlapping the neighbours are drawn translucent so the neighbour shows through.
    int overlapLeft = box.left();
    int overlapRight = box.left() + box.width();
    if (const CSegment* previous = track->m_segments.Get(index - 1))
        overlapLeft = std::clamp(map.XOf(previous->m_end), box.left(), overlapRight);
    if (const CSegment* next = track->m_segments.Get(index + 1))
        overlapRight = std::clamp(map.XOf(next->m_start), overlapLeft, overlapRight);
    // The selected box shows its overlaps at 0.8 and its direct neighbours at 0.2, so the selected
    // one dominates; other boxes use 0.5. Off the selected track, the right-hand overlap is drawn
    // opaque.
    double overlapOpacity = 0.5;
    if (onSelectedTrack && selected)
        overlapOpacity = 0.8;
    else if (onSelectedTrack && selectedIndex >= 0 && std::abs(index - selectedIndex) == 1)
        overlapOpacity = 0.2;
    const double leftOpacity = overlapOpacity;
    const double rightOpacity = onSelectedTrack ? overlapOpacity : 1.0;

    struct Part {
        int left;
        int right;
        double opacity;
    };
    const Part parts[] = {{box.left(), overlapLeft, leftOpacity},
                          {overlapLeft, overlapRight, 1.0},
                          {overlapRight, box.left() + box.width(), rightOpacity}};
    // Each strip draws the whole segment clipped to itself. Intersecting with an existing clip
    // keeps the strips inside the time area.
    const bool clipped = painter.hasClipping();
    for (const Part& part : parts) {
        if (part.right <= part.left)
            continue;
        painter.save();
        const QRect strip(part.left, box.top(), part.right - part.left, box.height());
        painter.setClipRect(strip, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
        painter.setOpacity(part.opacity);
        CSegmentPainter::Draw(painter, *segment, box, SessionSeconds(), s, selected);
        painter.restore();
    }
}
