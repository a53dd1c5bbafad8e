#pragma once
// Runs one video job (sound extraction or video export) on a worker thread of its own. The job
// stores its progress and result here; the dialog's timer polls them and acts on the end on the
// user-interface thread.

#include "media/video/VideoUtils.h"

#include <atomic>
#include <string>
#include <thread>

class VideoJob {
public:
    VideoJob() = default;
    /// Cancels and waits for a running job.
    ~VideoJob();
    VideoJob(const VideoJob&) = delete;
    VideoJob& operator=(const VideoJob&) = delete;

    /// Starts extracting the sound of `videoPath` to the MP3 file `outputPath`. False while a
    /// job runs. UI thread.
    bool StartExtract(const std::string& videoPath, const std::string& outputPath);
    /// Starts laying `soundPath` under `videoPath` into `outputPath`. False while a job runs.
    bool StartExport(const std::string& videoPath, const std::string& soundPath,
                     const std::string& outputPath);
    /// Asks a running job to stop; it removes what it wrote and ends with kVideoCancelled.
    void Cancel() { m_cancel = true; }

    bool IsRunning() const { return m_thread.joinable() && !m_finished.load(); }
    /// A started job has ended. Any thread.
    bool IsFinished() const { return m_finished.load(); }
    /// The last progress value the job reported (see VideoJobCallback).
    double Progress() const { return m_progress.load(); }
    /// The job's result once finished.
    TypeVideoPlayerError Result() const { return m_result.load(); }
    /// Waits for the thread. UI thread.
    void Join();

private:
    template <typename Work> bool Launch(Work work);

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<double> m_progress{0.0};
    std::atomic<TypeVideoPlayerError> m_result{kVideoOk};
    static_assert(std::atomic<double>::is_always_lock_free);
};
