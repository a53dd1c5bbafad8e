/*
 * Burns audio CDs on a separate thread. Start launches Run, which gets a fresh writer from the
 * factory for each disc, burns it with BurnAudioTrack and asks whether to burn another. The atomic
 * m_finished and m_copies let the UI thread poll while Run updates them. Join reaps the thread
 * before a restart or destruction.
 */
#include "media/cd/CdBurnJob.h"

#include "media/cd/CdBurnStatus.h"
#include "media/cd/CdBurner.h"
#include "model/MessageBox.h"

CdBurnJob::CdBurnJob(DiscWriterFactory factory, CdBurnStatus& status, IMessageBox& messages)
    : m_factory(std::move(factory)), m_status(status), m_messages(messages) {}

CdBurnJob::~CdBurnJob() {
    Join();
}

bool CdBurnJob::Start(const std::string& wavPath, int writerIndex) {
    if (IsRunning())
        return false;
    // A thread that has finished but not been joined is still joinable, and assigning over it
    // would call std::terminate.
    Join();
    m_finished = false;
    m_copies = 0;
    m_thread = std::thread(&CdBurnJob::Run, this, wavPath, writerIndex);
    return true;
}

void CdBurnJob::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

void CdBurnJob::Run(std::string wavPath, int writerIndex) {
    for (;;) {
        m_status.Set("Ready", 0.0);
        bool ok = false;
        // No factory, or a null writer, counts as a failed burn and ends the loop.
        if (std::unique_ptr<IDiscWriter> writer = m_factory ? m_factory() : nullptr)
            ok = BurnAudioTrack(*writer, m_status, wavPath, writerIndex, m_messages);
        m_status.Set("Ready", 0.0);
        if (!ok)
            break;
        ++m_copies;
        const int answer = m_messages.Show(
            {"End of Export", "Audio-CD was burned successfully.",
             "Do you want to burn another copy?\n\nTo burn another Audio-CD, please insert a "
             "blank CD to the CD drive and click \"Yes\".\n\nTo finish the burning process, "
             "click \"No\".",
             MessageIcon::Question, MB_Yes | MB_No});
        if (answer != MB_Yes)
            break;
    }
    m_finished = true;
}
