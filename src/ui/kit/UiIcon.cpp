/*
 * Holds one icon path and the last image rendered for it by the shared icon cache, together with
 * the size and dimmed state that image was made for, so repeated paints reuse it.
 */
#include "ui/kit/UiIcon.h"

#include "ui/kit/UiIconCache.h"

#include <QPainter>

CUiIcon::CUiIcon(const QString& path) : m_path(path) {}

void CUiIcon::SetPath(const QString& path) {
    if (path == m_path)
        return;
    m_path = path;
    m_valid = false;
    m_image = QImage();
}

const QImage& CUiIcon::Image(const QSize& size, bool dimmed) {
    // A new path, box size or dimmed state renders again. An empty path stores a null image, which
    // Draw skips.
    if (!m_valid || size != m_size || dimmed != m_dimmed) {
        m_image = m_path.isEmpty()
                      ? QImage()
                      : CUiIconCache::Instance().Render(m_path, size,
                                                        dimmed ? CUiIconCache::kDimmedLevel
                                                               : CUiIconCache::kNormalLevel);
        m_size = size;
        m_dimmed = dimmed;
        m_valid = true;
        ++m_renders;
    }
    return m_image;
}

void CUiIcon::Draw(QPainter& painter, const QRect& box, bool dimmed) {
    const QImage& image = Image(box.size(), dimmed);
    if (!image.isNull())
        painter.drawImage(box.topLeft(), image);
}
