/*
 * Ties the background video to the session document. Choosing a video opens it through
 * CVarnuVideoUtils, sets the session length from the video's duration and refits the tracks.
 * Removing it only clears the path. The path helpers derive the names of files made from the
 * video. The check functions show a message box and return false so callers can stop.
 * AddAudioFromVideoTrack builds the track that plays the extracted sound, sized to the current
 * session length.
 */
#include "media/video/VideoSession.h"

#include "media/video/VideoUtils.h"
#include "model/MessageBox.h"
#include "model/SegmentKind.h"
#include "model/SegmentMusicExt.h"
#include "model/VarnuDoc.h"

#include <cmath>

namespace {

// Where the extension starts: the last '.' of the last path component, npos when none.
std::size_t ExtensionDot(const std::string& path) {
    // Both searches run over the whole path, so a dot that comes before the last slash belongs to
    // a folder name, as in "a.b/c", and is rejected.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    // A name that only starts with a dot (".video") has no extension.
    if (dot == (slash == std::string::npos ? 0 : slash + 1))
        return std::string::npos;
    return dot;
}

} // namespace

int SessionSecondsOfVideo(double videoSeconds) {
    // NaN, zero and negative durations fail the negated test and give the minimum. Any other value
    // is rounded, then clamped: 95.4 s gives 95 and 95.5 s gives 96.
    if (!(videoSeconds > 0.0))
        return CVarnuDoc::kMinSessionSeconds;
    const double rounded = std::round(videoSeconds);
    if (rounded < CVarnuDoc::kMinSessionSeconds)
        return CVarnuDoc::kMinSessionSeconds;
    if (rounded > CVarnuDoc::kMaxSessionSeconds)
        return CVarnuDoc::kMaxSessionSeconds;
    return static_cast<int>(rounded);
}

std::string ExtractedAudioPath(const std::string& videoPath) {
    const std::size_t dot = ExtensionDot(videoPath);
    // Example: "/v/clip.mov" gives "/v/clip.mp3", while "/v/.video" has no extension and gives
    // "/v/.video.mp3".
    return (dot == std::string::npos ? videoPath : videoPath.substr(0, dot)) + ".mp3";
}

std::string ExportedVideoPath(const std::string& videoPath) {
    const std::size_t dot = ExtensionDot(videoPath);
    if (dot == std::string::npos)
        return videoPath + "-varnu";
    // Example: "/v/clip.mov" gives "/v/clip-varnu.mov", and "/v/clip" gives "/v/clip-varnu".
    return videoPath.substr(0, dot) + "-varnu." + videoPath.substr(dot + 1);
}

bool SelectBackgroundVideo(CVarnuDoc& doc, const std::string& videoPath) {
    VideoInfo info;
    if (videoPath.empty() || !CVarnuVideoUtils::OpenInput(videoPath, info)) {
        ShowMessage("Video", "Failed to open the video.", {}, MessageIcon::Exclamation);
        return false;
    }
    // The document changes only after the video opened, so a failed choice keeps the previous
    // video and length. The length is stored before FitAllToMedia, which refits the tracks to it.
    doc.m_backgroundVideo = videoPath;
    doc.m_sessionSeconds = SessionSecondsOfVideo(info.seconds);
    doc.m_tracks.FitAllToMedia(doc.m_sessionSeconds);
    doc.SetModified();
    return true;
}

bool RemoveBackgroundVideo(CVarnuDoc& doc, bool playing,
                           const std::function<void()>& stopPlayback) {
    if (doc.m_backgroundVideo.empty()) {
        ShowMessage("Video", "This session doesn't have a background video.", {},
                    MessageIcon::Information, MB_OK);
        return false;
    }
    if (playing && stopPlayback)
        stopPlayback();
    doc.m_backgroundVideo.clear();
    doc.SetModified();
    ShowMessage("Video", "Background video was removed from the session.", {},
                MessageIcon::Information, MB_OK);
    return true;
}

bool CheckVideoForWindow(const CVarnuDoc& doc) {
    if (!doc.m_backgroundVideo.empty())
        return true;
    ShowMessage("Video", "This session doesn't have a background video.",
                "Please select Session Settings from the top toolbar to select a background "
                "video.");
    return false;
}

bool CheckVideoAfterOpen(const CVarnuDoc& doc) {
    VideoInfo info;
    // A session without a video passes, since there is nothing to open; only a stored path that
    // fails to open is reported.
    if (doc.m_backgroundVideo.empty() || CVarnuVideoUtils::OpenInput(doc.m_backgroundVideo, info))
        return true;
    ShowMessage("Background Video", "Failed to open the video.",
                "Please select Session Settings from the top toolbar to reselect the video.",
                MessageIcon::Exclamation);
    return false;
}

int AddAudioFromVideoTrack(CVarnuDoc& doc, const std::string& mp3Path) {
    const auto kind = static_cast<int32_t>(SegmentKind::ExternalAudio);
    const int index = doc.m_tracks.InsertTrack(-1, kind);
    doc.m_tracks.SetTrackName(index, "Audio from Video");
    CTrack* track = doc.m_tracks.Get(index);
    // The static_cast below relies on CreateSegment returning a CSegmentMusicExt for the external
    // audio kind.
    std::unique_ptr<CSegment> segment = CreateSegment(kind);
    auto* external = static_cast<CSegmentMusicExt*>(segment.get());
    external->m_path = mp3Path;
    // Start 0 and end 1 make the single segment cover the whole session.
    external->m_start = 0.0;
    external->m_end = 1.0;
    external->m_colour = track->m_colour;
    // UpdateMedia needs the path, session length and sample rate to measure the file, so it
    // follows the field assignments.
    external->UpdateMedia(doc.m_sessionSeconds, doc.GetSampleRate());
    track->m_segments.AddSegment(std::move(segment));
    doc.SetModified();
    return index;
}
