/*
 * Loads SVG icons from the interface folder into one shared table keyed by their path below that
 * folder, and renders them to images at a requested size and grey level. Document looks a path up
 * and loads it on a miss, storing a null entry when loading fails; Preload walks the folder once
 * to fill the table ahead of use. Render gets the document, draws it at RenderSize, scales every
 * colour by the level, and for small boxes shrinks the larger image into the box. Changing the
 * folder empties the table.
 */
#include "ui/kit/UiIconCache.h"

#include "services/AppFolders.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

CUiIconCache& CUiIconCache::Instance() {
    static CUiIconCache cache;
    return cache;
}

QString CUiIconCache::InterfaceFolder() const {
    if (m_folderSet)
        return m_folder;
    // Without an explicit folder the installation folder is asked on each call; an empty
    // installation path gives an empty folder, and then no icon loads.
    const std::string install = CAppFolders::Installation();
    return install.empty() ? QString() : QString::fromStdString(install) + QStringLiteral("/UI");
}

void CUiIconCache::SetInterfaceFolder(const QString& folder) {
    m_folder = folder;
    m_folderSet = true;
    // Entries loaded from the old folder no longer match the new one, so the table is emptied.
    Clear();
}

void CUiIconCache::Clear() {
    m_documents.clear();
}

int CUiIconCache::Preload() {
    const QString folder = InterfaceFolder();
    if (folder.isEmpty())
        return 0;
    int loaded = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
            continue;
        // Entries are keyed by the path below the interface folder, as controls ask for them.
        const QString relative = file.mid(folder.size());
        if (Document(relative))
            ++loaded;
    }
    return loaded;
}

QSvgRenderer* CUiIconCache::Document(const QString& path) {
    auto it = m_documents.find(path);
    if (it == m_documents.end()) {
        std::shared_ptr<QSvgRenderer> document;
        const QString folder = InterfaceFolder();
        if (!path.isEmpty() && !folder.isEmpty()) {
            auto loaded = std::make_shared<QSvgRenderer>(folder + path);
            // Render divides by the document's default size, so a document with an empty default
            // size counts as a failed load.
            if (loaded->isValid() && !loaded->defaultSize().isEmpty())
                document = std::move(loaded);
        }
        // A failed load keeps its empty entry so the file is not tried again on every paint.
        it = m_documents.insert(path, document);
    }
    return it->get();
}

bool CUiIconCache::Contains(const QString& path) const {
    return m_documents.contains(path);
}

QSize CUiIconCache::RenderSize(const QSize& box) {
    // Example: a 20 x 20 box (400 < 1600) is first rendered at 30 x 30; a 40 x 40 box (1600) is
    // rendered at its own size.
    if (box.width() * box.height() < kSupersampleArea)
        return QSize(int(box.width() * 1.5), int(box.height() * 1.5));
    return box;
}

QImage CUiIconCache::Render(const QString& path, const QSize& box, int level) {
    if (box.width() < kMinimumSize || box.height() < kMinimumSize)
        return {};
    QSvgRenderer* document = Document(path);
    if (!document)
        return {};
    // Keeps each scaled channel within 0..255 for qRgba.
    level = std::clamp(level, 0, 255);

    const QSize natural = document->defaultSize();
    const QSize size = RenderSize(box);
    QImage rendered(size, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    {
        QPainter painter(&rendered);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.save();
        // Maps the document's natural size onto the render size on each axis, so the icon fills
        // the image even when the aspect ratios differ.
        painter.scale(double(size.width()) / natural.width(),
                      double(size.height()) / natural.height());
        document->render(&painter, QRectF(QPointF(0, 0), QSizeF(natural)));
        painter.restore();
    }
    // Grey level: scale every colour by level / 255, keeping the alpha (premultiplied colours
    // stay valid because they only get smaller).
    for (int y = 0; y < rendered.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(rendered.scanLine(y));
        for (int x = 0; x < rendered.width(); ++x) {
            const QRgb c = line[x];
            // Example: level 230 turns a channel of 255 into 230 and one of 100 into 90 (integer
            // division).
            line[x] = qRgba(qRed(c) * level / 255, qGreen(c) * level / 255, qBlue(c) * level / 255,
                            qAlpha(c));
        }
    }
    if (size == box)
        return rendered;

    // Supersampled: paint the larger image into the box scaled by 2/3 with the best filter.
    QImage image(box, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    painter.scale(double(box.width()) / size.width(), double(box.height()) / size.height());
    painter.drawImage(0, 0, rendered);
    painter.restore();
    painter.end();
    return image;
}
