/*
 * Wraps one libcurl easy handle per client to send a single form field by POST and report whether
 * a 2xx answer came back. The library is initialised once per process before the first handle is
 * made. IsAcceptableUrl screens each URL by scheme and host, and PostForm sets all the handle's
 * options afresh on every call while the handle keeps its connections for reuse.
 */
#include "services/HttpClient.h"

#include <QUrl>

#include <climits>
#include <curl/curl.h>
#include <mutex>

namespace {
constexpr long kConnectTimeoutMs = 5000;
constexpr long kTotalTimeoutMs = 10000;
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 10;
constexpr long kMaxRedirects = 5;

// Claiming every byte as handled keeps curl from treating the answer body as a write error;
// nothing is stored.
size_t DiscardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

/// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~; false when the text is too long.
bool Escape(CURL* curl, const std::string& text, std::string& out) {
    // curl_easy_escape takes an int length, so longer text cannot be passed to it.
    if (text.size() > static_cast<size_t>(INT_MAX))
        return false;
    char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    if (!escaped)
        return false;
    out = escaped;
    curl_free(escaped);
    return true;
}
} // namespace

CHttpClient::CHttpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // A failed init leaves m_curl null, and PostForm then returns false.
    m_curl = curl_easy_init();
}

CHttpClient::~CHttpClient() {
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

bool CHttpClient::IsAcceptableUrl(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    const QString host = parsed.host().toLower();
    // Plain http passes only for a loopback host; any other scheme, such as ftp, fails.
    return scheme == QLatin1String("http") &&
           (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
            host == QLatin1String("::1"));
}

bool CHttpClient::PostForm(const std::string& url, const std::string& field,
                           const std::string& value) {
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl || !IsAcceptableUrl(url))
        return false;
    std::string encodedField, encodedValue;
    if (!Escape(curl, field, encodedField) || !Escape(curl, value, encodedValue))
        return false;
    // For example, field "log" and value "a b|c" give "log=a%20b%7Cc".
    const std::string body = encodedField + "=" + encodedValue;
    const bool secure =
        QUrl(QString::fromStdString(url)).scheme().toLower() == QLatin1String("https");

    // The reset clears options left from an earlier request but keeps the handle's connection
    // cache.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect must not move the data off an encrypted connection.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keep POSTing (with the body) after 301/302/303 too: a redirect turned into a GET would
    // report success for data that never arrived.
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // Turns an answer of 400 or above into a transfer error instead of a success.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Timeouts then do not rely on signals, which libcurl needs when a handle runs on a worker
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // curl keeps only the pointer, so body has to outlive curl_easy_perform below.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
    // Without this, curl waits for "100 Continue" before sending a larger body.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle drops the header list before the list is freed, so it keeps no pointer to freed
    // memory.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    // A 3xx answer without a Location to follow still gives CURLE_OK, so the status range is
    // checked as well.
    return result == CURLE_OK && status >= 200 && status < 300;
}
