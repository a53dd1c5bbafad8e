/*
 * The default Qt choosers behind FolderChooser and SoundFileChooser. Each opens a modal Qt dialog
 * and writes the result into its reference argument only when something was chosen.
 */
#include "ui/media/MediaFileChooser.h"

#include <QFileDialog>

bool ChooseFolderDialog(QWidget* parent, const std::string& title, std::string& folder) {
    const QString chosen = QFileDialog::getExistingDirectory(parent, QString::fromStdString(title),
                                                             QString::fromStdString(folder));
    // Cancel returns an empty string: false, and `folder` keeps its old value.
    if (chosen.isEmpty())
        return false;
    folder = chosen.toStdString();
    return true;
}

bool ChooseSoundFileDialog(QWidget* parent, bool save, std::string& path) {
    const QString filter = QStringLiteral("Sound files (*.wav *.mp3 *.ogg)");
    const QString start = QString::fromStdString(path);
    // Both dialogs start at `path` with the default title and show only WAV, MP3 and OGG files.
    const QString chosen = save ? QFileDialog::getSaveFileName(parent, {}, start, filter)
                                : QFileDialog::getOpenFileName(parent, {}, start, filter);
    if (chosen.isEmpty())
        return false;
    path = chosen.toStdString();
    return true;
}
