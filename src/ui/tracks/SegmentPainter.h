#pragma once
// Draws one segment box of the tracks pane: the box in the segment's colour, its volume (a line
// at a constant volume, or the volume graph), the fade-in and fade-out curves in their shapes,
// and the name. The caller chooses clip and opacity (overlap blending). UI thread only.

#include <QRect>

class CSegment;
class QPainter;

class CSegmentPainter {
public:
    /// `box` is the drawn box, `length` the session length in seconds, `scale` the display scale.
    static void Draw(QPainter& painter, const CSegment& segment, const QRect& box, int length,
                     double scale, bool selected);

private:
    static void DrawVolume(QPainter& painter, const CSegment& segment, const QRect& inner);
    static void DrawFades(QPainter& painter, const CSegment& segment, const QRect& box,
                          const QRect& inner, int length);
    static void DrawName(QPainter& painter, const CSegment& segment, const QRect& box,
                         double scale);
};
