/*
 * Runs one update download from start to finish and decides whether its result may become an
 * installer. Start puts Run on a fresh thread and passes Run's code to the completion callback.
 * Run asks the version page again and picks the file name. It then streams the bytes into the
 * partial file while reporting throttled progress, and Verify compares the published digest before
 * the file is made executable and renamed. The cancel flag is the only state written from other
 * threads, and m_installerPath is set only when a run succeeds.
 */
#include "services/UpdateDownload.h"

#include "services/AppFolders.h"

#include <cctype>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Upper bound on the checksum body fetched: the digest needs only 64 characters plus an optional
// file name.
constexpr size_t kMaxChecksumBytes = 4096;
// A SHA-256 digest is 32 bytes, written as two hex digits each.
constexpr size_t kDigestLength = 64;

// Goes through unsigned char so bytes above 127 never reach tolower as negative values.
std::string ToLower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// The digest at the start of a checksum file ("<64 hex digits>" optionally followed by
/// blanks and the file name, as sha256sum writes it); empty when there is none.
std::string DigestOf(const std::string& body) {
    size_t start = 0;
    // Skips leading blanks: for "  <64 hex> name" start becomes 2, and the 64 characters from
    // there are the candidate.
    while (start < body.size() && std::isspace(static_cast<unsigned char>(body[start])))
        ++start;
    // start never exceeds the size, so this cannot wrap; an empty or all-blank body leaves fewer
    // than 64 characters and gives no digest.
    if (body.size() - start < kDigestLength)
        return {};
    const std::string digest = body.substr(start, kDigestLength);
    for (char c : digest)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    const size_t after = start + kDigestLength;
    // The digest must end at the body's end or at a blank, so a run of 65 hex digits is rejected
    // rather than cut to 64.
    if (after < body.size() && !std::isspace(static_cast<unsigned char>(body[after])))
        return {};
    // Upper- and lower-case digits give the same string.
    return ToLower(digest);
}
} // namespace

CUpdateDownload::CUpdateDownload(UpdateDownloadOptions options) : m_options(std::move(options)) {}

CUpdateDownload::~CUpdateDownload() {
    // Cancel comes before Join; otherwise the destructor would wait out the whole transfer.
    Cancel();
    Join();
}

void CUpdateDownload::Start(ProgressCallback progress, CompletionCallback completion) {
    // A previous thread must be joined before m_thread is reassigned, because assigning to a
    // joinable std::thread terminates the program; clearing the flag then keeps an earlier cancel
    // from stopping this run.
    Join();
    m_cancel.store(false);
    m_thread =
        std::thread([this, progress = std::move(progress), completion = std::move(completion)] {
            // Runs on the new thread; a non-empty completion is called once, after Run, with Run's
            // code.
            const int result = Run(progress);
            if (completion)
                completion(result);
        });
}

void CUpdateDownload::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

std::string CUpdateDownload::FileName(const ProgramVersion& local, const RemoteVersion& remote) {
    const std::string numbers =
        std::to_string(remote.majorVersion) + "-" + std::to_string(remote.minorVersion) + ".exe";
    // With local 7.12: remote 8.0 gives the full-installer name ending "8-0.exe", remote 7.13
    // gives the update name ending "7-13.exe", and remote 7.12 or 6.99 gives empty.
    if (remote.majorVersion > local.majorVersion)
        return "Varnu_Studio_" + numbers;
    if (remote.majorVersion == local.majorVersion && remote.minorVersion > local.minorVersion)
        return "Varnu_Studio_Update_" + numbers;
    return {};
}

int CUpdateDownload::Run(const ProgressCallback& progress) {
    // Cleared first so a failed run never shows the previous run's installer path.
    m_installerPath.clear();
    if (!m_options.endpoints.IsConfigured())
        return UpdateResult::TransferFailed;
    CUpdateClient client;
    RemoteVersion remote;
    if (const int result = client.FetchRemoteVersion(m_options.endpoints.versionPageUrl,
                                                     CUpdateClient::FetchMode::Normal, remote);
        result != UpdateResult::Success)
        return result;
    const std::string name = FileName(m_options.local, remote);
    // The version is asked again here, so a page that no longer offers a newer version ends the
    // run before anything is downloaded.
    if (name.empty())
        return UpdateResult::NoNewerVersion;
    const std::string folder =
        m_options.folder.empty() ? CAppFolders::Temporary() : m_options.folder;
    if (folder.empty())
        return UpdateResult::TransferFailed;
    const std::string path = folder + "/" + name;
    const std::string partial = path + kPartialSuffix;
    const std::string url = m_options.endpoints.DownloadUrl(name);

    const auto start = std::chrono::steady_clock::now();
    auto lastReport = start;
    int64_t total = 0;
    // Called by the client during the transfer; nothing is reported while the total is zero or
    // negative. Example: total 1000 and received 250 leave 750 remaining, fraction 0.25.
    auto onProgress = [&](int64_t announced, int64_t received) {
        if (total == 0)
            total = announced; // the first non-zero total counts
        if (total <= 0 || !progress)
            return;
        const auto now = std::chrono::steady_clock::now();
        // At most one report per progressInterval, so the last bytes of a fast transfer may never
        // be reported.
        if (now - lastReport < m_options.progressInterval)
            return;
        lastReport = now;
        // Clamped at zero so receiving more bytes than announced never gives a fraction above 1.
        const int64_t remaining = std::max<int64_t>(0, total - received);
        progress({1.0 - static_cast<double>(remaining) / static_cast<double>(total), remaining,
                  std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count()});
    };

    // An older installer of the same name must not stay behind to be run by mistake.
    ::unlink(path.c_str());
    DownloadedFile file;
    if (const int result =
            client.DownloadFile(url, partial, onProgress, m_cancel, file, m_options.limits);
        result != UpdateResult::Success)
        return result;
    int result = Verify(client, url, file);
    // A cancel that arrives after the transfer but before the rename still wins.
    if (result == UpdateResult::Success && m_cancel.load())
        result = UpdateResult::Cancelled;
    // Owner-only permissions first; then the rename within the same folder gives the checked file
    // its final name in one step.
    if (result == UpdateResult::Success &&
        (::chmod(partial.c_str(), 0700) != 0 || ::rename(partial.c_str(), path.c_str()) != 0))
        result = UpdateResult::TransferFailed;
    // Every failure from verification on deletes the partial file.
    if (result != UpdateResult::Success) {
        ::unlink(partial.c_str());
        return result;
    }
    m_installerPath = path;
    return UpdateResult::Success;
}

int CUpdateDownload::Verify(CUpdateClient& client, const std::string& url,
                            const DownloadedFile& file) {
    std::string body;
    long status = 0;
    // The checksum sits at the installer URL plus the suffix and is fetched with the same client,
    // limited to kMaxChecksumBytes.
    const int result = client.FetchText(url + kChecksumSuffix, CUpdateClient::FetchMode::Normal,
                                        kMaxChecksumBytes, body, status);
    // Without a checksum nothing tells a complete, intended installer from anything else: an
    // unverified file is never made executable.
    if (result == UpdateResult::HttpError && status == 404)
        return UpdateResult::NotVerified;
    if (result != UpdateResult::Success)
        return result;
    const std::string digest = DigestOf(body);
    // A checksum body that cannot be parsed gives an empty digest, which is never accepted.
    return !digest.empty() && digest == file.sha256 ? UpdateResult::Success
                                                    : UpdateResult::NotVerified;
}
