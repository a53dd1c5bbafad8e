/*
 * Decodes a Vorbis file through libvorbisfile as planar float. Open checks that the file is
 * seekable and that every chained link shares one rate and channel count, then records the length
 * and a channel layout and seeks to frame 0. Next returns up to 4096 frames per call and hands the
 * caller one plane pointer per output channel, reordered by m_order to match the layout.
 */
#include "audio/io/VorbisDecoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <cstdio>
#include <cstring>

namespace {

constexpr int kChunkFrames = 4096;

// Vorbis orders up to eight channels its own way; these are the matching FFmpeg layouts and, for
// each of their channels, the Vorbis channel it comes from.
struct VorbisMapping {
    std::uint64_t mask;
    int order[8];
};

// Indexed by channel count minus one; counts above eight get no entry, so Open falls back to a
// default layout. Example: for 3 channels, output channel 1 takes Vorbis channel 2 and output
// channel 2 takes Vorbis channel 1.
const VorbisMapping* MappingFor(int channels) {
    static const VorbisMapping mappings[] = {
        {AV_CH_LAYOUT_MONO, {0}},
        {AV_CH_LAYOUT_STEREO, {0, 1}},
        {AV_CH_LAYOUT_SURROUND, {0, 2, 1}},
        {AV_CH_LAYOUT_QUAD, {0, 1, 2, 3}},
        {AV_CH_LAYOUT_5POINT0_BACK, {0, 2, 1, 3, 4}},
        {AV_CH_LAYOUT_5POINT1_BACK, {0, 2, 1, 5, 3, 4}},
        {AV_CH_LAYOUT_6POINT1, {0, 2, 1, 6, 5, 3, 4}},
        {AV_CH_LAYOUT_7POINT1, {0, 2, 1, 7, 5, 6, 3, 4}},
    };
    return channels >= 1 && channels <= 8 ? &mappings[channels - 1] : nullptr;
}

} // namespace

VorbisDecoder::VorbisDecoder()
    : m_file(std::make_unique<OggVorbis_File>()), m_layout(std::make_unique<AVChannelLayout>()) {}

VorbisDecoder::~VorbisDecoder() {
    if (m_open)
        ov_clear(m_file.get());
    av_channel_layout_uninit(m_layout.get());
}

bool VorbisDecoder::LooksLikeOgg(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char magic[4] = {};
    // A file shorter than four bytes fails the read and counts as not Ogg.
    const bool ogg = std::fread(magic, 1, 4, f) == 4 && std::memcmp(magic, "OggS", 4) == 0;
    std::fclose(f);
    return ogg;
}

int VorbisDecoder::SampleFormat() const {
    return AV_SAMPLE_FMT_FLTP;
}

bool VorbisDecoder::Open(const std::string& path) {
    // A second Open on the same decoder fails without touching the open file.
    if (m_open || ov_fopen(path.c_str(), m_file.get()) != 0)
        return false;
    // Set as soon as ov_fopen succeeds, so the destructor calls ov_clear even when one of the
    // checks below fails.
    m_open = true;
    if (!ov_seekable(m_file.get()))
        return false;
    const vorbis_info* info = ov_info(m_file.get(), 0);
    if (!info || info->rate <= 0 || info->channels <= 0)
        return false;
    // A chained file whose links differ in rate or channels cannot be read as one stream.
    for (long link = 1; link < ov_streams(m_file.get()); ++link) {
        // Each further link is compared with link 0 on rate and channel count.
        const vorbis_info* other = ov_info(m_file.get(), static_cast<int>(link));
        if (!other || other->rate != info->rate || other->channels != info->channels)
            return false;
    }
    // Passing -1 gives the total over all links; a negative result is an error.
    const ogg_int64_t total = ov_pcm_total(m_file.get(), -1);
    if (total < 0)
        return false;
    m_rate = static_cast<unsigned>(info->rate);
    m_channels = info->channels;
    m_frames = static_cast<std::uint64_t>(total);
    m_order.resize(static_cast<size_t>(m_channels));
    if (const VorbisMapping* mapping = MappingFor(m_channels)) {
        if (av_channel_layout_from_mask(m_layout.get(), mapping->mask) < 0)
            return false;
        for (int c = 0; c < m_channels; ++c)
            m_order[c] = mapping->order[c];
    } else {
        // For more than eight channels the default layout is used with the channels in their
        // stored order.
        av_channel_layout_default(m_layout.get(), m_channels);
        for (int c = 0; c < m_channels; ++c)
            m_order[c] = c;
    }
    m_planes.assign(static_cast<size_t>(m_channels), nullptr);
    // Open succeeds only if the seek to the first frame succeeds too.
    return Seek(0);
}

bool VorbisDecoder::Seek(std::int64_t frame) noexcept {
    if (!m_open)
        return false;
    // A negative frame is clamped to the first frame.
    return ov_pcm_seek(m_file.get(), frame < 0 ? 0 : frame) == 0;
}

int VorbisDecoder::Next(const std::uint8_t**& planes) noexcept {
    if (!m_open)
        return 0;
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        // The pcm pointers belong to libvorbisfile, so the planes are valid only until the next
        // read or seek.
        const long got = ov_read_float(m_file.get(), &pcm, kChunkFrames, &link);
        if (got == OV_HOLE)
            continue; // a gap in the data: carry on with what follows
        // Zero means the end of the stream; any other negative code is an error, and both end the
        // reading with 0.
        if (got <= 0)
            return 0;
        for (int c = 0; c < m_channels; ++c)
            m_planes[c] = reinterpret_cast<const std::uint8_t*>(pcm[m_order[c]]);
        planes = m_planes.data();
        return static_cast<int>(got);
    }
}
