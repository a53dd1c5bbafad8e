#pragma once
// The key-value store the audio options are kept in. The engine knows only this interface; the
// services layer implements it over the program's settings (services/SettingsOptionsStore.h),
// tests over a map.

#include <string>

class IOptionsStore {
public:
    virtual ~IOptionsStore() = default;
    /// Reads the text stored under `name`; false (and `text` untouched) when there is none.
    virtual bool ReadString(const std::string& name, std::string& text) const = 0;
    /// Stores `text` under `name`; failures are dropped quietly.
    virtual void WriteString(const std::string& name, const std::string& text) = 0;
};
