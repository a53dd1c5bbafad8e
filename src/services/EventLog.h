#pragma once
// The event log: program starts and ends (with a system summary and the usage time) appended
// as lines "time|identity 1|identity 2|message\n" to "Varnu.log" in the shared data folder,
// and a background uploader that POSTs the accumulated lines to the event-log endpoint every
// five minutes and once more when the log stops, removing what was delivered. Without a
// usable endpoint no uploader runs and nothing is sent.
//
// Threads: LogEvent may be called from any thread. Start, Stop and the usage clock belong to
// the user-interface thread. The uploader thread shares the file with writers through a lock
// that is never held during the network transfer.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CHttpClient;
class CSettingsStore;

struct EventLogOptions {
    /// The log file; empty means the shared data folder + "Varnu.log".
    std::string logPath;
    /// The full endpoint URL; empty (or not acceptable to CHttpClient::IsAcceptableUrl) means
    /// that nothing is ever uploaded. See CEventLog::EndpointFromSettings.
    std::string endpointUrl;
    /// Time between uploads.
    std::chrono::milliseconds uploadInterval{300000};
    /// Seconds since 1970-01-01 UTC for line times and the usage clock; empty: the system clock.
    std::function<int64_t()> clock;
};

class CEventLog {
public:
    static constexpr char kEndpointPath[] = "/varnu_subscription745/logEvent.php";
    static constexpr char kUpdateRestartMessage[] =
        "New version is available - restarting the program.";
    /// At most this many bytes (whole lines) are sent per upload; the rest follows next time.
    static constexpr size_t kMaxUploadBytes = 1024 * 1024;

    explicit CEventLog(EventLogOptions options = {});
    /// Stops the log (with its final upload) if it is running.
    ~CEventLog();
    CEventLog(const CEventLog&) = delete;
    CEventLog& operator=(const CEventLog&) = delete;

    /// Opens the log file for appending, clears the usage counters, starts the usage clock and
    /// starts the uploader when an endpoint is set. False when the file cannot be opened (the
    /// log then drops events silently).
    bool Start();
    /// Wakes the uploader for one last upload and waits for it to end (at most about 15 s by
    /// the transfer limits), then closes the file.
    void Stop();

    /// Formats the message printf-style and appends one line; the time is whole seconds since
    /// the epoch in decimal. Line breaks in any field, and "|" in the identities, become
    /// spaces so that one event stays one line. False when the line could not be written.
    bool LogEvent(const std::string& identity1, const std::string& identity2, const char* format,
                  ...) __attribute__((format(printf, 4, 5)));

    /// Marks now as the start of the current active or idle interval.
    void StartUsageClock();
    /// Closes the current interval (counted as active or idle by the current state) and
    /// switches the state.
    void SetActive(bool active);
    /// Adds the time since the last mark to the active or idle counter and returns
    /// "total (Active active, Idle idle)", e.g. "1:10 (Active 1:05, Idle 0:05)".
    std::string UsageText();

    /// "Program start -" followed by the system summary.
    static std::string ProgramStartMessage();
    /// "Program close - <b><font color='red'>UsageTime</font></b>=" followed by UsageText().
    std::string ProgramCloseMessage();

    /// Each time as whole minutes, ":" and two-digit seconds (minutes are not padded).
    static std::string FormatUsageText(int64_t activeSeconds, int64_t idleSeconds);
    /// "https://" + the "EventLogHost" setting + kEndpointPath, or "" when the setting is
    /// missing or is not a plain host name (with an optional port).
    static std::string EndpointFromSettings(const CSettingsStore& settings);

    /// The file in use (known after Start).
    const std::string& LogPath() const { return m_logPath; }
    bool IsUploaderRunning() const { return m_uploader.joinable(); }

private:
    int64_t Now() const;
    void AccumulateUsage();
    void UploaderLoop();
    void UploadOnce(CHttpClient& http);
    void RemoveUploaded(const std::string& uploaded);

    EventLogOptions m_options;
    std::string m_logPath;

    std::mutex m_fileMutex; // serialises writers and the uploader's file work
    int m_fd = -1;          // append handle; guarded by m_fileMutex

    std::mutex m_stopMutex;
    std::condition_variable m_stopCv;
    bool m_stopRequested = false; // guarded by m_stopMutex
    std::thread m_uploader;

    // Usage clock (user-interface thread only).
    int64_t m_markTime = 0;
    int64_t m_activeSeconds = 0;
    int64_t m_idleSeconds = 0;
    bool m_active = true;
};
