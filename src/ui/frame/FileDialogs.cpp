/*
 * Routes every file prompt through one replaceable IFileDialogs, which falls back to a Qt-based
 * one. It also turns a request's bar-separated filter into Qt's name-filter form.
 */
#include "ui/frame/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>

#include <algorithm>

namespace {

class QtFileDialogs : public IFileDialogs {
public:
    bool Ask(const FileDialogRequest& r, std::string& path) override {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(r.title),
                           QString::fromStdString(r.folder));
        dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilter(QString::fromStdString(QtNameFilter(r.filter)));
        dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
        // A name with a wildcard such as "*.vsx" is a pattern, not a file, so it is not
        // preselected.
        if (!r.initialName.empty() && r.initialName.find('*') == std::string::npos)
            dialog.selectFile(QString::fromStdString(r.initialName));
        // Cancelling or an empty selection returns false and leaves path untouched.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().first().toStdString();
        return true;
    }
};

QtFileDialogs g_qtDialogs;
IFileDialogs* g_dialogs = nullptr;

} // namespace

IFileDialogs& FileDialogs() {
    // The installed object is not owned, so the caller must keep it alive until it is replaced or
    // cleared.
    return g_dialogs ? *g_dialogs : g_qtDialogs;
}

void SetFileDialogs(IFileDialogs* dialogs) {
    g_dialogs = dialogs;
}

std::string QtNameFilter(const std::string& filter) {
    const size_t bar = filter.find('|');
    // A filter with no bar is taken as already in Qt form.
    if (bar == std::string::npos)
        return filter;
    const std::string name = filter.substr(0, bar);
    // Qt takes the patterns from the name's last brackets; when the name does not spell them
    // out ("Video files (mp4/wmv/mov)"), they are added from the pattern part.
    std::string patterns = filter.substr(bar + 1, filter.find('|', bar + 1) - bar - 1);
    // Turning ';' into spaces lets "Audio (*.wav *.mp3)|*.wav;*.mp3||" match its own name and come
    // back as just "Audio (*.wav *.mp3)".
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    if (patterns.empty() || name.ends_with("(" + patterns + ")"))
        return name;
    return name + " (" + patterns + ")";
}
