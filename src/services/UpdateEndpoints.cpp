/*
 * Builds the three update URLs from one host value and rejects any value that would put more than
 * a host and port into them.
 */
#include "services/UpdateEndpoints.h"

#include "services/HttpClient.h"
#include "services/SettingsStore.h"

#include <QUrl>

std::string UpdateEndpoints::DownloadUrl(const std::string& fileName) const {
    return downloadFolderUrl + fileName;
}

UpdateEndpoints UpdateEndpoints::FromSettings(const CSettingsStore& settings) {
    std::string host;
    // A missing or empty setting gives empty endpoints, which IsConfigured reports as not
    // configured.
    if (!settings.ReadString(kHostSetting, host) || host.empty())
        return {};
    const std::string base = "https://" + host;
    // Only a host (and port): no user, path, query or fragment smuggled in through the value.
    const QUrl parsed(QString::fromStdString(base + kVersionPagePath), QUrl::StrictMode);
    // The path comparison catches a slash in the value: "host/x" parses with the path
    // "/x/studio-whats-new"; "user@host" fails on userInfo.
    const bool plainHost = parsed.isValid() && !parsed.host().isEmpty() &&
                           parsed.userInfo().isEmpty() && !parsed.hasQuery() &&
                           !parsed.hasFragment() &&
                           parsed.path() == QLatin1String(kVersionPagePath);
    return plainHost ? ForBaseUrl(base) : UpdateEndpoints{};
}

UpdateEndpoints UpdateEndpoints::ForBaseUrl(const std::string& baseUrl) {
    UpdateEndpoints endpoints;
    endpoints.versionPageUrl = baseUrl + kVersionPagePath;
    endpoints.downloadFolderUrl = baseUrl + kDownloadFolderPath;
    endpoints.downloadPageUrl = baseUrl + kDownloadPagePath;
    // Only the version page URL is checked; the other two share its base.
    if (!CHttpClient::IsAcceptableUrl(endpoints.versionPageUrl))
        return {};
    return endpoints;
}
