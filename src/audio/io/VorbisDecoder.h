#pragma once
// Decodes Ogg Vorbis files with libvorbisfile, which knows their exact length from the granule
// positions and seeks to the sample. (FFmpeg's Ogg demuxer misplaces the first samples of
// streams that open with a short block, so looping such files through it would skip.)

#include "audio/io/AudioFileDecoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVChannelLayout;
struct OggVorbis_File;

/// IAudioFileDecoder over libvorbisfile. Open may allocate; Seek and Next run on the reading
/// thread.
class VorbisDecoder : public IAudioFileDecoder {
public:
    VorbisDecoder();
    ~VorbisDecoder() override;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    /// True when the file starts like an Ogg stream (worth trying this decoder).
    static bool LooksLikeOgg(const std::string& path);
    /// Opens `path`; fails for anything but a seekable Vorbis stream of one rate and layout.
    bool Open(const std::string& path);

    unsigned Rate() const override { return m_rate; }
    int Channels() const override { return m_channels; }
    int SampleBytes() const override { return 4; }
    int SampleFormat() const override;
    const AVChannelLayout* Layout() const override { return m_layout.get(); }
    std::uint64_t Frames() const override { return m_frames; }
    bool Seek(std::int64_t frame) noexcept override;
    int Next(const std::uint8_t**& planes) noexcept override;

private:
    std::unique_ptr<OggVorbis_File> m_file;
    bool m_open = false;
    std::unique_ptr<AVChannelLayout> m_layout;
    std::vector<int> m_order; // output channel i comes from Vorbis channel m_order[i]
    std::vector<const std::uint8_t*> m_planes;
    unsigned m_rate = 0;
    int m_channels = 0;
    std::uint64_t m_frames = 0;
};
