/*
 * Wraps one reusable libcurl easy handle for the update transfers. Every request starts from
 * SetCommonOptions, which resets the handle and applies the protocol, redirect, certificate and
 * timing rules. FetchText collects a bounded body in memory for FetchRemoteVersion and
 * ParseVersionPage. DownloadFile streams into a new file through WriteToFile, hashing as it goes
 * and reporting progress through OnTransferProgress. Perform turns curl codes and the final HTTP
 * status into UpdateResult codes, which DownloadFile refines into TooLarge, Cancelled or a length
 * failure before deleting any incomplete file.
 */
#include "services/UpdateClient.h"

#include "services/HttpClient.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QUrl>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr long kMaxRedirects = 5;

// Feeds curl's connect, total and low-speed options; a transfer slower than lowSpeedBytesPerSecond
// for lowSpeedSeconds in a row is aborted as timed out.
struct Limits {
    long connectSeconds;
    long totalSeconds; // 0: none
    long lowSpeedBytesPerSecond;
    long lowSpeedSeconds;
};
// Quick gives up unless the page arrives within 10 s and keeps above 1000 bytes/s; DownloadFile
// replaces the download's 0 total time with the caller's limit.
constexpr Limits kQuickLimits{10, 10, 1000, 10};
constexpr Limits kNormalLimits{20, 20, 1, 20};
constexpr Limits kDownloadLimits{60, 0, 1, 60};

// Only the listed codes get a result of their own; anything else, including a write callback that
// refused data, becomes TransferFailed.
int ResultFromCurl(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return UpdateResult::Success;
    case CURLE_COULDNT_CONNECT:
        return UpdateResult::ConnectFailed;
    case CURLE_COULDNT_RESOLVE_HOST:
        return UpdateResult::ResolveFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return UpdateResult::TimedOut;
    case CURLE_HTTP_RETURNED_ERROR:
        return UpdateResult::HttpError;
    case CURLE_FILESIZE_EXCEEDED:
        return UpdateResult::TooLarge;
    default:
        return UpdateResult::TransferFailed;
    }
}

/// Settings shared by every GET: redirects (never from https to anything else), HTTP errors as
/// failures, certificate checks, the limits.
void SetCommonOptions(CURL* curl, const std::string& url, const Limits& limits) {
    const bool secure =
        QUrl(QString::fromStdString(url)).scheme().toLower() == QLatin1String("https");
    // The handle is reused between requests, so the reset clears the previous request's callbacks
    // and data pointers before the new options go in.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A transfer that starts on https may only be redirected to https; one that starts on plain
    // http may move to either.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Timeouts are then kept without signals, as libcurl requires when transfers run outside the
    // main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

/// The transfer's result, with a final answer outside 2xx counted as an HTTP error.
int Perform(CURL* curl, long* statusOut = nullptr) {
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (statusOut)
        *statusOut = status;
    if (code != CURLE_OK)
        return ResultFromCurl(code);
    // FAILONERROR already fails 4xx and 5xx; this also rejects a final 1xx or 3xx answer, such as
    // a redirect without a target, which curl itself ends with CURLE_OK.
    return status >= 200 && status < 300 ? UpdateResult::Success : UpdateResult::HttpError;
}

struct MemorySink {
    std::string* body;
    size_t maxBytes;
};

// Returning 0, less than bytes, makes curl abort with a write error, which ResultFromCurl reports
// as TransferFailed. With the 4 MiB page limit, a page already at 4 MiB fails as a whole on its
// next chunk.
size_t AppendToString(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<MemorySink*>(user);
    const size_t bytes = size * count;
    if (sink->body->size() + bytes > sink->maxBytes)
        return 0; // too large: the transfer fails
    sink->body->append(data, bytes);
    return bytes;
}

struct FileSink {
    int fd = -1;
    int64_t written = 0;
    int64_t maxBytes = 0;
    bool tooLarge = false;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    const CUpdateClient::ProgressFunction* progress = nullptr;
    const std::atomic<bool>* cancel = nullptr;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const size_t bytes = size * count;
    // An endless or oversized body stops here, whatever the server announced.
    if (sink->written + static_cast<int64_t>(bytes) > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;
    }
    size_t done = 0;
    // write may accept fewer bytes than asked, so the loop resumes where it stopped; EINTR
    // retries, and any other error or a zero-byte write aborts the transfer.
    while (done < bytes) {
        const ssize_t n = ::write(sink->fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        done += static_cast<size_t>(n);
    }
    // Hashed only after the whole chunk is on disk, so the digest covers exactly the bytes
    // written.
    sink->hash.addData(QByteArrayView(data, static_cast<qsizetype>(bytes)));
    sink->written += static_cast<int64_t>(bytes);
    return bytes;
}

int OnTransferProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* sink = static_cast<FileSink*>(user);
    // A non-zero return aborts the transfer; DownloadFile then sees the flag and reports
    // Cancelled.
    if (sink->cancel->load())
        return 1;
    // An empty std::function is skipped; total is 0 while the length is unknown.
    if (*sink->progress)
        (*sink->progress)(static_cast<int64_t>(total), static_cast<int64_t>(now));
    return 0;
}
} // namespace

