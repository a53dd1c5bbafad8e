#pragma once
// What the video audio dialog does without its window: tells whether the video has sound,
// extracts it to an MP3 file beside the video on a worker thread, and when the job ends (seen by
// the dialog's timer) adds the "Audio from Video" track or reports the failure. UI thread.

#include "media/video/VideoJob.h"

#include <string>

class CVarnuDoc;

class VideoAudioExtraction {
public:
    enum class Outcome { Running, Added, Failed, Cancelled, Idle };

    VideoAudioExtraction(CVarnuDoc& doc, std::string videoPath);

    bool HasAudio() const { return m_hasAudio; }
    /// The dialog's note: empty, or "Note: The video doesn't contain any embedded audio track.".
    std::string NoteText() const;
    /// Starts the extraction (only for a video with sound). False when not started.
    bool Start();
    void Cancel() { m_job.Cancel(); }
    /// The dialog's timer: at the job's end adds the track or shows "Failed to extract audio
    /// (code N)." (title "Video"); then Added / Failed / Cancelled, else Running or Idle.
    Outcome Poll();
    double Progress() const { return m_job.Progress(); }
    const std::string& OutputPath() const { return m_outputPath; }
    /// Index of the track added, -1 before.
    int AddedTrack() const { return m_track; }

private:
    CVarnuDoc& m_doc;
    std::string m_videoPath;
    std::string m_outputPath;
    bool m_hasAudio = false;
    bool m_started = false;
    int m_track = -1;
    VideoJob m_job;
};
