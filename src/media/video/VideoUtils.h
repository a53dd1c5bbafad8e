#pragma once
// The background video's FFmpeg work that needs no window: what a video holds (length, streams),
// extracting its sound to an MP3 file, and laying a sound file under it as a new video whose
// picture is copied unchanged. The long jobs report through a callback of (progress, error):
// progress 0..1 while working, 0.9999 while the encoder is flushed, 1.0 when done, -1 on failure
// with the failing stage in the error.

#include "media/video/VideoError.h"

#include <atomic>
#include <functional>
#include <string>

/// What a video file holds, read from its container.
struct VideoInfo {
    double seconds = 0.0; // the input's duration
    bool hasAudio = false;
    int width = 0;
    int height = 0;
    int videoCodec = 0; // FFmpeg codec id of the first video stream
};

/// Called on the job's thread; it should only store the values.
using VideoJobCallback = std::function<void(double progress, TypeVideoPlayerError error)>;

class CVarnuVideoUtils {
public:
    /// Opens the container at `path` and reads its streams. False when it cannot be opened or
    /// holds no video stream. Any thread.
    static bool OpenInput(const std::string& path, VideoInfo& info);
    /// Whether the video at `path` has an audio stream (false when it cannot be opened).
    static bool HasAudio(const std::string& path);
    /// Whether the exported video's sound is WMA version 1 (for the Windows Media video codecs)
    /// rather than AAC.
    static bool UsesWmaAudio(int videoCodec);

    /// Decodes the first audio stream of `videoPath` and encodes it as MP3 (libmp3lame) at its
    /// own rate and channel count into `outputPath`. The file appears only when complete.
    /// Worker thread. Returns the final error (kVideoOk on success).
    static TypeVideoPlayerError ExtractAudio(const std::string& videoPath,
                                             const std::string& outputPath,
                                             const VideoJobCallback& callback,
                                             const std::atomic<bool>* cancel = nullptr);
    /// Writes `outputPath`: every video stream of `videoPath` copied packet for packet, plus the
    /// sound of `soundPath` encoded as AAC (WMA for Windows Media video). The file appears only
    /// when complete; a failed or cancelled export leaves nothing. Worker thread.
    static TypeVideoPlayerError ExportVideo(const std::string& videoPath,
                                            const std::string& soundPath,
                                            const std::string& outputPath,
                                            const VideoJobCallback& callback,
                                            const std::atomic<bool>* cancel = nullptr);
};
