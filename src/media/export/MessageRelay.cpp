/*
 * Carries one question at a time from a worker thread to the UI thread, under one mutex and one
 * condition variable. Show stores the request and waits, Deliver copies it out, shows it and
 * stores the answer, and Shutdown wakes every waiter so that Show returns MB_Cancel.
 */
#include "media/export/MessageRelay.h"

int MessageRelay::Show(const MessageRequest& request) {
    std::unique_lock<std::mutex> lock(m_lock);
    // One question at a time: a second worker waits for the first to be answered.
    m_answered.wait(lock, [&] { return m_shutDown || !m_request; });
    if (m_shutDown)
        return MB_Cancel;
    m_request = request;
    m_answer.reset();
    m_answered.wait(lock, [&] { return m_shutDown || m_answer.has_value(); });
    const int answer = m_answer.value_or(MB_Cancel);
    m_request.reset();
    m_answer.reset();
    m_answered.notify_all();
    return answer;
}

bool MessageRelay::Deliver(IMessageBox* target) {
    MessageRequest request;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A request that has been answered but not yet collected by its worker is not shown a
        // second time.
        if (!m_request || m_answer)
            return false;
        request = *m_request;
    }
    // The box is shown without the lock held, so HasPending does not block while it is open.
    const int answer = (target ? *target : Messages()).Show(request);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answer = answer;
    }
    m_answered.notify_all();
    return true;
}

bool MessageRelay::HasPending() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_request.has_value() && !m_answer.has_value();
}

void MessageRelay::Shutdown() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shutDown = true;
    }
    m_answered.notify_all();
}

void MessageRelay::Reopen() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_shutDown = false;
}
