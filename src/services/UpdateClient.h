#pragma once
// The transfers of the update check over libcurl: fetching the version page and reading the
// remote version from it, and downloading a file with progress and a cancel flag. Only https
// (and plain http to the loopback interface, for local test servers) is spoken; certificates
// and host names are checked and a redirect never leaves https.
// One client per thread: a client keeps its transfer handle between requests.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

/// Result codes shared by every step of the update machinery.
namespace UpdateResult {
inline constexpr int Success = 0;
inline constexpr int Cancelled = 1; // download cancelled, or "Remind me later"
inline constexpr int NoNewerVersion = 2;
inline constexpr int TransferFailed = 4; // any other failure, including the local file
inline constexpr int ConnectFailed = 5;
inline constexpr int TimedOut = 6;
inline constexpr int ResolveFailed = 7;
inline constexpr int HttpError = 10;
inline constexpr int NoVersion = 11;   // the page holds no readable version
inline constexpr int NotVerified = 12; // the installer's checksum is missing or does not match
inline constexpr int TooLarge = 13;    // the download outgrew what an installer can be
inline constexpr int UpdaterNotStarted = 14; // the updater program could not be started
} // namespace UpdateResult

/// Bounds of an installer download.
struct DownloadLimits {
    /// No installer is larger; a body that grows beyond this (or beyond the length the server
    /// announced) is cut off with TooLarge.
    int64_t maxBytes = int64_t(512) << 20;
    /// The whole transfer ends with TimedOut after this long.
    long totalSeconds = 3600;
};

/// A version read from the version page.
struct RemoteVersion {
    int majorVersion = 0;
    int minorVersion = 0;
};

/// What a finished download delivered.
struct DownloadedFile {
    int64_t size = 0;
    std::string sha256; // lower-case hex digest of the bytes written
};

class CUpdateClient {
public:
    /// The text the version page carries the version after (38 characters).
    static constexpr char kVersionMarker[] = "<meta name=\"softwareVersion\" content=\"";
    /// A version page larger than this is not read to its end.
    static constexpr size_t kMaxPageBytes = 4 * 1024 * 1024;

    /// Transfer limits of a fetch: quick (automatic check at start-up) or normal.
    enum class FetchMode { Quick, Normal };

    /// Called during a download with the total size (0 while unknown) and the bytes received.
    /// Runs on the downloading thread; must only store values.
    using ProgressFunction = std::function<void(int64_t total, int64_t received)>;

    CUpdateClient();
    ~CUpdateClient();
    CUpdateClient(const CUpdateClient&) = delete;
    CUpdateClient& operator=(const CUpdateClient&) = delete;

    /// GETs the version page and reads the version from it. Result code.
    int FetchRemoteVersion(const std::string& url, FetchMode mode, RemoteVersion& version);

    /// GETs a small text (at most `maxBytes`) into `body`; `status` receives the final HTTP
    /// status (0 when there was none). Result code.
    int FetchText(const std::string& url, FetchMode mode, size_t maxBytes, std::string& body,
                  long& status);

    /// Downloads `url` into the new file `path` (mode 0600, never following a link; an existing
    /// file there is replaced). Connect limit 60 s, aborted when slower than 1 byte/s for 60 s,
    /// and bounded in size and total time by `limits`. The cancel flag, when set, ends the
    /// transfer with code 1. A body shorter than the announced length, or an empty one, fails.
    /// On any failure the file is removed.
    int DownloadFile(const std::string& url, const std::string& path,
                     const ProgressFunction& progress, const std::atomic<bool>& cancel,
                     DownloadedFile& delivered, const DownloadLimits& limits = {});

    /// Reads "%d.%d" right after kVersionMarker. Success, or NoVersion when the marker is
    /// missing or fewer than two numbers follow it.
    static int ParseVersionPage(const std::string& body, RemoteVersion& version);

private:
    void* m_curl = nullptr; // CURL*
};
