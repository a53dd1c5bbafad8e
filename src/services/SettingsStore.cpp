/*
 * Reads and writes single string values by opening a QSettings INI object on the chosen file for
 * each call, so calls share no state.
 */
#include "services/SettingsStore.h"

#include "services/XdgPaths.h"

#include <QSettings>
#include <QString>
#include <QVariant>

CSettingsStore::CSettingsStore()
    : m_userFile(XdgPaths::UserSettingsFile()), m_machineFile(XdgPaths::SystemSettingsFile()) {}

CSettingsStore::CSettingsStore(std::string userFile, std::string machineFile)
    : m_userFile(std::move(userFile)), m_machineFile(std::move(machineFile)) {}

bool CSettingsStore::ReadString(SettingsRoot root, const std::string& name,
                                std::string& text) const {
    // LocalMachine selects the machine file for reading; only the user file is ever written.
    const std::string& file = root == SettingsRoot::CurrentUser ? m_userFile : m_machineFile;
    if (file.empty() || name.empty())
        return false;
    // A file given by name reads only that file: no fallback from the user to the system file.
    const QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
    const QVariant value = settings.value(QString::fromStdString(name));
    // A missing key gives an invalid QVariant whose type is not QString, so it fails the same
    // check as a list.
    if (value.typeId() != QMetaType::QString)
        return false;
    text = value.toString().toStdString();
    return true;
}

void CSettingsStore::WriteString(const std::string& name, const std::string& text) const {
    if (m_userFile.empty() || name.empty())
        return;
    QSettings settings(QString::fromStdString(m_userFile), QSettings::IniFormat);
    settings.setValue(QString::fromStdString(name), QString::fromStdString(text));
    // sync writes the change to the file before the call returns.
    settings.sync();
}
