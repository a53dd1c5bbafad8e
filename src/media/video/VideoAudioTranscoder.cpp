/*
 * Decodes one audio stream, resamples it to the encoder's sample format and channel layout,
 * buffers the samples in a FIFO and encodes them in whole encoder frames that are written
 * interleaved to the output muxer. The calls go in order: Open, then StartConversion, then Feed
 * for each packet of the input stream, then Finish. Timestamps count samples in the encoder's
 * 1/sample-rate time base and are rescaled to the output stream's time base on each write. Each
 * step returns the code of the stage that failed, and the destructor frees whatever was allocated.
 */
#include "media/video/VideoAudioTranscoder.h"

#include <algorithm>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

// Frees what Open and StartConversion got to allocate; after a failed Open some members are still
// null, and the FIFO exists only after StartConversion.
VideoAudioTranscoder::~VideoAudioTranscoder() {
    av_packet_free(&m_encoded);
    av_frame_free(&m_decoded);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    swr_free(&m_resampler);
    avcodec_free_context(&m_encoder);
    avcodec_free_context(&m_decoder);
}

TypeVideoPlayerError VideoAudioTranscoder::Open(AVFormatContext* input, int streamIndex,
                                                AVFormatContext* output, const AVCodec* encoder) {
    // An out-of-range index is reported like a missing audio stream, as the decoder stage.
    if (streamIndex < 0 || streamIndex >= static_cast<int>(input->nb_streams))
        return kVideoDecoder;
    AVStream* in = input->streams[streamIndex];
    const AVCodec* decoder = avcodec_find_decoder(in->codecpar->codec_id);
    m_decoder = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!m_decoder || avcodec_parameters_to_context(m_decoder, in->codecpar) < 0)
        return kVideoDecoder;
    // The decoder reads packet timestamps in the input stream's time base.
    m_decoder->pkt_timebase = in->time_base;
    const int channels = m_decoder->ch_layout.nb_channels;
    // The encoder copies both the channel count and the rate, so a stream without them cannot be
    // encoded.
    if (channels <= 0 || m_decoder->sample_rate <= 0)
        return kVideoDecoder;
    // The decoder works with the standard layout of its channel count, as the encoder does.
    if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        // Only the order is unknown, so the count is kept; for example, an unspecified 2-channel
        // layout becomes the default stereo layout, the one the encoder gets below.
        av_channel_layout_uninit(&m_decoder->ch_layout);
        av_channel_layout_default(&m_decoder->ch_layout, channels);
    }
    if (avcodec_open2(m_decoder, decoder, nullptr) < 0)
        return kVideoDecoder;
    // Set only after the decoder opens, so InputStream stays -1 when the decoder stage fails.
    m_inputIndex = streamIndex;

    // The encoder's first listed sample format is used, so an encoder that lists none is refused.
    if (!encoder || !encoder->sample_fmts)
        return kVideoEncoder;
    m_outStream = avformat_new_stream(output, nullptr);
    m_encoder = avcodec_alloc_context3(encoder);
    if (!m_outStream || !m_encoder)
        return kVideoEncoder;
    m_output = output;
    m_encoder->sample_rate = m_decoder->sample_rate;
    av_channel_layout_default(&m_encoder->ch_layout, channels);
    m_encoder->sample_fmt = encoder->sample_fmts[0];
    // One tick per sample: at 44100 Hz with 1024-sample frames, the second frame gets pts 1024.
    m_encoder->time_base = AVRational{1, m_decoder->sample_rate};
    // Containers that keep codec headers globally need the encoder to place its extradata there
    // and not in each packet.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_encoder, encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(m_outStream->codecpar, m_encoder) < 0)
        return kVideoEncoder;
    // Packets are rescaled to whatever this time base is when each one is written, in Encode.
    m_outStream->time_base = in->time_base;
    m_decoded = av_frame_alloc();
    m_encoded = av_packet_alloc();
    // A failure to allocate either buffer is reported at the encoder stage.
    return m_decoded && m_encoded ? kVideoOk : kVideoEncoder;
}

TypeVideoPlayerError VideoAudioTranscoder::StartConversion() {
    // The FIFO starts with room for one sample; av_audio_fifo_write grows it as needed. Requires a
    // successful Open, since the encoder is dereferenced.
    m_fifo = av_audio_fifo_alloc(m_encoder->sample_fmt, m_encoder->ch_layout.nb_channels, 1);
    if (!m_fifo)
        return kVideoSetup;
    // Open gave the encoder the decoder's rate, so the resampler mostly converts sample format and
    // channel layout.
    if (swr_alloc_set_opts2(&m_resampler, &m_encoder->ch_layout, m_encoder->sample_fmt,
                            m_encoder->sample_rate, &m_decoder->ch_layout, m_decoder->sample_fmt,
                            m_decoder->sample_rate, 0, nullptr) < 0 ||
        swr_init(m_resampler) < 0)
        return kVideoSetup;
    return kVideoOk;
}

double VideoAudioTranscoder::EncodedSeconds() const {
    // For example, 441000 samples at 44100 Hz give 10 seconds; 0 before Open has an encoder.
    return m_encoder ? static_cast<double>(m_nextPts) / m_encoder->sample_rate : 0.0;
}

