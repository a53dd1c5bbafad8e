#pragma once
// The audio path shared by the video jobs: decode one audio stream of an input, resample it to
// the encoder's format, collect the samples in a FIFO and encode whole encoder frames into an
// output stream of a muxer. Used on one job thread.

#include "media/video/VideoError.h"

#include <cstdint>
#include <functional>

struct AVAudioFifo;
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

class VideoAudioTranscoder {
public:
    VideoAudioTranscoder() = default;
    ~VideoAudioTranscoder();
    VideoAudioTranscoder(const VideoAudioTranscoder&) = delete;
    VideoAudioTranscoder& operator=(const VideoAudioTranscoder&) = delete;

    /// Opens the decoder of stream `streamIndex` of `input` (kVideoDecoder), adds an output
    /// stream to `output` and opens `encoder` at the input's rate with the default layout of its
    /// channel count and the encoder's first sample format (kVideoEncoder).
    TypeVideoPlayerError Open(AVFormatContext* input, int streamIndex, AVFormatContext* output,
                              const AVCodec* encoder);
    /// After the output header: the sample FIFO and the resampler (kVideoSetup).
    TypeVideoPlayerError StartConversion();
    /// Decodes one packet of the input stream and writes every whole encoder frame it completes.
    TypeVideoPlayerError Feed(AVPacket* packet);
    /// End of input: drains decoder, resampler and FIFO; `flushing` is called before the
    /// encoder's delayed packets are collected.
    TypeVideoPlayerError Finish(const std::function<void()>& flushing);

    int InputStream() const { return m_inputIndex; }
    /// Seconds of sound handed to the encoder so far.
    double EncodedSeconds() const;

private:
    TypeVideoPlayerError DrainDecoder();
    TypeVideoPlayerError PushSamples(const std::uint8_t** data, int count);
    TypeVideoPlayerError EncodeFromFifo(bool all);
    TypeVideoPlayerError Encode(AVFrame* frame);

    AVFormatContext* m_output = nullptr;
    AVStream* m_outStream = nullptr;
    int m_inputIndex = -1;
    AVCodecContext* m_decoder = nullptr;
    AVCodecContext* m_encoder = nullptr;
    SwrContext* m_resampler = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_decoded = nullptr;
    AVPacket* m_encoded = nullptr;
    std::int64_t m_nextPts = 0;
};
