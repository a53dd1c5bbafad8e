/*
 * Shows a path selected in the desktop file browser through a blocking ShowItems call on a private
 * session-bus connection, and falls back to a replaceable opener that is given the folder.
 * SetFolderOpener and ShowInFileBrowser share that opener under a mutex.
 */
#include "services/FileBrowser.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace {
constexpr int kCallTimeoutMs = 5000;

std::mutex& OpenerMutex() {
    static std::mutex mutex;
    return mutex;
}

FolderOpener& Opener() {
    static FolderOpener opener;
    return opener;
}

bool CallShowItems(const QString& fileUri) {
    // A connection of our own, made per call: it follows the current session-bus address and
    // does not depend on the process-wide default connection.
    const QString name = QStringLiteral("varnu-file-browser");
    bool shown = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
            // ShowItems takes the URIs to select and a startup id, which is left empty here.
            call << QStringList{fileUri} << QString();
            const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
            shown = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    // The inner block has already destroyed the connection object before the named connection is
    // released.
    QDBusConnection::disconnectFromBus(name);
    return shown;
}
} // namespace

void SetFolderOpener(FolderOpener opener) {
    std::lock_guard lock(OpenerMutex());
    Opener() = std::move(opener);
}

bool ShowInFileBrowser(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!name.empty()) {
        // A slash is added only when missing: "/music" or "/music/" with "a.wav" both give
        // "/music/a.wav".
        if (path.empty() || path.back() != '/')
            path += '/';
        path += name;
    }
    const QString uri =
        QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
    if (CallShowItems(uri))
        return true;
    FolderOpener opener;
    {
        std::lock_guard lock(OpenerMutex());
        // Copied out so that the opener runs without the lock and may itself call SetFolderOpener.
        opener = Opener();
    }
    return opener && opener(folder);
}
