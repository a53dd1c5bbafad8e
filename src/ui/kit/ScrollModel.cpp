/*
 * Holds the arithmetic of a self-drawn scroll bar. SetUp derives the page fraction from the track
 * length and the content size, then re-clamps the current position. Thumb turns position and page
 * into pixels. Press, Drag and Release move the position in fractions of the track length. The
 * track starts as an empty rectangle, so nothing is hit or drawn until SetUp runs.
 */
#include "ui/kit/ScrollModel.h"

#include "ui/kit/UiStyle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void ScrollModel::SetUp(bool vertical, const QRect& track, double total, double pixelsPerUnit) {
    m_vertical = vertical;
    m_track = track;
    if (total > 0.0 && pixelsPerUnit > 0.0 && std::isfinite(total) &&
        std::isfinite(pixelsPerUnit)) {
        const double visible = TrackLength() / pixelsPerUnit;
        // For example, a 200 px track at 2 px per unit shows 100 units. A total of 400 gives a
        // page of 0.25, while a total of 50 gives 1, so no thumb is drawn.
        m_page = std::min(total, visible) / total;
    } else {
        m_page = 1.0;
    }
    // Re-clamping keeps an old position valid when the page grows.
    SetPosition(m_position);
}

int ScrollModel::TrackLength() const {
    return m_vertical ? m_track.height() : m_track.width();
}

int ScrollModel::Along(const QPoint& point) const {
    return m_vertical ? point.y() - m_track.top() : point.x() - m_track.left();
}

void ScrollModel::SetPosition(double position) {
    if (!std::isfinite(position))
        position = 0.0;
    // A non-finite position becomes 0. A page of 1 or more pins the position to 0.
    m_position = std::clamp(position, 0.0, std::max(0.0, 1.0 - m_page));
}

QRect ScrollModel::Thumb() const {
    const int length = TrackLength();
    const int start = int(m_position * length);
    // The thumb is at least 4 px long, or as long as the track when the track is shorter than
    // that.
    const int size = std::max(std::min(length, 4), int(m_page * length));
    if (m_vertical)
        return QRect(m_track.left(), m_track.top() + start, m_track.width(), size);
    return QRect(m_track.left() + start, m_track.top(), size, m_track.height());
}

bool ScrollModel::Press(const QPoint& point) {
    if (!m_track.contains(point) || TrackLength() <= 0)
        return false;
    const QRect thumb = Thumb();
    if (thumb.contains(point)) {
        m_dragging = true;
        // m_grabOffset keeps the same spot of the thumb under the pointer. For example, with the
        // thumb at 50 and a press at 60 the offset is 10; dragging to 110 then sets the position
        // to 100 / length.
        m_grabOffset = Along(point) -
                       (m_vertical ? thumb.top() - m_track.top() : thumb.left() - m_track.left());
        m_last = point;
        return true;
    }
    const bool before = m_vertical ? point.y() < thumb.top() : point.x() < thumb.left();
    // A press off the thumb jumps one page towards the click and does not start a drag.
    SetPosition(m_position + (before ? -m_page : m_page));
    return true;
}

bool ScrollModel::Drag(const QPoint& point) {
    if (!m_dragging || TrackLength() <= 0)
        return false;
    m_last = point;
    const double old = m_position;
    SetPosition(double(Along(point) - m_grabOffset) / TrackLength());
    // Returns true only when clamping left a real change in position.
    return old != m_position;
}

void ScrollModel::Draw(QPainter& painter, bool hover) const {
    if (m_track.isEmpty())
        return;
    painter.save();
    painter.fillRect(m_track, CUiStyle::Grey(30));
    if (HasThumb()) {
        // The thumb is inset by 2 px and its corner radius is half its short side, so both ends
        // are fully round.
        const QRect thumb = Thumb().adjusted(2, 2, -2, -2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_dragging ? CUiStyle::Accent() : CUiStyle::Grey(hover ? 130 : 95));
        const qreal radius = std::min(thumb.width(), thumb.height()) / 2.0;
        painter.drawRoundedRect(thumb, radius, radius);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(CUiStyle::Grey(130));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_track.adjusted(0, 0, -1, -1));
    painter.restore();
}
