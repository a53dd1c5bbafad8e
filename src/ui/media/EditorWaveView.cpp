/*
 * Draws the sound editor's waveform for one CEditorFileEntry and turns mouse input into selection
 * changes on that entry. Pixel and fraction conversions are the entry's own (PixelOfFraction,
 * FractionAtPixel), so drawing and hit testing agree. Press and drag write the selection straight
 * into the entry and emit SelectionChanged. m_anchor keeps the fixed end of the selection from
 * press to release. The wheel only emits ScrollRequested; the scrolling itself is left to whoever
 * listens.
 */
#include "ui/media/EditorWaveView.h"

#include "media/editor/EditorFileEntry.h"
#include "media/editor/EditorWaveform.h"
#include "ui/kit/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Ruler steps in seconds; the first that leaves at least 90 pixels between labels is used.
constexpr double kRulerSteps[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,
                                  2,     5,     10,    15,   30,   60,   120, 300, 600, 1800};

} // namespace

QColor CEditorWaveView::WaveColour() {
    return QColor(90, 200, 120);
}
QColor CEditorWaveView::SelectionColour() {
    return QColor(255, 150, 0, 90);
}

CEditorWaveView::CEditorWaveView(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(CUiStyle::Scaled(160));
    setFocusPolicy(Qt::ClickFocus);
}

void CEditorWaveView::SetEntry(CEditorFileEntry* entry) {
    m_entry = entry;
    update();
}

// Repaints only when the value actually changes; setting the same position again costs nothing.
void CEditorWaveView::SetPlayPosition(double fraction) {
    if (fraction == m_play)
        return;
    m_play = fraction;
    update();
}

QRect CEditorWaveView::WaveArea() const {
    return rect().adjusted(0, CUiStyle::Scaled(kRulerHeight), 0, 0);
}

// The whole widget width is used. WaveArea only trims the top, so this is also the waveform's
// width.
double CEditorWaveView::FractionAt(int x) const {
    return m_entry ? m_entry->FractionAtPixel(x, width()) : 0.0;
}

void CEditorWaveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::FieldBackground());
    const QRect ruler(0, 0, width(), CUiStyle::Scaled(kRulerHeight));
    painter.fillRect(ruler, CUiStyle::Grey(40));
    // With no entry, or an entry with zero frames, only the background and the empty ruler strip
    // are drawn; presses are ignored in the same cases.
    if (!m_entry || m_entry->frames == 0)
        return;
    PaintRuler(painter, ruler);
    PaintChannels(painter, WaveArea());
}

void CEditorWaveView::PaintRuler(QPainter& painter, const QRect& area) {
    const double visible = (m_entry->viewEnd - m_entry->viewStart) * m_entry->duration;
    // The negated test also catches NaN as well as zero and negative spans, so the division below
    // never runs on them.
    if (!(visible > 0.0))
        return;
    const double pixelsPerSecond = area.width() / visible;
    // Takes the first step whose label spacing reaches Scaled(90), or the largest step, 1800 s,
    // when none does. Example with Scaled(90) at 90: 10 s visible over 900 px gives 90 px/s, 0.5 s
    // gives 45 px and 1 s gives 90 px, so ticks fall every second.
    double step = kRulerSteps[std::size(kRulerSteps) - 1];
    for (double s : kRulerSteps)
        if (s * pixelsPerSecond >= CUiStyle::Scaled(90)) {
            step = s;
            break;
        }
    const int decimals = EditorWaveform::RulerDecimals(visible);
    const double first = m_entry->viewStart * m_entry->duration;
    painter.setFont(CUiStyle::Font(CUiStyle::kBaseFontSize - 3));
    // The first tick is rounded up to a multiple of the step. With the view starting at 3.7 s and
    // a 1 s step, ticks fall at 4, 5, 6 and so on, and x is measured from the view's start.
    for (double t = std::ceil(first / step) * step; t <= first + visible; t += step) {
        const int x = static_cast<int>((t - first) * pixelsPerSecond);
        painter.setPen(CUiStyle::Grey(140));
        painter.drawLine(x, area.bottom() - CUiStyle::Scaled(6), x, area.bottom());
        painter.setPen(CUiStyle::Text());
        painter.drawText(QRect(x + 3, area.top(), CUiStyle::Scaled(88), area.height() - 4),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(EditorWaveform::FormatTime(t, decimals)));
    }
}

