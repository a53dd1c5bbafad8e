#pragma once
// An icon held by a control: remembers the size and state it last rendered and renders again
// only when they change. UI thread only.

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

class CUiIcon {
public:
    explicit CUiIcon(const QString& path = {});

    void SetPath(const QString& path);
    const QString& Path() const { return m_path; }
    bool IsEmpty() const { return m_path.isEmpty(); }

    /// The rendered image for a box size and state (null when missing or too small).
    const QImage& Image(const QSize& size, bool dimmed);
    /// Draws the icon into the box (nothing when missing or too small).
    void Draw(QPainter& painter, const QRect& box, bool dimmed = false);
    /// How often the icon was rendered (a cache check).
    int RenderCount() const { return m_renders; }

private:
    QString m_path;
    QImage m_image;
    QSize m_size;
    bool m_dimmed = false;
    bool m_valid = false;
    int m_renders = 0;
};
