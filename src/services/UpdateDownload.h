#pragma once
// One update download, run on its own thread: asks the version page again, chooses the file
// ("Varnu_Studio_<major>-<minor>.exe" for a new major version, "Varnu_Studio_Update_<major>-
// <minor>.exe" for a new minor one), downloads it into the private temporary folder and checks
// it before it is handed on:
//   - the size is the announced length, and not zero;
//   - the SHA-256 digest in "<file>.sha256" beside it matches; a missing checksum file (HTTP
//     404) or a digest that does not match fails with NotVerified, any other failure to get it
//     with its own code;
//   - it is not larger than the length the server announced nor than the sane maximum, and
//     the transfer ends within the total time limit (DownloadLimits).
// The bytes go to "<file>.part" first; only a checked file gets the final name and becomes
// executable, so a failed or cancelled download never leaves anything to run.
//
// Threads: Start, Join and the destructor on the user-interface thread; Cancel from any thread.
// The callbacks run on the download thread and must only store values and request a repaint.

#include "services/UpdateClient.h"
#include "services/UpdateEndpoints.h"
#include "services/Version.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

/// What the dialog is told while the download runs.
struct UpdateProgress {
    double fraction = 0.0; // 1 - remaining / total
    int64_t bytesRemaining = 0;
    int64_t elapsedMilliseconds = 0;
};

struct UpdateDownloadOptions {
    UpdateEndpoints endpoints;
    ProgramVersion local = CurrentVersion();
    /// Where the file is stored; empty: CAppFolders::Temporary().
    std::string folder;
    /// The dialog is informed at most once per interval.
    std::chrono::milliseconds progressInterval{500};
    /// Size and time bounds of the transfer.
    DownloadLimits limits;
};

class CUpdateDownload {
public:
    static constexpr char kChecksumSuffix[] = ".sha256";
    static constexpr char kPartialSuffix[] = ".part";

    using ProgressCallback = std::function<void(const UpdateProgress&)>;
    using CompletionCallback = std::function<void(int result)>;

    explicit CUpdateDownload(UpdateDownloadOptions options);
    /// Cancels a running download and waits for its thread.
    ~CUpdateDownload();
    CUpdateDownload(const CUpdateDownload&) = delete;
    CUpdateDownload& operator=(const CUpdateDownload&) = delete;

    /// Starts the download thread; `completion` is called once at its end with the result code.
    void Start(ProgressCallback progress, CompletionCallback completion);
    /// Sets the cancel flag; the transfer then ends with code 1.
    void Cancel() { m_cancel.store(true); }
    /// Waits for the download thread.
    void Join();

    /// The whole download on the calling thread (what the thread runs). Result code.
    int Run(const ProgressCallback& progress);

    /// The checked installer (folder + "/" + file name) after a successful run.
    const std::string& InstallerPath() const { return m_installerPath; }

    /// The file name for `remote` against `local`; empty when `remote` is not newer.
    static std::string FileName(const ProgramVersion& local, const RemoteVersion& remote);

private:
    int Verify(CUpdateClient& client, const std::string& url, const DownloadedFile& file);

    UpdateDownloadOptions m_options;
    std::atomic<bool> m_cancel{false};
    std::string m_installerPath;
    std::thread m_thread;
};