void CEditorWaveView::PaintChannels(QPainter& painter, const QRect& area) {
    const double w = area.width();
    // The start is floored and the end is ceiled so partly covered pixels are shaded. The width is
    // kept at least 1, so a tiny selection still shows.
    const int from =
        static_cast<int>(std::floor(m_entry->PixelOfFraction(m_entry->selectionStart, w)));
    const int to = static_cast<int>(std::ceil(m_entry->PixelOfFraction(m_entry->selectionEnd, w)));
    // The selection is shaded under the waveform, so the sound stays visible in it.
    if (m_entry->HasSelection())
        painter.fillRect(QRect(from, area.top(), std::max(to - from, 1), area.height()),
                         SelectionColour());
    const int columns = area.width();
    const std::vector<WaveColumn> wave = EditorWaveform::Columns(*m_entry, columns);
    // The top half holds the left channel and the bottom half the right, each centred on its own
    // middle line. scale maps a 16-bit sample to half/2-1 pixels. With half = 100, a peak of 32767
    // lands about 48 px above the middle.
    const int half = area.height() / 2;
    for (int channel = 0; channel < 2; ++channel) {
        const int top = area.top() + channel * half;
        const int middle = top + half / 2;
        const double scale = (half / 2 - 1) / 32768.0;
        painter.setPen(CUiStyle::Grey(70));
        painter.drawLine(area.left(), middle, area.right(), middle);
        painter.setPen(WaveColour());
        for (int x = 0; x < columns; ++x) {
            const WaveColumn& c = wave[static_cast<std::size_t>(x)];
            const int low = channel == 0 ? c.minLeft : c.minRight;
            const int high = channel == 0 ? c.maxLeft : c.maxRight;
            // A column whose min and max are both zero draws nothing beyond the centre line, so
            // silence reads as a flat line.
            if (low == 0 && high == 0)
                continue;
            painter.drawLine(area.left() + x, middle - static_cast<int>(high * scale),
                             area.left() + x, middle - static_cast<int>(low * scale));
        }
    }
    painter.setPen(CUiStyle::Grey(80));
    painter.drawLine(area.left(), area.top() + half, area.right(), area.top() + half);

    // Without a selection, `from` is the caret at selectionStart and is drawn as an accent line.
    if (!m_entry->HasSelection()) {
        painter.setPen(CUiStyle::Accent());
        painter.drawLine(from, area.top(), from, area.bottom());
    }
    // A negative play position, the default, draws no play line.
    if (m_play >= 0.0) {
        const int x = static_cast<int>(m_entry->PixelOfFraction(m_play, w));
        painter.setPen(Qt::white);
        painter.drawLine(x, area.top(), x, area.bottom());
    }
}

void CEditorWaveView::mousePressEvent(QMouseEvent* event) {
    if (!m_entry || m_entry->frames == 0 || event->button() != Qt::LeftButton)
        return;
    const double at = FractionAt(static_cast<int>(event->position().x()));
    // Shift keeps the selection end farther from the click as the anchor, so the nearer end moves
    // to the click. With 0.2..0.6 selected, a click at 0.3 gives 0.3..0.6, and a click at 0.5
    // gives 0.2..0.5. On a tie the start is kept.
    if (event->modifiers() & Qt::ShiftModifier) {
        const double start = m_entry->selectionStart;
        m_anchor = std::abs(at - start) < std::abs(at - m_entry->selectionEnd)
                       ? m_entry->selectionEnd
                       : start;
    } else {
        // A plain press starts an empty selection (start equals end) at the click, which is drawn
        // as the caret.
        m_anchor = at;
    }
    m_entry->SetSelection(std::min(m_anchor, at), std::max(m_anchor, at));
    m_dragging = true;
    update();
    emit SelectionChanged();
}

void CEditorWaveView::mouseMoveEvent(QMouseEvent* event) {
    // Drags are followed only after a left press on a non-empty entry. Ordering the two ends keeps
    // start at or before end whichever way the mouse moves.
    if (!m_dragging || !m_entry)
        return;
    const double at = FractionAt(static_cast<int>(event->position().x()));
    m_entry->SetSelection(std::min(m_anchor, at), std::max(m_anchor, at));
    update();
    emit SelectionChanged();
}

void CEditorWaveView::mouseReleaseEvent(QMouseEvent*) {
    // Releasing any button ends the drag.
    m_dragging = false;
}

void CEditorWaveView::wheelEvent(QWheelEvent* event) {
    // A notch is 120 units and the integer division drops smaller deltas, so a 60-unit step sends
    // nothing. Turning the wheel forward gives negative steps, which means a scroll to the left.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0)
        emit ScrollRequested(-notches);
}
