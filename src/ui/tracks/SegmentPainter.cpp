/*
 * Paints one segment box in layers: the fill in the segment's colour, then the volume line or
 * graph inside an inner band, then the fade curves, then the centred name, then a light outline
 * when the segment is selected. Each layer draws over the one before, so the order in Draw decides
 * what stays visible. DrawVolume and DrawFades save and restore the painter, so their antialiasing
 * and pen changes do not carry over. DrawName changes pen and font without restoring them. The
 * volume and fade layers both map a 0..1 level onto the inner band, with 1 at its top row and 0 at
 * its bottom row.
 */
#include "ui/tracks/SegmentPainter.h"

#include "model/FadeShape.h"
#include "model/Segment.h"
#include "ui/kit/UiStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QColor ColourOf(const CSegment& segment) {
    return QColor(segment.m_colour.red, segment.m_colour.green, segment.m_colour.blue);
}

// lighter(160) gives a shade 60% brighter than the fill, used for the volume and fade strokes so
// they stand out against the box.
QColor Lighter(const CSegment& segment) {
    return ColourOf(segment).lighter(160);
}

// Each fade curve is drawn as this many straight pieces, however many pixels wide the fade is.
constexpr int kCurveSteps = 32;

} // namespace

void CSegmentPainter::Draw(QPainter& painter, const CSegment& segment, const QRect& box, int length,
                           double scale, bool selected) {
    // A box with zero or negative width or height draws nothing, not even the selection outline.
    if (box.isEmpty())
        return;
    painter.fillRect(box, ColourOf(segment));
    // The inner band drops int(4s) pixels at the top and the bottom; at scale 1.5 that is 6 pixels
    // each.
    const int inset = static_cast<int>(4 * scale);
    const QRect inner = box.adjusted(0, inset, 0, -inset);
    // The volume is drawn only when there is room: at scale 1, a box at least 15 px wide and an
    // inner band at least 3 px high.
    if (box.width() >= static_cast<int>(15 * scale) &&
        inner.height() >= static_cast<int>(3 * scale)) {
        DrawVolume(painter, segment, inner);
    }
    DrawFades(painter, segment, box, inner, length);
    DrawName(painter, segment, box, scale);
    if (selected) {
        painter.setPen(CUiStyle::Grey(240));
        painter.setBrush(Qt::NoBrush);
        // The outline rect is shrunk by one pixel so its right and bottom edges fall on the box's
        // last column and row, not one past them.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

void CSegmentPainter::DrawVolume(QPainter& painter, const CSegment& segment, const QRect& inner) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Lighter(segment), 1.0));
    const CSmartProperty& volume = segment.m_volume;
    // bottom is the band's last pixel row and height the rows above it, so level 1 lands on
    // inner.top() and level 0 on the last row.
    const double bottom = inner.top() + inner.height() - 1;
    const double height = inner.height() - 1;
    if (volume.GetMode() == PropertyMode::Graph) {
        QPainterPath path;
        // There is one sample every two pixels, with at least 2 steps; a 101-px band gives 50
        // steps and 51 points.
        const int steps = std::max(2, inner.width() / 2);
        for (int i = 0; i <= steps; ++i) {
            const double x = static_cast<double>(i) / steps;
            // Graph values outside 0..1 are clamped so the stroke never leaves the band.
            const double level = std::clamp(volume.m_graph.Evaluate(x), 0.0, 1.0);
            const QPointF point(inner.left() + x * (inner.width() - 1), bottom - level * height);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        painter.drawPath(path);
    } else {
        // A constant volume is drawn at its place within [minimum, maximum]. With minimum 0,
        // maximum 2 and value 0.5, share is 0.25 and the line sits a quarter of the way up. An
        // empty or inverted range puts the line on the bottom row.
        const double range = volume.m_maximum - volume.m_minimum;
        const double share =
            range > 0.0 ? std::clamp((volume.m_value - volume.m_minimum) / range, 0.0, 1.0) : 0.0;
        const double y = bottom - share * height;
        painter.drawLine(QPointF(inner.left(), y), QPointF(inner.left() + inner.width() - 1, y));
    }
    painter.restore();
}

void CSegmentPainter::DrawFades(QPainter& painter, const CSegment& segment, const QRect& box,
                                const QRect& inner, int length) {
    // The segment's length in seconds is its share of the session times the session length; 0.1 of
    // a 600 s session is 60 s. With no length, or a band one pixel high or less, no fades are
    // drawn.
    const double duration = (segment.m_end - segment.m_start) * length;
    if (duration <= 0.0 || inner.height() <= 1)
        return;
    const double bottom = inner.top() + inner.height() - 1;
    const double height = inner.height() - 1;
    // The lambda samples FadeGain at kCurveSteps + 1 points from x `from` to `from + width`. A
    // fade-out passes 1 - t, so its shape is evaluated running backwards from the right edge.
    auto curve = [&](double from, double width, int32_t shape, bool fadeIn) {
        QPainterPath path;
        for (int i = 0; i <= kCurveSteps; ++i) {
            const double t = static_cast<double>(i) / kCurveSteps;
            const double gain = FadeGain(shape, fadeIn ? t : 1.0 - t);
            const QPointF point(from + t * width, bottom - std::clamp(gain, 0.0, 1.0) * height);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        painter.drawPath(path);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Lighter(segment), 1.5));
    painter.setBrush(Qt::NoBrush);
    // A fade's width in pixels is its share of the segment's duration times the box width, capped
    // at the whole box. A 6 s fade on a 60 s segment in a 200 px box is 20 px.
    const double fadeIn = std::clamp(segment.m_fadeInSeconds / duration, 0.0, 1.0) * box.width();
    const double fadeOut = std::clamp(segment.m_fadeOutSeconds / duration, 0.0, 1.0) * box.width();
    if (fadeIn > 0.0)
        curve(box.left(), fadeIn, segment.m_fadeInShape, true);
    if (fadeOut > 0.0)
        curve(box.left() + box.width() - fadeOut, fadeOut, segment.m_fadeOutShape, false);
    painter.restore();
}

void CSegmentPainter::DrawName(QPainter& painter, const CSegment& segment, const QRect& box,
                               double scale) {
    if (segment.m_name.empty())
        return;
    // The name's margin is int(6s) at the sides and half that at the top and bottom; at scale 1
    // that is 6 and 3 px.
    const int dx = static_cast<int>(6 * scale);
    const QRect area = box.adjusted(dx, dx / 2, -dx, -dx / 2);
    painter.setFont(CUiStyle::Font(9));
    const QFontMetrics metrics = painter.fontMetrics();
    // The name is skipped when the box is shorter than one line of the 9-point font or the side
    // margins leave no width.
    if (box.height() < metrics.height() || area.width() <= 0)
        return;
    // A name that does not fit is cut with an ellipsis at the right, to the area's width.
    const QString name =
        metrics.elidedText(QString::fromStdString(segment.m_name), Qt::ElideRight, area.width());
    painter.setPen(CUiStyle::Grey(245));
    painter.drawText(area, Qt::AlignCenter, name);
}
