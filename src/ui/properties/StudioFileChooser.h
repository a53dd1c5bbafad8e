#pragma once
// The properties pages' file dialogs in the studio: Qt's open dialogs with the filter of
// streamable sound files ("Streamable files (wav/aif/mp3/mp2/mp1/ogg)", "All files"), existing
// files only. UI thread only.

#include "ui/properties/PropertiesHost.h"

class QWidget;

class CStudioFileChooser : public IPropertiesFileChooser {
public:
    explicit CStudioFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}

    std::vector<std::string> OpenFiles(const std::string& title,
                                       const std::string& folder) override;
    bool OpenFile(const std::string& title, const std::string& folder, std::string& path) override;

private:
    QWidget* m_parent;
};
