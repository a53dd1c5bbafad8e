// The icon cache and the icon set in data/ui: every icon renders at small (supersampled) and
// large sizes, every icon path written in the UI sources exists, and the grey levels and the
// per-control re-render rule hold. Icons are the SVG files under data/ui/icons.

#include "ui/kit/UiDialogMessage.h"
#include "ui/kit/UiIcon.h"
#include "ui/kit/UiIconCache.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Root of data/ui. Cache keys are paths under it that start with a slash, such as
// "/icons/gen_play.svg".
const QString kDataDir = QStringLiteral(VARNU_UI_DATA_DIR);

// Lists every .svg file below the root as a key: mid cuts off the root and keeps the leading
// slash. The list is sorted so failures appear in a stable order.
QStringList IconFiles() {
    QStringList files;
    QDirIterator it(kDataDir, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(kDataDir.size());
    files.sort();
    return files;
}

// Counts pixels that are more than half opaque, with alpha above 128.
int OpaquePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 128;
    return n;
}

// Points the cache at another folder for one test and back at data/ui afterwards.
struct FolderGuard {
    // Switches the shared cache instance to another folder. The destructor restores data/ui even
    // when an ASSERT leaves the test early, so later tests see the real icons.
    explicit FolderGuard(const QString& folder) {
        CUiIconCache::Instance().SetInterfaceFolder(folder);
    }
    ~FolderGuard() { CUiIconCache::Instance().SetInterfaceFolder(kDataDir); }
};

// Every row fits one rule: boxes whose area is below 40 x 40 are enlarged by 1.5 and cut down to
// whole pixels. For example, 39 x 39 gives 58.5, stored as 58, while 20 x 80, with area 1600,
// stays as it is.
TEST(IconCache, SmallBoxesAreRenderedOneAndAHalfTimesLarger) {
    struct Row {
        QSize box, rendered;
    };
    for (const Row& r :
         {Row{{16, 16}, {24, 24}}, Row{{48, 48}, {48, 48}}, Row{{39, 39}, {58, 58}},
          Row{{40, 40}, {40, 40}}, Row{{10, 100}, {15, 150}}, Row{{20, 80}, {20, 80}}})
        EXPECT_EQ(CUiIconCache::RenderSize(r.box), r.rendered)
            << r.box.width() << "x" << r.box.height();
}

// Preload must load each file found on disk. Each icon must fill exactly the box asked for and
// cover more than a fortieth of it, so blank renders fail; at 16 x 16 that means more than 6 of
// 256 pixels.
TEST(IconCache, EveryIconFileLoadsAndRendersAtSmallAndLargeSizes) {
    const QStringList files = IconFiles();
    ASSERT_GT(files.size(), 90);
    CUiIconCache& cache = CUiIconCache::Instance();
    cache.Clear();
    EXPECT_EQ(cache.Preload(), files.size());
    for (const QString& file : files) {
        ASSERT_TRUE(cache.Contains(file)) << file.toStdString();
        for (const QSize size : {QSize(16, 16), QSize(24, 18), QSize(48, 48)}) {
            const QImage image = cache.Render(file, size);
            ASSERT_EQ(image.size(), size) << file.toStdString();
            EXPECT_GT(OpaquePixels(image), size.width() * size.height() / 40)
                << file.toStdString() << " at " << size.width();
        }
    }
}

