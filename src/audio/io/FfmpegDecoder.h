#pragma once
// Decodes any sound file FFmpeg reads (libavformat + libavcodec), trimmed to the samples a fresh
// decode presents, with an exact length and timestamp-exact seeking.

#include "audio/io/AudioFileDecoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

/// IAudioFileDecoder over FFmpeg. Open may allocate; Seek and Next run on the reading thread.
class FfmpegDecoder : public IAudioFileDecoder {
public:
    FfmpegDecoder();
    ~FfmpegDecoder() override;
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    /// Opens the first audio stream of `path` and measures its exact length.
    bool Open(const std::string& path);

    unsigned Rate() const override { return m_rate; }
    int Channels() const override { return m_channels; }
    int SampleBytes() const override { return m_sampleBytes; }
    int SampleFormat() const override;
    const AVChannelLayout* Layout() const override { return m_layout.get(); }
    std::uint64_t Frames() const override { return m_frames; }
    bool Seek(std::int64_t frame) noexcept override;
    int Next(const std::uint8_t**& planes) noexcept override;

private:
    bool OpenStream(const std::string& path);
    bool MeasureLength();
    void Close() noexcept;

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    std::unique_ptr<AVChannelLayout> m_layout;
    std::vector<const std::uint8_t*> m_planes;

    unsigned m_rate = 0;
    int m_channels = 0;
    int m_sampleBytes = 2;
    std::uint64_t m_frames = 0;

    // The file's timeline in its stream's time base: the first packet (where every pass starts
    // reading) and the first sample a fresh decode presents (file frame 0).
    std::int64_t m_firstPacketPts = 0;
    std::int64_t m_startPts = 0;

    std::int64_t m_nextFrame = 0;  // file frame of the next decoded sample
    std::int64_t m_dropBefore = 0; // decoded samples before this file frame are skipped
    bool m_needPosition = true;    // take the position from the next frame's timestamp
    bool m_demuxEnded = false;
    bool m_drained = false;
};
