#pragma once
// The CD writing thread: writes the prepared WAV file to a blank CD, then asks whether to write
// another copy and repeats while the answer is Yes. Its questions and failures travel through a
// MessageRelay to the UI thread; status and progress through a CdBurnStatus. The owner (the
// end-of-export dialog) starts it and polls IsFinished from its timer.

#include "media/cd/DiscWriter.h"

#include <atomic>
#include <string>
#include <thread>

class CdBurnStatus;
class IMessageBox;

class CdBurnJob {
public:
    /// `messages` is called on the writing thread (a relay), `status` from both threads.
    CdBurnJob(DiscWriterFactory factory, CdBurnStatus& status, IMessageBox& messages);
    /// Waits for a running thread.
    ~CdBurnJob();
    CdBurnJob(const CdBurnJob&) = delete;
    CdBurnJob& operator=(const CdBurnJob&) = delete;

    /// Starts the writing thread for `wavPath` on writer `writerIndex`. False while one runs.
    /// UI thread.
    bool Start(const std::string& wavPath, int writerIndex);
    /// Whether a started thread has ended (its copies are done). Any thread.
    bool IsFinished() const { return m_finished.load(); }
    bool IsRunning() const { return m_thread.joinable() && !m_finished.load(); }
    /// Discs written successfully by the last run.
    int CopiesWritten() const { return m_copies.load(); }
    /// Waits for the thread to end. UI thread.
    void Join();

private:
    void Run(std::string wavPath, int writerIndex);

    DiscWriterFactory m_factory;
    CdBurnStatus& m_status;
    IMessageBox& m_messages;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_copies{0};
};
