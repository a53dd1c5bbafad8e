#pragma once
// The decoding half of SoundFileReader: a sound file's samples in the file's own rate, channels
// and sample format, with an exact length and exact positioning, so that the reader can loop and
// seek without a gap. FfmpegDecoder serves every format; VorbisDecoder serves Ogg Vorbis.

#include <cstdint>

struct AVChannelLayout;

/// One open sound file being decoded. Used by one thread at a time.
class IAudioFileDecoder {
public:
    virtual ~IAudioFileDecoder() = default;
    virtual unsigned Rate() const = 0;
    virtual int Channels() const = 0;
    /// 1 for 8-bit, 4 for float, 2 for other sample formats of the file.
    virtual int SampleBytes() const = 0;
    /// The AVSampleFormat of the samples Next delivers.
    virtual int SampleFormat() const = 0;
    /// The channel layout of the samples Next delivers (never of unspecified order).
    virtual const AVChannelLayout* Layout() const = 0;
    /// The exact number of frames a pass from the start delivers.
    virtual std::uint64_t Frames() const = 0;
    /// Positions the decoder so that the next sample delivered is file frame `frame`.
    virtual bool Seek(std::int64_t frame) noexcept = 0;
    /// The next decoded samples: one pointer per channel (planar) or one for all (packed),
    /// valid until the next call. Returns the number of frames, 0 at the end of the file.
    virtual int Next(const std::uint8_t**& planes) noexcept = 0;
};