TypeVideoPlayerError VideoAudioTranscoder::Feed(AVPacket* packet) {
    if (avcodec_send_packet(m_decoder, packet) < 0)
        return kVideoOk; // a damaged packet is skipped, as players do
    return DrainDecoder();
}

TypeVideoPlayerError VideoAudioTranscoder::DrainDecoder() {
    for (;;) {
        // Ends when the decoder needs more input (EAGAIN) or has been drained after Finish's null
        // packet (EOF).
        const int r = avcodec_receive_frame(m_decoder, m_decoded);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            break;
        if (r < 0)
            return kVideoProcessing;
        // extended_data reaches every plane of a planar frame, however many channels it has.
        TypeVideoPlayerError e = PushSamples(
            const_cast<const std::uint8_t**>(m_decoded->extended_data), m_decoded->nb_samples);
        // m_decoded is reused, so its buffers are released before the next receive.
        av_frame_unref(m_decoded);
        if (e != kVideoOk)
            return e;
    }
    // Only whole encoder frames go out here; the remainder waits in the FIFO for later packets or
    // Finish.
    return EncodeFromFifo(false);
}

TypeVideoPlayerError VideoAudioTranscoder::PushSamples(const std::uint8_t** data, int count) {
    // An upper bound for `count` new samples plus what the resampler holds; with count 0 (from
    // Finish) it is only the held tail, and 0 means nothing is left.
    const int capacity = swr_get_out_samples(m_resampler, count);
    if (capacity <= 0)
        return kVideoOk;
    std::uint8_t** converted = nullptr;
    // One buffer per call in the encoder's format: converted[0] is the sample block and
    // `converted` the plane pointer array, hence the two frees below.
    if (av_samples_alloc_array_and_samples(&converted, nullptr, m_encoder->ch_layout.nb_channels,
                                           capacity, m_encoder->sample_fmt, 0) < 0)
        return kVideoProcessing;
    // `made` can be fewer than `capacity`; only `made` samples go into the FIFO.
    const int made = swr_convert(m_resampler, converted, capacity, data, count);
    TypeVideoPlayerError e = kVideoOk;
    if (made < 0 ||
        (made > 0 && av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(converted), made) < made))
        e = kVideoProcessing;
    av_freep(&converted[0]);
    av_freep(&converted);
    return e;
}

TypeVideoPlayerError VideoAudioTranscoder::EncodeFromFifo(bool all) {
    // An encoder that reports no frame size is fed 1024 samples per frame.
    const int frameSize = m_encoder->frame_size > 0 ? m_encoder->frame_size : 1024;
    // Without `all`, a remainder shorter than a frame stays; with `all` the short last frame goes
    // too, e.g. 2500 samples and frameSize 1152 give 1152, 1152, then 196.
    while (av_audio_fifo_size(m_fifo) >= frameSize || (all && av_audio_fifo_size(m_fifo) > 0)) {
        const int n = std::min(frameSize, av_audio_fifo_size(m_fifo));
        AVFrame* frame = av_frame_alloc();
        if (!frame)
            return kVideoProcessing;
        frame->nb_samples = n;
        frame->format = m_encoder->sample_fmt;
        frame->sample_rate = m_encoder->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &m_encoder->ch_layout);
        TypeVideoPlayerError e = kVideoProcessing;
        if (av_frame_get_buffer(frame, 0) >= 0 &&
            av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(frame->data), n) == n) {
            // Counting pts in samples keeps the frames back to back with no gaps.
            frame->pts = m_nextPts;
            m_nextPts += n;
            e = Encode(frame);
        }
        av_frame_free(&frame);
        if (e != kVideoOk)
            return e;
    }
    return kVideoOk;
}

TypeVideoPlayerError VideoAudioTranscoder::Encode(AVFrame* frame) {
    // A null frame from Finish puts the encoder into draining, and the loop below then collects
    // its delayed packets until EOF.
    if (avcodec_send_frame(m_encoder, frame) < 0)
        return kVideoProcessing;
    for (;;) {
        const int r = avcodec_receive_packet(m_encoder, m_encoded);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return kVideoOk;
        if (r < 0)
            return kVideoProcessing;
        // Each packet is tagged with the output stream and rescaled from 1/sample-rate to that
        // stream's time base.
        m_encoded->stream_index = m_outStream->index;
        av_packet_rescale_ts(m_encoded, m_encoder->time_base, m_outStream->time_base);
        // The muxer takes the packet's data and leaves m_encoded blank for the next receive.
        if (av_interleaved_write_frame(m_output, m_encoded) < 0)
            return kVideoProcessing;
    }
}

// The order matters: the decoder's last frames reach the resampler, its tail reaches the FIFO, the
// FIFO is emptied including the short last frame, and only then is the encoder flushed, after
// which it accepts no more frames.
TypeVideoPlayerError VideoAudioTranscoder::Finish(const std::function<void()>& flushing) {
    TypeVideoPlayerError e = kVideoOk;
    // If the decoder refuses the flush packet, its draining is skipped but the resampler, FIFO and
    // encoder are still flushed.
    if (avcodec_send_packet(m_decoder, nullptr) >= 0)
        e = DrainDecoder();
    if (e != kVideoOk)
        return e;
    // What the resampler still holds.
    if ((e = PushSamples(nullptr, 0)) != kVideoOk)
        return e;
    if ((e = EncodeFromFifo(true)) != kVideoOk)
        return e;
    if (flushing)
        flushing();
    return Encode(nullptr);
}
