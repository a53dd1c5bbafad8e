/*
 * Finds the studio's data folders under the installation path. Subfolder tries the given name and
 * then its lower-case form, and returns the first that exists as a directory; an unknown
 * installation gives an empty path, which HelpPages passes on.
 */
#include "ui/frame/DataFolders.h"

#include "services/AppFolders.h"

#include <QFileInfo>

namespace {

QString Subfolder(const QString& name) {
    const QString install = QString::fromStdString(CAppFolders::Installation());
    if (install.isEmpty())
        return {};
    for (const QString& candidate : {name, name.toLower()}) {
        const QString path = install + QLatin1Char('/') + candidate;
        if (QFileInfo(path).isDir())
            return path;
    }
    // When neither spelling exists, the mixed-case path is returned anyway, so callers may get a
    // folder that does not exist.
    return install + QLatin1Char('/') + name;
}

} // namespace

namespace DataFolders {

QString Interface() {
    return Subfolder(QStringLiteral("UI"));
}

QString Help() {
    return Subfolder(QStringLiteral("Help"));
}

QString HelpPages() {
    const QString help = Help();
    return help.isEmpty() ? QString() : help + QStringLiteral("/help_files");
}

} // namespace DataFolders
