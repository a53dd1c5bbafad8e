/*
 * Extracts a video's audio track to a file on a background job, then adds it to the document. The
 * constructor fixes the output path and whether the video has audio. Start runs the job only when
 * there is audio and no job is running, and the UI calls Poll until it leaves Running.
 */
#include "media/video/VideoAudioExtraction.h"

#include "media/video/VideoSession.h"
#include "model/MessageBox.h"

#include <cstdio>

VideoAudioExtraction::VideoAudioExtraction(CVarnuDoc& doc, std::string videoPath)
    : m_doc(doc), m_videoPath(std::move(videoPath)), m_outputPath(ExtractedAudioPath(m_videoPath)),
      m_hasAudio(CVarnuVideoUtils::HasAudio(m_videoPath)) {}

std::string VideoAudioExtraction::NoteText() const {
    return m_hasAudio ? std::string() : "Note: The video doesn't contain any embedded audio track.";
}

bool VideoAudioExtraction::Start() {
    if (!m_hasAudio || m_job.IsRunning())
        return false;
    m_started = m_job.StartExtract(m_videoPath, m_outputPath);
    return m_started;
}

VideoAudioExtraction::Outcome VideoAudioExtraction::Poll() {
    if (!m_started)
        return Outcome::Idle;
    if (!m_job.IsFinished())
        return Outcome::Running;
    // The job is joined before its result is read, and clearing m_started makes later Polls return
    // Idle until Start runs again.
    m_job.Join();
    m_started = false;
    const TypeVideoPlayerError result = m_job.Result();
    if (result == kVideoCancelled)
        return Outcome::Cancelled;
    if (result != kVideoOk) {
        char headline[64];
        std::snprintf(headline, sizeof headline, "Failed to extract audio (code %d).", result);
        ShowMessage("Video", headline, {}, MessageIcon::Exclamation);
        return Outcome::Failed;
    }
    m_track = AddAudioFromVideoTrack(m_doc, m_outputPath);
    return Outcome::Added;
}
