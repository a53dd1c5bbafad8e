#include "audio/io/FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

// How the exact length is found without decoding every file twice:
// - PCM in WAV/AIFF-like containers and native FLAC state their sample count exactly (a stream
//   time base of one sample and a known duration), and the decoders deliver that many samples;
// - MPEG audio (MP1/MP2/MP3) decodes every packet to its full frame, so the length is the sum of
//   the packet durations minus the encoder delay and padding that the demuxer attaches as
//   skip-samples side data; the scan replays the decoder's own skip rules on the packets without
//   decoding them (about 30 ms for 20 minutes of MP3 instead of about one second);
// - every other codec is decoded once and its samples are counted (for MP4, up to the length its
//   edit list states).
// Every pass over the file starts at its first packet and keeps the samples whose timestamps fall
// in [first presented sample, + length), so a rewind or a loop delivers what a freshly opened
// file delivers, whatever priming the codec has.

namespace {

constexpr double kSeekRunUpSeconds = 0.2; // decoded before a seek target so codecs settle

bool IsPcm(AVCodecID id) {
    return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
}

bool IsMpegAudio(AVCodecID id) {
    return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
}

bool ContainerLengthIsExact(const AVStream* st) {
    const AVCodecParameters* par = st->codecpar;
    if (!IsPcm(par->codec_id) && par->codec_id != AV_CODEC_ID_FLAC)
        return false;
    return st->duration != AV_NOPTS_VALUE && st->duration > 0 && st->time_base.num == 1 &&
           st->time_base.den == par->sample_rate;
}

int SampleBytesOf(AVSampleFormat fmt) {
    switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_U8:
        return 1;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
        return 4;
    default:
        return 2;
    }
}

// Skip-samples side data as the decoder reads it: start skip and end padding.
bool SkipSideData(const AVPacket* pkt, std::int64_t& skip, std::int64_t& padding) {
    size_t size = 0;
    const std::uint8_t* side = av_packet_get_side_data(pkt, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (!side || size < 10)
        return false;
    skip = std::max<std::int64_t>(0, static_cast<std::int32_t>(AV_RL32(side)));
    padding = static_cast<std::int32_t>(AV_RL32(side + 4));
    return true;
}

} // namespace

FfmpegDecoder::FfmpegDecoder() : m_layout(std::make_unique<AVChannelLayout>()) {}

FfmpegDecoder::~FfmpegDecoder() {
    Close();
}

void FfmpegDecoder::Close() noexcept {
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_format);
    av_channel_layout_uninit(m_layout.get());
    m_stream = -1;
}

int FfmpegDecoder::SampleFormat() const {
    return m_decoder ? m_decoder->sample_fmt : -1;
}

bool FfmpegDecoder::Open(const std::string& path) {
    Close();
    if (OpenStream(path) && MeasureLength() && Seek(0))
        return true;
    Close();
    return false;
}