CUpdateClient::CUpdateClient() {
    static std::once_flag once;
    // Global initialisation runs once per process, before the first handle, and call_once keeps it
    // single even when clients are built on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // May stay null; every request checks it and then fails with TransferFailed.
    m_curl = curl_easy_init();
}

CUpdateClient::~CUpdateClient() {
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

int CUpdateClient::ParseVersionPage(const std::string& body, RemoteVersion& version) {
    const size_t marker = body.find(kVersionMarker);
    if (marker == std::string::npos)
        return UpdateResult::NoVersion;
    // "%d.%d": each number may have leading blanks and a sign; the full stop must follow the
    // first number directly.
    const char* p = body.data() + marker + sizeof kVersionMarker - 1;
    const char* end = body.data() + body.size();
    auto readNumber = [&](int& value) {
        while (p < end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        // from_chars accepts a minus sign but not a plus, so a plus is skipped here: " +3.14"
        // reads as 3 and 14, "-2.5" as -2 and 5, and "3 .5" fails.
        if (p < end && *p == '+')
            ++p;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc())
            return false;
        p = next;
        return true;
    };
    RemoteVersion read;
    if (!readNumber(read.majorVersion) || p >= end || *p++ != '.' || !readNumber(read.minorVersion))
        return UpdateResult::NoVersion;
    // version is written only on full success, so a failed parse leaves the caller's value
    // unchanged.
    version = read;
    return UpdateResult::Success;
}

int CUpdateClient::FetchText(const std::string& url, FetchMode mode, size_t maxBytes,
                             std::string& body, long& status) {
    CURL* curl = static_cast<CURL*>(m_curl);
    // Set before the early return so a refused URL reports no status.
    status = 0;
    if (!curl || !CHttpClient::IsAcceptableUrl(url))
        return UpdateResult::TransferFailed;
    body.clear();
    MemorySink sink{&body, maxBytes};
    SetCommonOptions(curl, url, mode == FetchMode::Quick ? kQuickLimits : kNormalLimits);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    return Perform(curl, &status);
}

int CUpdateClient::FetchRemoteVersion(const std::string& url, FetchMode mode,
                                      RemoteVersion& version) {
    std::string body;
    long status = 0;
    const int result = FetchText(url, mode, kMaxPageBytes, body, status);
    // A transfer failure keeps its own code; only a page that was fetched can yield NoVersion.
    return result == UpdateResult::Success ? ParseVersionPage(body, version) : result;
}

int CUpdateClient::DownloadFile(const std::string& url, const std::string& path,
                                const ProgressFunction& progress, const std::atomic<bool>& cancel,
                                DownloadedFile& delivered, const DownloadLimits& limits) {
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl || !CHttpClient::IsAcceptableUrl(url) || path.empty())
        return UpdateResult::TransferFailed;
    // A new file of our own: whatever was at the path (an old download, a planted link) goes.
    ::unlink(path.c_str());
    FileSink sink;
    sink.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (sink.fd < 0)
        return UpdateResult::TransferFailed;
    sink.progress = &progress;
    sink.cancel = &cancel;
    sink.maxBytes = limits.maxBytes;

    Limits transfer = kDownloadLimits;
    // kDownloadLimits carries no total time; the caller's limit, 3600 s by default, takes its
    // place.
    transfer.totalSeconds = limits.totalSeconds;
    SetCommonOptions(curl, url, transfer);
    // An announced length above the bound is refused before the body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    int result = Perform(curl);
    // A refused chunk first surfaces as a generic failure; the flag restores its real reason.
    if (result != UpdateResult::Success && sink.tooLarge)
        result = UpdateResult::TooLarge;
    // Cancelling aborts through the progress callback, which curl reports as a failure; a transfer
    // that completed anyway stays Success.
    if (cancel.load() && result != UpdateResult::Success)
        result = UpdateResult::Cancelled;

    if (result == UpdateResult::Success) {
        // The whole announced body, and not nothing.
        curl_off_t announced = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // An empty body fails, and so does one whose size differs from an announced length; with
        // no length announced, announced stays -1 and only the empty check applies.
        if (sink.written == 0 || (announced >= 0 && announced != sink.written))
            result = UpdateResult::TransferFailed;
    }
    // Flushed before close so the file is complete on disk before it is used; these errors only
    // override a success, so an earlier cause is kept.
    if (::fsync(sink.fd) != 0 && result == UpdateResult::Success)
        result = UpdateResult::TransferFailed;
    if (::close(sink.fd) != 0 && result == UpdateResult::Success)
        result = UpdateResult::TransferFailed;
    if (result != UpdateResult::Success) {
        ::unlink(path.c_str());
        return result;
    }
    delivered.size = sink.written;
    // Lower-case hex of the SHA-256 over every byte written.
    delivered.sha256 = sink.hash.result().toHex().toStdString();
    return UpdateResult::Success;
}
