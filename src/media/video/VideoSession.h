#pragma once
// The session's side of the background video: choosing and removing it (the video fixes the
// session's length), the names of the files made from it, and the "Audio from Video" track that
// receives its extracted sound. Messages go through the installed message box. UI thread.

#include <functional>
#include <string>

class CVarnuDoc;

/// The session length a video of `videoSeconds` gives: rounded to whole seconds, kept within
/// the session limits (10 .. 86399 s).
int SessionSecondsOfVideo(double videoSeconds);

/// The extracted sound's path: the video's path with its extension replaced by ".mp3" (".mp3"
/// appended when it has none).
std::string ExtractedAudioPath(const std::string& videoPath);
/// The exported video's path: the video's path without its extension + "-varnu." + extension.
std::string ExportedVideoPath(const std::string& videoPath);

/// Opens the video and makes it the session's background video; the session length becomes the
/// video's length. Failure: "Failed to open the video." (title "Video"), nothing changes.
bool SelectBackgroundVideo(CVarnuDoc& doc, const std::string& videoPath);
/// Stops playback through `stopPlayback` when `playing`, clears the video, marks the session
/// modified and tells the user "Background video was removed from the session.". False, with
/// "This session doesn't have a background video.", when there was none.
bool RemoveBackgroundVideo(CVarnuDoc& doc, bool playing, const std::function<void()>& stopPlayback);
/// Before the video window opens: false with the message when the session has no video.
bool CheckVideoForWindow(const CVarnuDoc& doc);
/// After a session was opened: false with the message when its video cannot be opened.
bool CheckVideoAfterOpen(const CVarnuDoc& doc);
/// Appends an external audio track "Audio from Video" with one segment over the whole session
/// playing `mp3Path`, in the track's colour, its length measured. Returns the track's index.
int AddAudioFromVideoTrack(CVarnuDoc& doc, const std::string& mp3Path);
