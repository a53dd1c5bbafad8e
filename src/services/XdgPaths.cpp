/*
 * Resolves the user's and the system's base folders afresh on each call. The home override comes
 * first, then the environment or Qt's standard locations, then fixed paths under the home
 * directory. Both settings file paths are derived from these folders.
 */
#include "services/XdgPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>

namespace XdgPaths {

namespace {
// Starts with a slash, so it is appended directly to a folder that has none at its end.
constexpr char kSettingsFile[] = "/Keltrona/VARNU Studio 7.ini";
} // namespace

std::string StripSlash(std::string path) {
    // The size check keeps a lone "/": "///" becomes "/" rather than empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string EnvPath(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty gives the same empty string as an unset one.
    return value ? StripSlash(value) : std::string();
}

std::string HomeOverride() {
    return EnvPath("VARNU_HOME");
}

std::string HomeDir() {
    return StripSlash(QDir::homePath().toStdString());
}

std::string DocumentsHome() {
    if (std::string home = HomeOverride(); !home.empty())
        return home + "/Documents";
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty answer from Qt falls back to the usual folder under the home directory.
    return docs.isEmpty() ? HomeDir() + "/Documents" : StripSlash(docs.toStdString());
}

std::string DataHome() {
    if (std::string home = HomeOverride(); !home.empty())
        return home + "/.local/share";
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? HomeDir() + "/.local/share" : StripSlash(data.toStdString());
}

std::string StateHome() {
    if (std::string home = HomeOverride(); !home.empty())
        return home + "/.local/state";
    // The XDG rule: only an absolute path counts.
    if (std::string state = EnvPath("XDG_STATE_HOME"); !state.empty() && state[0] == '/')
        return state;
    return HomeDir() + "/.local/state";
}

std::string ConfigHome() {
    if (std::string home = HomeOverride(); !home.empty())
        return home + "/.config";
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? HomeDir() + "/.config" : StripSlash(config.toStdString());
}

std::vector<std::string> SystemConfigDirs() {
    if (std::string home = HomeOverride(); !home.empty())
        return {home + "/etc/xdg"};
    std::vector<std::string> dirs;
    const std::string list = EnvPath("XDG_CONFIG_DIRS");
    size_t start = 0;
    // The <= lets the piece after the last colon be read. "/a/:rel::/b" gives "/a" and "/b": empty
    // and relative pieces are dropped.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string dir = StripSlash(list.substr(start, end - start));
        if (!dir.empty() && dir[0] == '/')
            dirs.push_back(dir);
        start = end + 1;
    }
    // Falls back to /etc/xdg, so the list is never empty and front() below is valid.
    if (dirs.empty())
        dirs.push_back("/etc/xdg");
    return dirs;
}

std::string UserSettingsFile() {
    return ConfigHome() + kSettingsFile;
}

std::string SystemSettingsFile() {
    const std::vector<std::string> dirs = SystemConfigDirs();
    // The first folder that holds the file wins; otherwise the path under the first folder is
    // returned even though no file is there.
    for (const std::string& dir : dirs)
        if (QFileInfo::exists(QString::fromStdString(dir + kSettingsFile)))
            return dir + kSettingsFile;
    return dirs.front() + kSettingsFile;
}

} // namespace XdgPaths