bool FfmpegDecoder::OpenStream(const std::string& path) {
    if (path.empty() || avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0) {
        m_format = nullptr;
        return false;
    }
    if (avformat_find_stream_info(m_format, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_stream < 0 || !codec)
        return false;
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        if (static_cast<int>(i) != m_stream)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = m_format->streams[m_stream];
    m_decoder = avcodec_alloc_context3(codec);
    if (!m_decoder || avcodec_parameters_to_context(m_decoder, st->codecpar) < 0)
        return false;
    m_decoder->pkt_timebase = st->time_base;
    if (avcodec_open2(m_decoder, codec, nullptr) < 0)
        return false;
    if (m_decoder->sample_rate <= 0 || m_decoder->ch_layout.nb_channels <= 0)
        return false;
    m_rate = static_cast<unsigned>(m_decoder->sample_rate);
    m_channels = m_decoder->ch_layout.nb_channels;
    m_sampleBytes = SampleBytesOf(m_decoder->sample_fmt);
    if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(m_layout.get(), m_channels);
    else if (av_channel_layout_copy(m_layout.get(), &m_decoder->ch_layout) < 0)
        return false;
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    m_planes.assign(static_cast<size_t>(m_channels), nullptr);
    return m_packet && m_frame;
}

bool FfmpegDecoder::MeasureLength() {
    AVStream* st = m_format->streams[m_stream];
    const AVRational fileBase{1, static_cast<int>(m_rate)};
    const bool exact = ContainerLengthIsExact(st);
    const bool packets = !exact && IsMpegAudio(st->codecpar->codec_id);
    const bool decodeAll = !exact && !packets;

    bool firstPacket = true, gotFirstFrame = false, packetsUsable = true;
    std::int64_t decoded = 0, simulated = 0, pendingSkip = 0;
    auto receive = [&] {
        while (avcodec_receive_frame(m_decoder, m_frame) == 0) {
            if (!gotFirstFrame) {
                std::int64_t ts = m_frame->pts;
                if (ts == AV_NOPTS_VALUE)
                    ts = m_frame->best_effort_timestamp;
                if (ts != AV_NOPTS_VALUE)
                    m_startPts = ts;
                gotFirstFrame = true;
            }
            decoded += m_frame->nb_samples;
            av_frame_unref(m_frame);
        }
    };

    m_firstPacketPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    m_startPts = m_firstPacketPts;
    while (av_read_frame(m_format, m_packet) >= 0) {
        if (m_packet->stream_index != m_stream) {
            av_packet_unref(m_packet);
            continue;
        }
        if (firstPacket) {
            const std::int64_t ts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
            if (ts != AV_NOPTS_VALUE)
                m_firstPacketPts = m_startPts = ts;
            firstPacket = false;
        }
        if (packets) {
            // The decoder's rules: side data replaces the pending start skip; a padding no
            // longer than what is left of the frame is cut from its end.
            std::int64_t out = av_rescale_q(m_packet->duration, st->time_base, fileBase);
            if (out <= 0)
                packetsUsable = false;
            std::int64_t skip = 0, padding = 0;
            const bool side = SkipSideData(m_packet, skip, padding);
            if (side)
                pendingSkip = skip;
            const std::int64_t cut = std::min(pendingSkip, std::max<std::int64_t>(out, 0));
            out -= cut;
            pendingSkip -= cut;
            if (side && padding > 0 && padding <= out)
                out -= padding;
            simulated += std::max<std::int64_t>(out, 0);
        }
        if (decodeAll || !gotFirstFrame) {
            if (avcodec_send_packet(m_decoder, m_packet) == AVERROR(EAGAIN)) {
                receive();
                avcodec_send_packet(m_decoder, m_packet);
            }
            receive();
        }
        av_packet_unref(m_packet);
        if (exact && gotFirstFrame)
            break;
    }
    if (decodeAll || !gotFirstFrame) {
        avcodec_send_packet(m_decoder, nullptr);
        receive();
    }

    if (exact) {
        m_frames = static_cast<std::uint64_t>(st->duration);
    } else if (packets && packetsUsable) {
        m_frames = static_cast<std::uint64_t>(simulated);
    } else if (packets) {
        // Packets without durations: count what the decoder really delivers.
        m_frames = UINT64_MAX;
        if (!Seek(0))
            return false;
        std::uint64_t count = 0;
        const std::uint8_t** planes = nullptr;
        for (int n; (n = Next(planes)) > 0;)
            count += static_cast<std::uint64_t>(n);
        m_frames = count;
    } else {
        m_frames = static_cast<std::uint64_t>(decoded);
        // MP4 states the exact length in its edit list, but FFmpeg does not cut the encoder's
        // padding from the last AAC frame: the container's figure ends the file there.
        if (std::strstr(m_format->iformat->name, "mp4") && st->duration != AV_NOPTS_VALUE &&
            st->duration > 0) {
            const std::int64_t stated = av_rescale_q(st->duration, st->time_base, fileBase);
            m_frames = std::min(m_frames, static_cast<std::uint64_t>(stated));
        }
    }
    return true;
}

bool FfmpegDecoder::Seek(std::int64_t frame) noexcept {
    if (!m_format)
        return false;
    AVStream* st = m_format->streams[m_stream];
    const AVRational fileBase{1, static_cast<int>(m_rate)};
    // The start is always read from the first packet, where a fresh decode begins; elsewhere a
    // little earlier than the target, so that the decoder has settled when the target comes.
    std::int64_t seekTs = m_firstPacketPts;
    if (frame > 0) {
        const auto runUp = static_cast<std::int64_t>(std::llround(kSeekRunUpSeconds * m_rate));
        const std::int64_t from = std::max<std::int64_t>(0, frame - runUp);
        seekTs =
            std::max(m_firstPacketPts, m_startPts + av_rescale_q(from, fileBase, st->time_base));
    }
    if (avformat_seek_file(m_format, m_stream, INT64_MIN, seekTs, seekTs, 0) < 0 &&
        av_seek_frame(m_format, m_stream, seekTs, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(m_decoder);
    m_needPosition = true;
    m_nextFrame = frame > 0 ? av_rescale_q(seekTs - m_startPts, st->time_base, fileBase) : 0;
    m_dropBefore = std::max<std::int64_t>(frame, 0);
    m_demuxEnded = false;
    m_drained = false;
    return true;
}

int FfmpegDecoder::Next(const std::uint8_t**& planes) noexcept {
    if (!m_format)
        return 0;
    AVStream* st = m_format->streams[m_stream];
    for (;;) {
        if (m_drained)
            return 0;
        const int ret = avcodec_receive_frame(m_decoder, m_frame);
        if (ret == AVERROR(EAGAIN)) {
            if (m_demuxEnded) {
                m_drained = true;
                return 0;
            }
            if (av_read_frame(m_format, m_packet) < 0) {
                m_demuxEnded = true;
                avcodec_send_packet(m_decoder, nullptr);
                continue;
            }
            if (m_packet->stream_index == m_stream)
                avcodec_send_packet(m_decoder, m_packet); // a damaged packet is simply skipped
            av_packet_unref(m_packet);
            continue;
        }
        if (ret < 0) {
            m_drained = true;
            return 0;
        }
        const int n = m_frame->nb_samples;
        // Frames whose format changes in mid-stream cannot go on to the resampler.
        if (n <= 0 || m_frame->format != m_decoder->sample_fmt ||
            m_frame->sample_rate != static_cast<int>(m_rate) ||
            m_frame->ch_layout.nb_channels != m_channels)
            continue;
        if (m_needPosition) {
            std::int64_t ts = m_frame->pts;
            if (ts == AV_NOPTS_VALUE)
                ts = m_frame->best_effort_timestamp;
            if (ts != AV_NOPTS_VALUE)
                m_nextFrame = av_rescale_q(ts - m_startPts, st->time_base,
                                           AVRational{1, static_cast<int>(m_rate)});
            m_needPosition = false;
        }
        const std::int64_t pos = m_nextFrame;
        m_nextFrame += n;
        const auto length = static_cast<std::int64_t>(std::min<std::uint64_t>(m_frames, INT64_MAX));
        if (pos >= length) {
            m_drained = true; // what follows lies beyond the file's length
            return 0;
        }
        const std::int64_t begin = std::clamp<std::int64_t>(m_dropBefore - pos, 0, n);
        const std::int64_t end = std::min<std::int64_t>(length - pos, n);
        if (end <= begin)
            continue;
        const auto format = static_cast<AVSampleFormat>(m_frame->format);
        const int bytes = av_get_bytes_per_sample(format);
        if (av_sample_fmt_is_planar(format)) {
            for (int c = 0; c < m_channels; ++c)
                m_planes[c] = m_frame->extended_data[c] + begin * bytes;
        } else {
            m_planes[0] = m_frame->extended_data[0] + begin * bytes * m_channels;
        }
        planes = m_planes.data();
        return static_cast<int>(end - begin);
    }
}
