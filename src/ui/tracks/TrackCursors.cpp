/*
 * Builds the tracks pane's own cursors by drawing vector paths into 32 x 32 pixmaps, and caches
 * each cursor by id. Make picks the shape and the hot spot, the pixel that marks the pointer's
 * position, for each id. Unknown ids fall back to the system arrow, and the two sizing ids use the
 * system's cursors. Get keeps its cache in a function-local static, so each shape is drawn at most
 * once per process.
 */
#include "ui/tracks/TrackCursors.h"

#include "ui/tracks/TrackHitTest.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws a white shape with a black outline on a transparent 32 x 32 image.
QPixmap Shape(const QPainterPath& path) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    return pixmap;
}

// The pointing hand has one raised finger; the open hand has four, the first lowered by 2.
// simplified() merges the overlapping finger, palm and thumb shapes into one outline, so their
// inner borders are not stroked.
QPainterPath Hand(bool pointing) {
    QPainterPath path;
    if (pointing) {
        path.addRoundedRect(QRectF(5, 0.5, 5, 14), 2.5, 2.5); // the finger, tip at 7,0
    } else {
        for (int i = 0; i < 4; ++i)
            path.addRoundedRect(QRectF(3.5 + i * 4.5, 1.5 + (i == 0 ? 2 : 0), 4, 13), 2, 2);
    }
    path.addRoundedRect(QRectF(3.5, 10.5, 18, 14), 4, 4);   // the palm
    path.addRoundedRect(QRectF(0.5, 12.5, 5, 8), 2.5, 2.5); // the thumb
    return path.simplified();
}

QPainterPath ArrowToBar(bool right) {
    // Drawn pointing right at a bar at x 13..15; mirrored for the left one (bar at 16..18).
    QPainterPath path;
    QPolygonF arrow;
    arrow << QPointF(1, 12) << QPointF(7, 12) << QPointF(7, 8) << QPointF(12.5, 14)
          << QPointF(7, 20) << QPointF(7, 16) << QPointF(1, 16);
    path.addPolygon(arrow);
    path.closeSubpath();
    path.addRect(QRectF(13, 4, 2.5, 20));
    // Mapping x to 31 - x moves the bar from 13..15.5 to 15.5..18. That is why the resize-start
    // hot spot sits at x 18.
    if (!right) {
        QTransform mirror;
        mirror.translate(31, 0);
        mirror.scale(-1, 1);
        path = mirror.map(path);
    }
    return path;
}

QPainterPath DoubleArrow() {
    QPolygonF arrow;
    arrow << QPointF(2, 16) << QPointF(9, 9) << QPointF(9, 14) << QPointF(23, 14) << QPointF(23, 9)
          << QPointF(30, 16) << QPointF(23, 23) << QPointF(23, 18) << QPointF(9, 18)
          << QPointF(9, 23);
    QPainterPath path;
    path.addPolygon(arrow);
    path.closeSubpath();
    return path;
}

QCursor Make(int id) {
    switch (id) {
    case kCursorHand:
        // The hot spot is the fingertip at 7,0.
        return QCursor(Shape(Hand(true)), 7, 0);
    case kCursorResizeEnd:
        // The hot spot is the bar's left edge, at the arrow tip's height of 14.
        return QCursor(Shape(ArrowToBar(true)), 13, 14);
    case kCursorResizeStart:
        return QCursor(Shape(ArrowToBar(false)), 18, 14);
    case kCursorMove:
        return QCursor(Shape(DoubleArrow()), 16, 16);
    case kCursorGrab:
        return QCursor(Shape(Hand(false)), 7, 0);
    case kCursorSizeVertical:
        return QCursor(Qt::SizeVerCursor);
    case kCursorSizeHorizontal:
        return QCursor(Qt::SizeHorCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace

namespace TrackCursors {

QCursor Get(int id) {
    static QHash<int, QCursor> cursors;
    auto it = cursors.find(id);
    // insert returns an iterator to the new entry, so both branches dereference a valid entry.
    if (it == cursors.end())
        it = cursors.insert(id, Make(id));
    return *it;
}

} // namespace TrackCursors
