#include "services/EventLog.h"

#include "services/AppFolders.h"
#include "services/HttpClient.h"
#include "services/SettingsStore.h"
#include "services/SystemSummary.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr size_t kFormatBufferSize = 2048;

/// printf-style formatting into a 2048-byte buffer, or into one of the exact length when the
/// message is longer. False on a format error.
bool FormatMessage(std::string& out, const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    char buffer[kFormatBufferSize];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    bool ok = length >= 0;
    if (ok && static_cast<size_t>(length) < sizeof buffer) {
        out.assign(buffer, static_cast<size_t>(length));
    } else if (ok) {
        out.assign(static_cast<size_t>(length), '\0');
        ok = std::vsnprintf(out.data(), out.size() + 1, format, again) == length;
    }
    va_end(again);
    return ok;
}

/// One field of a line: a line break would split the event, and "|" inside an identity would
/// shift the fields after it.
std::string Field(std::string text, bool isIdentity) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || (isIdentity && c == '|'))
            c = ' ';
    return text;
}

bool WriteAll(int fd, const char* data, size_t size, off_t offset = -1) {
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
        if (offset >= 0)
            offset += n;
    }
    return true;
}

/// Reads up to `limit` bytes from the start of the file.
bool ReadFile(int fd, std::string& out, size_t limit) {
    out.clear();
    char buffer[64 * 1024];
    while (out.size() < limit) {
        const size_t want = std::min(sizeof buffer, limit - out.size());
        const ssize_t n = ::pread(fd, buffer, want, static_cast<off_t>(out.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

/// Holds the advisory lock of the log file, which keeps a second running copy of the program
/// from interleaving with this one.
class CFileLock {
public:
    explicit CFileLock(int fd) : m_fd(fd) { ::flock(m_fd, LOCK_EX); }
    ~CFileLock() { ::flock(m_fd, LOCK_UN); }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

private:
    int m_fd;
};
} // namespace

CEventLog::CEventLog(EventLogOptions options) : m_options(std::move(options)) {
    m_markTime = Now();
}

CEventLog::~CEventLog() {
    Stop();
}

int64_t CEventLog::Now() const {
    if (m_options.clock)
        return m_options.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool CEventLog::Start() {
    Stop();
    m_logPath =
        m_options.logPath.empty() ? CAppFolders::SharedData() + "Varnu.log" : m_options.logPath;
    {
        std::lock_guard lock(m_fileMutex);
        m_fd = ::open(m_logPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }
    m_activeSeconds = 0;
    m_idleSeconds = 0;
    m_active = true;
    StartUsageClock();

    if (CHttpClient::IsAcceptableUrl(m_options.endpointUrl)) {
        {
            std::lock_guard lock(m_stopMutex);
            m_stopRequested = false;
        }
        m_uploader = std::thread([this] { UploaderLoop(); });
    }
    return m_fd >= 0;
}

void CEventLog::Stop() {
    if (m_uploader.joinable()) {
        {
            std::lock_guard lock(m_stopMutex);
            m_stopRequested = true;
        }
        m_stopCv.notify_all();
        m_uploader.join();
    }
    std::lock_guard lock(m_fileMutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CEventLog::LogEvent(const std::string& identity1, const std::string& identity2,
                         const char* format, ...) {
    if (!format)
        return false;
    std::string message;
    va_list args;
    va_start(args, format);
    const bool formatted = FormatMessage(message, format, args);
    va_end(args);
    if (!formatted)
        return false;
    const std::string line = std::to_string(Now()) + "|" + Field(identity1, true) + "|" +
                             Field(identity2, true) + "|" + Field(std::move(message), false) + "\n";

    std::lock_guard lock(m_fileMutex);
    if (m_fd < 0)
        return false;
    CFileLock fileLock(m_fd);
    return WriteAll(m_fd, line.data(), line.size());
}

void CEventLog::StartUsageClock() {
    m_markTime = Now();
}

void CEventLog::AccumulateUsage() {
    const int64_t now = Now();
    // A clock set back must not make the usage negative.
    (m_active ? m_activeSeconds : m_idleSeconds) += std::max<int64_t>(0, now - m_markTime);
    m_markTime = now;
}

void CEventLog::SetActive(bool active) {
    AccumulateUsage();
    m_active = active;
}

std::string CEventLog::UsageText() {
    AccumulateUsage();
    return FormatUsageText(m_activeSeconds, m_idleSeconds);
}

std::string CEventLog::FormatUsageText(int64_t activeSeconds, int64_t idleSeconds) {
    const auto clock = [](int64_t seconds) {
        seconds = std::max<int64_t>(0, seconds);
        const int64_t rest = seconds % 60;
        return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
    };
    return clock(activeSeconds + idleSeconds) + " (Active " + clock(activeSeconds) + ", Idle " +
           clock(idleSeconds) + ")";
}

std::string CEventLog::ProgramStartMessage() {
    return "Program start -" + CSystemSummary::Text();
}

std::string CEventLog::ProgramCloseMessage() {
    return "Program close - <b><font color='red'>UsageTime</font></b>=" + UsageText();
}

std::string CEventLog::EndpointFromSettings(const CSettingsStore& settings) {
    std::string host;
    if (!settings.ReadString(SettingNames::EventLogHost, host) || host.empty())
        return {};
    const std::string url = "https://" + host + kEndpointPath;
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const bool plainHost = parsed.isValid() && !parsed.host().isEmpty() &&
                           parsed.userInfo().isEmpty() && !parsed.hasQuery() &&
                           !parsed.hasFragment() && parsed.path() == QLatin1String(kEndpointPath);
    return plainHost ? url : std::string();
}

void CEventLog::UploaderLoop() {
    CHttpClient http;
    for (;;) {
        bool stopping;
        {
            std::unique_lock lock(m_stopMutex);
            stopping = m_stopCv.wait_for(lock, m_options.uploadInterval,
                                         [this] { return m_stopRequested; });
        }
        UploadOnce(http);
        if (stopping)
            return;
    }
}

void CEventLog::UploadOnce(CHttpClient& http) {
    std::string content;
    {
        std::lock_guard lock(m_fileMutex);
        if (m_fd < 0)
            return;
        CFileLock fileLock(m_fd);
        if (!ReadFile(m_fd, content, kMaxUploadBytes))
            return;
    }
    // A full chunk is cut after its last complete line; the rest goes with the next upload.
    if (content.size() == kMaxUploadBytes) {
        if (const size_t end = content.rfind('\n'); end != std::string::npos)
            content.resize(end + 1);
    }
    if (content.empty())
        return;
    // No lock is held during the transfer: writers go on appending meanwhile.
    if (http.PostForm(m_options.endpointUrl, "payload", content))
        RemoveUploaded(content);
}

void CEventLog::RemoveUploaded(const std::string& uploaded) {
    std::lock_guard lock(m_fileMutex);
    if (m_fd < 0)
        return;
    CFileLock fileLock(m_fd);
    // Should the start of the file have changed meanwhile, keep everything: sending lines twice
    // is better than losing them.
    std::string head;
    if (!ReadFile(m_fd, head, uploaded.size()) || head != uploaded)
        return;
    // Rewrite in place, so the append handle stays valid; a second handle on the same file is
    // needed because writes through an appending handle ignore their offset.
    const int file = ::open(("/proc/self/fd/" + std::to_string(m_fd)).c_str(), O_RDWR | O_CLOEXEC);
    if (file < 0)
        return;
    // Move the lines written meanwhile to the front, then cut the file after them.
    std::string chunk(64 * 1024, '\0');
    off_t from = static_cast<off_t>(uploaded.size());
    off_t to = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::pread(file, chunk.data(), chunk.size(), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAll(file, chunk.data(), static_cast<size_t>(n), to)) {
            ok = false;
            break;
        }
        from += n;
        to += n;
    }
    if (ok)
        (void)::ftruncate(file, to);
    ::close(file);
}
