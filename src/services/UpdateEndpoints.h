#pragma once
// Where the update check looks: the vendor's version page, download folder and download page.
// The host is a setting ("UpdateHost", a plain host name with an optional ":port"); without it
// the endpoints are empty and the update check stays idle and silent.
// Plain values; safe from any thread.

#include <string>

class CSettingsStore;

struct UpdateEndpoints {
    static constexpr char kHostSetting[] = "UpdateHost";
    static constexpr char kVersionPagePath[] = "/studio-whats-new";
    static constexpr char kDownloadFolderPath[] = "/downloads/";
    static constexpr char kDownloadPagePath[] = "/studio-try";

    /// The recent-changes page that carries the version.
    std::string versionPageUrl;
    /// The folder the update files are downloaded from, ending in "/".
    std::string downloadFolderUrl;
    /// The page a new major version is offered on (opened in the browser).
    std::string downloadPageUrl;

    bool IsConfigured() const { return !versionPageUrl.empty() && !downloadFolderUrl.empty(); }
    /// The folder URL + the file name.
    std::string DownloadUrl(const std::string& fileName) const;

    /// "https://" + the "UpdateHost" setting + each path; empty endpoints when the setting is
    /// missing or is not a plain host name with an optional port.
    static UpdateEndpoints FromSettings(const CSettingsStore& settings);
    /// The endpoints under `baseUrl` ("https://host[:port]" without a trailing "/"); empty when
    /// the URL is not acceptable to CHttpClient::IsAcceptableUrl. Used by tests and tools.
    static UpdateEndpoints ForBaseUrl(const std::string& baseUrl);
};
