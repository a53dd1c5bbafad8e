/*
 * Each start runs one CVarnuVideoUtils call on a new worker thread with the shared cancel flag,
 * publishing progress and result through atomics for the polling thread.
 */
#include "media/video/VideoJob.h"

// Cancelling first makes a running job stop instead of the join waiting for it to complete.
VideoJob::~VideoJob() {
    Cancel();
    Join();
}

void VideoJob::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

template <typename Work> bool VideoJob::Launch(Work work) {
    if (IsRunning())
        return false;
    // A finished thread is still joinable, and assigning over a joinable std::thread terminates
    // the program.
    Join();
    m_cancel = false;
    m_finished = false;
    m_progress = 0.0;
    m_result = kVideoOk;
    m_thread = std::thread([this, work] {
        // Only the progress is stored; the error argument is ignored.
        const VideoJobCallback callback = [this](double progress, TypeVideoPlayerError) {
            m_progress = progress;
        };
        m_result = work(callback);
        // Set after the result, so a poller that sees finished reads the final result.
        m_finished = true;
    });
    return true;
}

bool VideoJob::StartExtract(const std::string& videoPath, const std::string& outputPath) {
    return Launch([this, videoPath, outputPath](const VideoJobCallback& callback) {
        return CVarnuVideoUtils::ExtractAudio(videoPath, outputPath, callback, &m_cancel);
    });
}

bool VideoJob::StartExport(const std::string& videoPath, const std::string& soundPath,
                           const std::string& outputPath) {
    return Launch([this, videoPath, soundPath, outputPath](const VideoJobCallback& callback) {
        return CVarnuVideoUtils::ExportVideo(videoPath, soundPath, outputPath, callback, &m_cancel);
    });
}
