#pragma once
// The pictures of the background video for the video pane and the video window: decodes the
// frame shown at a given session time and scales it into a 24-bit RGB picture that keeps the
// video's aspect ratio inside the target size, centred. The pane asks for the frame at the play
// position on each repaint, so the picture follows play, pause, stop and seek of the session.
// UI thread (one thread per object).

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

/// One scaled picture: rows of width × 3 bytes (red, green, blue), `stride` bytes apart, to be
/// drawn at (offsetX, offsetY) of the target area.
struct VideoPicture {
    int width = 0;
    int height = 0;
    int stride = 0;
    int offsetX = 0;
    int offsetY = 0;
    double seconds = -1.0; // video time of the frame shown; -1 before the first frame
    const std::uint8_t* pixels = nullptr;
};

class VideoFrameSource {
public:
    /// Seeking forward instead of decoding happens for jumps longer than this.
    static constexpr double kForwardDecodeSeconds = 2.0;

    VideoFrameSource() = default;
    ~VideoFrameSource();
    VideoFrameSource(const VideoFrameSource&) = delete;
    VideoFrameSource& operator=(const VideoFrameSource&) = delete;

    /// Opens the video and its decoder; the target size starts as the video's own size.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_decoder != nullptr; }

    /// Sets the area the picture must fit; false for an empty area or a scaler failure.
    bool SetTargetSize(int width, int height);
    /// The picture for session time `seconds` (the last frame that starts at or before it; the
    /// first frame before the video starts, the last one after it ends). Empty (null pixels)
    /// when no frame could be decoded.
    const VideoPicture& FrameAt(double seconds);

    int VideoWidth() const;
    int VideoHeight() const;
    double Seconds() const { return m_seconds; }
    /// Whether the last request lay at or beyond the end of the video.
    bool AtEnd() const { return m_ended; }
    /// Frames decoded since opening (for checks that a still picture costs no decoding).
    std::uint64_t FramesDecoded() const { return m_framesDecoded; }

private:
    bool Seek(double seconds);
    /// Decodes the next frame into m_next; false at the end of the video or on an error.
    bool DecodeNext();
    double FrameSeconds(const AVFrame* frame) const;
    /// Makes m_next the frame shown and scales it.
    void ShowNext();
    void Scale();

    AVFormatContext* m_input = nullptr;
    AVCodecContext* m_decoder = nullptr;
    SwsContext* m_scaler = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_next = nullptr;    // decoded, not yet shown
    AVFrame* m_current = nullptr; // the frame shown
    bool m_haveNext = false;
    int m_stream = -1;
    double m_startSeconds = 0.0;
    double m_seconds = 0.0;
    double m_shownSeconds = -1.0;
    bool m_ended = false;
    bool m_inputEnded = false;
    std::uint64_t m_framesDecoded = 0;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    std::vector<std::uint8_t> m_pixels;
    VideoPicture m_picture;
};