// Scans every source under the kit folder's parent for quoted icon paths. At least three must be
// found, so a changed writing style cannot pass with nothing checked.
TEST(IconCache, EveryIconPathInTheSourcesExists) {
    // Full paths written in the UI sources, e.g. "/icons/gen_new.svg".
    const QRegularExpression literal(QStringLiteral("\"(/icons/[^\"]+\\.svg)\""));
    QStringList missing;
    int found = 0;
    QDirIterator it(QStringLiteral(VARNU_KIT_SOURCE_DIR) + QStringLiteral("/.."),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile source(it.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (auto match = literal.globalMatch(text); match.hasNext();) {
            const QString path = match.next().captured(1);
            // Paths built from parts ("%1", "<index>") are checked below, whole.
            if (path.contains(QLatin1Char('%')) || path.contains(QLatin1Char('<')))
                continue;
            ++found;
            if (!QFile::exists(kDataDir + path))
                missing << path;
        }
    }
    EXPECT_GE(found, 3);
    // Paths the kit and the dialogs build from parts.
    for (int i = 0; i < 4; ++i)
        if (!QFile::exists(kDataDir + CUiDialogMessage::IconPath(i)))
            missing << CUiDialogMessage::IconPath(i);
    // Track type icons are numbered 0 to 6.
    for (int i = 0; i < 7; ++i) {
        const QString path = QStringLiteral("/icons/icons track types/track_type_%1.svg").arg(i);
        if (!QFile::exists(kDataDir + path))
            missing << path;
    }
    // Command icons whose paths are built from a name part rather than written whole.
    for (const char* name : {"record_end_edit", "record_end_add_segment", "record_end_add_voice",
                             "record_end_add_external", "gen_open", "gen_del", "gen_exit",
                             "export_end_video", "export_end_cd"}) {
        const QString path = QStringLiteral("/icons/commands/%1.svg").arg(QLatin1String(name));
        if (!QFile::exists(kDataDir + path))
            missing << path;
    }
    // All missing paths are reported together in one failure.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

// Builds a throwaway icon folder: a white square, a mid-grey square in a subfolder under an
// upper-case .SVG name, a truncated document and a text file.
TEST(IconCache, GreyLevelsMissingFilesAndTinyBoxes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("icons/Sub"));
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("/icons/white.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                              "<rect width='10' height='10' fill='#ffffff'/></svg>");
    write("/icons/Sub/UPPER.SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                  "<rect width='10' height='10' fill='#808080'/></svg>");
    write("/icons/broken.svg", "<svg");
    write("/icons/readme.txt", "not an icon");
    FolderGuard guard(dir.path());
    CUiIconCache& cache = CUiIconCache::Instance();

    // Preload counts loaded documents. The upper-case extension still counts, the broken file gets
    // a key with no document, and the .txt file gets no key.
    EXPECT_EQ(cache.Preload(), 2); // the two good documents; the broken one stays empty
    EXPECT_TRUE(cache.Contains("/icons/Sub/UPPER.SVG"));
    EXPECT_TRUE(cache.Contains("/icons/broken.svg"));
    EXPECT_EQ(cache.Document("/icons/broken.svg"), nullptr);
    EXPECT_FALSE(cache.Contains("/icons/readme.txt"));

    for (const QSize size : {QSize(16, 16), QSize(48, 48)}) {
        const QImage normal = cache.Render("/icons/white.svg", size);
        const QImage dimmed = cache.Render("/icons/white.svg", size, CUiIconCache::kDimmedLevel);
        const QPoint centre(size.width() / 2, size.height() / 2);
        // A pure white fill comes out as grey 230 at the normal level and 160 at kDimmedLevel, at
        // both the enlarged small size and the plain large one.
        EXPECT_EQ(QColor(normal.pixel(centre)), QColor(230, 230, 230));
        EXPECT_EQ(QColor(dimmed.pixel(centre)), QColor(160, 160, 160));
    }
    // A side below 5 pixels renders nothing, while 5 x 5 still renders. Broken and unknown files
    // also render nothing.
    EXPECT_TRUE(cache.Render("/icons/white.svg", QSize(4, 16)).isNull());
    EXPECT_TRUE(cache.Render("/icons/white.svg", QSize(16, 4)).isNull());
    EXPECT_FALSE(cache.Render("/icons/white.svg", QSize(5, 5)).isNull());
    EXPECT_TRUE(cache.Render("/icons/broken.svg", QSize(16, 16)).isNull());
    EXPECT_TRUE(cache.Render("/icons/none.svg", QSize(16, 16)).isNull());
}

// CUiIcon keeps its last image, so the same size and flag reuse it. A new flag, a new size or a
// new path each cause one more render, taking the count from 1 to 4.
TEST(IconCache, ControlIconRendersAgainOnlyWhenSizeOrStateChange) {
    CUiIcon icon(QStringLiteral("/icons/gen_play.svg"));
    EXPECT_FALSE(icon.Image(QSize(16, 16), false).isNull());
    icon.Image(QSize(16, 16), false);
    EXPECT_EQ(icon.RenderCount(), 1);
    icon.Image(QSize(16, 16), true);
    EXPECT_EQ(icon.RenderCount(), 2);
    icon.Image(QSize(32, 32), true);
    icon.Image(QSize(32, 32), true);
    EXPECT_EQ(icon.RenderCount(), 3);
    icon.SetPath(QStringLiteral("/icons/gen_stop.svg"));
    icon.Image(QSize(32, 32), true);
    EXPECT_EQ(icon.RenderCount(), 4);
}

} // namespace
