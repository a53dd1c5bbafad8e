#pragma once
// The files a crash leaves in the crash folder:
//   CrashReport_<t>.dmp  the report: signal, registers, backtrace of the crashing thread (module,
//                        offset and symbol of every frame), stack bytes and the memory map, so
//                        that the frames can be symbolised again later; t is the time in
//                        seconds since 1970-01-01 UTC
//   lastcrash.info       the full path of that report (no line break)
//   version.info         the program version as "major.minor" (no line break)
// Prepare() copies everything the writer needs into fixed storage and opens the folder; Write()
// then uses system calls only (no allocation, no locks of the C++ library), so it can run while
// the rest of the process is broken. Prepare on one thread at start-up; Write on the crash
// watcher thread.

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <ucontext.h>

/// What the signal handler captures about a crash before it wakes the watcher.
struct CrashRecord {
    static constexpr int kMaxFrames = 64;

    int signalNumber = 0;
    int signalCode = 0;
    void* faultAddress = nullptr;
    pid_t processId = 0;
    pid_t threadId = 0;
    bool hasContext = false;
    ucontext_t context{};
    void* frames[kMaxFrames] = {};
    int frameCount = 0;
};

class CCrashReport {
public:
    static constexpr size_t kMaxPath = 2047;
    static constexpr char kLastCrashFile[] = "lastcrash.info";
    static constexpr char kVersionFile[] = "version.info";
    static constexpr char kReportPrefix[] = "CrashReport_";
    static constexpr char kReportSuffix[] = ".dmp";

    CCrashReport() = default;
    ~CCrashReport();
    CCrashReport(const CCrashReport&) = delete;
    CCrashReport& operator=(const CCrashReport&) = delete;

    /// Remembers the folder (without a trailing "/") and the version text and opens the folder.
    /// False when the folder cannot be opened or a text does not fit.
    bool Prepare(const std::string& folder, const std::string& versionText);

    /// Writes the three files for `record` at time `seconds`. Async-signal-safe. True when the
    /// report itself was written; the two text files are written first in any case.
    bool Write(const CrashRecord& record, int64_t seconds);

    /// The report path built by the last Write (folder + "/CrashReport_" + t + ".dmp").
    const char* ReportPath() const { return m_reportPath; }

    /// "SIGSEGV", "SIGABRT", ... or "signal" for others. Async-signal-safe.
    static const char* SignalName(int signalNumber);

private:
    int m_folderFd = -1;
    size_t m_folderLength = 0;
    char m_folder[kMaxPath + 1] = {};
    char m_version[32] = {};
    char m_reportPath[kMaxPath + 64] = {};
};
