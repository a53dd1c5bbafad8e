#pragma once
// A message box for worker threads: Show on the worker hands the request to the UI thread and
// waits for the answer; the UI thread's timer calls Deliver, which shows it on the installed
// message box. So worker threads ask and tell the user without touching a window.

#include "model/MessageBox.h"

#include <condition_variable>
#include <mutex>
#include <optional>

class MessageRelay : public IMessageBox {
public:
    /// Worker thread: waits until the UI thread has shown `request`; returns the pressed
    /// button, or MB_Cancel once the relay is shut down.
    int Show(const MessageRequest& request) override;
    /// UI thread: shows a waiting request on `target` (the installed box by default) and
    /// answers the worker. Returns whether there was one.
    bool Deliver(IMessageBox* target = nullptr);
    /// Whether a worker is waiting for an answer. Any thread.
    bool HasPending() const;
    /// Answers a waiting and every later request with MB_Cancel (the owner is going away).
    void Shutdown();
    /// Accepts requests again after Shutdown.
    void Reopen();

private:
    mutable std::mutex m_lock;
    std::condition_variable m_answered;
    std::optional<MessageRequest> m_request;
    std::optional<int> m_answer;
    bool m_shutDown = false;
};
