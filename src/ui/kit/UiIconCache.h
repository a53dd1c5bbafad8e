#pragma once
// The SVG icon cache: icon file path -> loaded SVG document, filled at start-up by Preload()
// and on first use. Paths are relative to the interface folder ("/icons/gen_new.svg"); a file
// that cannot be loaded keeps an empty entry and draws nothing. UI thread only.

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QSvgRenderer;

class CUiIconCache {
public:
    /// Boxes with fewer pixels than this (40 x 40) are rendered supersampled.
    static constexpr int kSupersampleArea = 1600;
    /// Icons smaller than this in either direction are not drawn.
    static constexpr int kMinimumSize = 5;
    /// Icon grey levels: normal and dimmed.
    static constexpr int kNormalLevel = 230;
    static constexpr int kDimmedLevel = 160;

    static CUiIconCache& Instance();

    /// The interface folder: the installation folder + "/UI", unless set explicitly.
    QString InterfaceFolder() const;
    /// Uses another interface folder (tests, portable set-ups); empties the cache.
    void SetInterfaceFolder(const QString& folder);

    /// Start-up step: loads every file under the interface folder (all subfolders) whose name
    /// ends in ".svg" in any case. Returns the number of documents that loaded.
    int Preload();
    /// The document of an icon path, loading it on first use; nullptr when it cannot be loaded.
    QSvgRenderer* Document(const QString& path);
    /// True when the path has an entry (loaded or failed).
    bool Contains(const QString& path) const;
    int Count() const { return int(m_documents.size()); }
    void Clear();

    /// The size an icon for a w x h box is first rendered at: 1.5 times the box when
    /// w x h < 1600, else the box itself.
    static QSize RenderSize(const QSize& box);
    /// Renders an icon into a transparent w x h image with the given grey level (230 normal,
    /// 160 dimmed; the icon's colours are scaled by level / 255). A null image when the icon
    /// is missing or the box is smaller than 5 pixels in either direction.
    QImage Render(const QString& path, const QSize& box, int level = kNormalLevel);

private:
    CUiIconCache() = default;
    QString m_folder;
    bool m_folderSet = false;
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_documents;
};
