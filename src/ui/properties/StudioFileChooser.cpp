/*
 * Opens Qt's file dialogs parented to m_parent with one shared filter, converting titles, folders
 * and results between std::string and QString.
 */
#include "ui/properties/StudioFileChooser.h"

#include <QFileDialog>

namespace {
// Qt splits this on ";;" into two choices, the first being the one selected when the dialog opens;
// each choice matches the patterns in its last parentheses.
const QString kFilter = QStringLiteral(
    "Streamable files (wav/aif/mp3/mp2/mp1/ogg) (*.wav *.aif *.mp3 *.mp2 *.mp1 *.ogg);;"
    "All files (*.*)");
}

std::vector<std::string> CStudioFileChooser::OpenFiles(const std::string& title,
                                                       const std::string& folder) {
    std::vector<std::string> chosen;
    // A cancelled dialog gives an empty list, so the result is then empty too.
    for (const QString& file : QFileDialog::getOpenFileNames(
             m_parent, QString::fromStdString(title), QString::fromStdString(folder), kFilter))
        chosen.push_back(file.toStdString());
    return chosen;
}

bool CStudioFileChooser::OpenFile(const std::string& title, const std::string& folder,
                                  std::string& path) {
    const QString file = QFileDialog::getOpenFileName(m_parent, QString::fromStdString(title),
                                                      QString::fromStdString(folder), kFilter);
    // Cancelling gives an empty string; `path` is then left as the caller passed it.
    if (file.isEmpty())
        return false;
    path = file.toStdString();
    return true;
}
