#pragma once
// The audio options' store over the program's settings: the current user's values in the
// settings file. Header-only, so the engine's interface is all the services layer adds.

#include "audio/device/OptionsStore.h"
#include "services/SettingsStore.h"

class SettingsOptionsStore : public IOptionsStore {
public:
    SettingsOptionsStore() = default;
    explicit SettingsOptionsStore(CSettingsStore settings) : m_settings(std::move(settings)) {}

    bool ReadString(const std::string& name, std::string& text) const override {
        return m_settings.ReadString(SettingsRoot::CurrentUser, name, text);
    }
    void WriteString(const std::string& name, const std::string& text) override {
        m_settings.WriteString(name, text);
    }

private:
    CSettingsStore m_settings;
};
