/*
 * Opens the best video stream of a file, decodes its frames forward on demand and scales the frame
 * shown into m_pixels as RGB24, centred in the target area. m_next holds a decoded frame one ahead
 * of m_current, the frame shown, and m_shownSeconds is the shown frame's time, -1 when none is
 * shown. FrameAt seeks for a jump back or far ahead, otherwise it decodes forward until the next
 * frame starts after the requested time. Open calls Close first and on every failure, so a failed
 * Open leaves the source closed.
 */
#include "media/video/VideoFrameSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

VideoFrameSource::~VideoFrameSource() {
    Close();
}

// Frees in reverse order of Open and resets the decode and picture state, so IsOpen turns false
// and the picture is empty.
void VideoFrameSource::Close() {
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    av_frame_free(&m_next);
    av_frame_free(&m_current);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_input);
    m_stream = -1;
    m_haveNext = false;
    m_inputEnded = false;
    m_ended = false;
    m_shownSeconds = -1.0;
    m_seconds = 0.0;
    m_framesDecoded = 0;
    m_pixels.clear();
    m_picture = VideoPicture{};
}

bool VideoFrameSource::Open(const std::string& path) {
    Close();
    if (avformat_open_input(&m_input, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(m_input, nullptr) < 0) {
        Close();
        return false;
    }
    const AVCodec* codec = nullptr;
    // Picks the best video stream and the decoder for it.
    m_stream = av_find_best_stream(m_input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m_stream < 0 || !codec) {
        Close();
        return false;
    }
    AVStream* st = m_input->streams[m_stream];
    m_decoder = avcodec_alloc_context3(codec);
    if (!m_decoder || avcodec_parameters_to_context(m_decoder, st->codecpar) < 0) {
        Close();
        return false;
    }
    // The decoder reads packet timestamps in the stream's time base.
    m_decoder->pkt_timebase = st->time_base;
    if (avcodec_open2(m_decoder, codec, nullptr) < 0) {
        Close();
        return false;
    }
    m_packet = av_packet_alloc();
    m_next = av_frame_alloc();
    m_current = av_frame_alloc();
    if (!m_packet || !m_next || !m_current) {
        Close();
        return false;
    }
    // The start time is subtracted later, so a video whose first frame is at 0.5 s still shows it
    // at session time 0.
    m_startSeconds =
        st->start_time != AV_NOPTS_VALUE ? st->start_time * av_q2d(st->time_base) : 0.0;
    // The container duration is in AV_TIME_BASE units; it stays 0 when unknown.
    m_seconds = m_input->duration > 0 ? m_input->duration / static_cast<double>(AV_TIME_BASE) : 0.0;
    // The first target is the video's own size; a stream with no size fails Open here.
    return SetTargetSize(st->codecpar->width, st->codecpar->height);
}

int VideoFrameSource::VideoWidth() const {
    // A decoder implies an open input and a valid stream index.
    return m_decoder ? m_input->streams[m_stream]->codecpar->width : 0;
}

int VideoFrameSource::VideoHeight() const {
    return m_decoder ? m_input->streams[m_stream]->codecpar->height : 0;
}

bool VideoFrameSource::SetTargetSize(int width, int height) {
    const int vw = VideoWidth();
    const int vh = VideoHeight();
    if (width <= 0 || height <= 0 || vw <= 0 || vh <= 0)
        return false;
    // Display shape: the pixel aspect ratio widens or narrows the stored picture.
    AVRational sar = m_input->streams[m_stream]->codecpar->sample_aspect_ratio;
    // For example, 720×576 with a 16:15 pixel aspect gives 16/15 × 1.25 = 4:3.
    const double aspect = (sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0) * vw / vh;
    int pw = width;
    // Fit to the width first, and to the height if too tall: with aspect 16:9 in 800×600, ph =
    // 450, so the picture is 800×450 at offsetY 75.
    int ph = static_cast<int>(std::lround(width / aspect));
    if (ph > height) {
        ph = height;
        pw = static_cast<int>(std::lround(height * aspect));
    }
    // Extreme ratios can round to 0, so each side is kept at least 1.
    pw = std::max(pw, 1);
    ph = std::max(ph, 1);
    m_targetWidth = width;
    m_targetHeight = height;
    m_picture.width = pw;
    m_picture.height = ph;
    m_picture.stride = pw * 3;
    m_picture.offsetX = (width - pw) / 2;
    m_picture.offsetY = (height - ph) / 2;
    // The zeroed buffer has no row padding, and pixels stay null until Scale fills it.
    m_pixels.assign(static_cast<std::size_t>(m_picture.stride) * ph, 0);
    m_picture.pixels = nullptr;
    // Rescales the frame already shown, so a resize needs no decoding.
    if (m_current && m_current->data[0])
        Scale();
    return true;
}

double VideoFrameSource::FrameSeconds(const AVFrame* frame) const {
    // Best-effort timestamp, then pts, then the shown frame's time (or 0), so a frame without a
    // timestamp does not change the time shown.
    std::int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = frame->pts;
    if (ts == AV_NOPTS_VALUE)
        return m_shownSeconds < 0 ? 0.0 : m_shownSeconds;
    return ts * av_q2d(m_input->streams[m_stream]->time_base) - m_startSeconds;
}

bool VideoFrameSource::Seek(double seconds) {
    const AVStream* st = m_input->streams[m_stream];
    // Session time is turned back into stream time: negatives become 0 and the start time is added
    // back. The backward flag lands at or before the target, so decoding forward can reach it.
    const double target = std::max(seconds, 0.0) + m_startSeconds;
    const auto ts = static_cast<std::int64_t>(std::floor(target / av_q2d(st->time_base)));
    if (av_seek_frame(m_input, m_stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // The decoder's buffered frames and m_next belong to the old position; with nothing shown,
    // FrameAt shows the first frame decoded after the seek.
    avcodec_flush_buffers(m_decoder);
    m_haveNext = false;
    m_inputEnded = false;
    m_shownSeconds = -1.0;
    return true;
}

bool VideoFrameSource::DecodeNext() {
    for (;;) {
        // A frame already decoded is taken first; packets are read only when the decoder asks for
        // more (EAGAIN).
        const int r = avcodec_receive_frame(m_decoder, m_next);
        if (r == 0) {
            ++m_framesDecoded;
            return true;
        }
        if (r != AVERROR(EAGAIN))
            return false; // the end of the drained decoder, or an error
        if (m_inputEnded)
            return false;
        const int read = av_read_frame(m_input, m_packet);
        // At the end of input (or a read error) a null packet starts draining, and the loop keeps
        // receiving the frames the decoder still holds until it reports EOF.
        if (read < 0) {
            m_inputEnded = true;
            avcodec_send_packet(m_decoder, nullptr);
            continue;
        }
        // Packets of other streams are dropped.
        if (m_packet->stream_index == m_stream)
            avcodec_send_packet(m_decoder, m_packet); // a damaged packet is skipped
        av_packet_unref(m_packet);
    }
}

void VideoFrameSource::ShowNext() {
    av_frame_unref(m_current);
    // Moves m_next's buffers into m_current and leaves m_next empty for the next decode.
    av_frame_move_ref(m_current, m_next);
    m_haveNext = false;
    m_shownSeconds = FrameSeconds(m_current);
    Scale();
}

void VideoFrameSource::Scale() {
    // The cached context is rebuilt only when the frame's size or format or the picture size
    // changes.
    m_scaler = sws_getCachedContext(m_scaler, m_current->width, m_current->height,
                                    static_cast<AVPixelFormat>(m_current->format), m_picture.width,
                                    m_picture.height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
    // When no scaler can be made, the picture is left empty.
    if (!m_scaler) {
        m_picture.pixels = nullptr;
        return;
    }
    std::uint8_t* planes[4] = {m_pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {m_picture.stride, 0, 0, 0};
    sws_scale(m_scaler, m_current->data, m_current->linesize, 0, m_current->height, planes,
              strides);
    m_picture.pixels = m_pixels.data();
    // The time is set together with the pixels, so picture.seconds always describes what was
    // scaled.
    m_picture.seconds = m_shownSeconds;
}

const VideoPicture& VideoFrameSource::FrameAt(double seconds) {
    if (!IsOpen())
        return m_picture;
    // With 10 s shown, a request for 11.5 s decodes forward, while 13 s or 9 s seeks; before any
    // frame is shown, requests beyond 2 s seek.
    const bool shown = m_shownSeconds >= 0.0;
    // A jump back, or far ahead, is a seek; a short way ahead is decoded frame by frame.
    if ((shown && (seconds < m_shownSeconds || seconds > m_shownSeconds + kForwardDecodeSeconds)) ||
        (!shown && seconds > kForwardDecodeSeconds)) {
        // A video that cannot seek goes on from where it is.
        Seek(seconds);
    }
    // With nothing shown, the first decoded frame is always shown, which gives the first frame for
    // times before the video starts. When decoding ends, the last frame stays.
    for (;;) {
        if (!m_haveNext) {
            m_haveNext = DecodeNext();
            if (!m_haveNext)
                break;
        }
        // With frames at 0.00, 0.04 and 0.08 s, a request for 0.05 s shows 0.04 and keeps 0.08 in
        // m_next, so a request for 0.06 s costs no decoding.
        if (m_shownSeconds >= 0.0 && FrameSeconds(m_next) > seconds)
            break;
        ShowNext();
    }
    // Only the end when no decoded frame is left and the input is exhausted.
    m_ended = !m_haveNext && m_inputEnded;
    return m_picture;
}
