/*
 * Runs the background video's FFmpeg jobs without a window: probing a container, extracting its
 * sound to MP3, and exporting its picture with a new sound. Small RAII holders close the input and
 * free the packet. The output is written to a hidden ".part" file and renamed over the target only
 * after the trailer, so an early return leaves no file behind. Both jobs follow one sequence:
 * OpenSound finds the audio stream, and StartSound sets up the transcoder and writes the header. A
 * read loop then feeds packets while reporting progress, and FinishSound flushes, writes the
 * trailer and commits. Every exit of the two jobs goes through Report, which ends with 1.0 or -1
 * when a callback is given.
 */
#include "media/video/VideoUtils.h"

#include "media/video/VideoAudioTranscoder.h"
#include "model/Random.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// The first use seeds the shared random generator, as video support always has.
void FirstUse() {
    // call_once runs the setup a single time even when several threads open files at once; later
    // calls return immediately.
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        RandomReseedFromTime();
    });
}

struct InputCloser {
    AVFormatContext* ctx = nullptr;
    // avformat_open_input frees the context and leaves the pointer null when it fails, and
    // avformat_close_input does nothing on null, so the destructor is correct on every path.
    ~InputCloser() { avformat_close_input(&ctx); }
};

bool OpenContainer(const std::string& path, InputCloser& input) {
    FirstUse();
    if (avformat_open_input(&input.ctx, path.c_str(), nullptr, nullptr) < 0)
        return false;
    return avformat_find_stream_info(input.ctx, nullptr) >= 0;
}

double StreamSeconds(const AVFormatContext* ctx, int index) {
    const AVStream* st = ctx->streams[index];
    // The stream's own duration in its time base comes first, e.g. 900000 ticks at 1/90000 is 10
    // s. The container's duration, in AV_TIME_BASE units (microseconds), is the fallback, and 0
    // means neither is known.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return st->duration * av_q2d(st->time_base);
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
        return ctx->duration / static_cast<double>(AV_TIME_BASE);
    return 0.0;
}

// The output under construction: written to a hidden name beside the target and moved over
// it only when complete.
class OutputFile {
public:
    OutputFile(const std::string& target) : m_target(target) {
        const std::size_t slash = target.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        // Example: "/out/clip.mp3" is written as "/out/.clip.mp3.part"; a target without a slash
        // gets its temp name in the current folder.
        m_temp = folder + "." + name + ".part";
    }
    ~OutputFile() {
        if (m_ctx) {
            // pb is already null after a successful Commit, so only an unfinished output closes
            // its file here.
            if (m_ctx->pb)
                avio_closep(&m_ctx->pb);
            avformat_free_context(m_ctx);
        }
        if (!m_committed)
            ::unlink(m_temp.c_str());
    }
    // The muxer is chosen by the target's name.
    bool Alloc() {
        // The target's name, not the ".part" name, is passed so FFmpeg guesses the format from the
        // real extension.
        return avformat_alloc_output_context2(&m_ctx, nullptr, nullptr, m_target.c_str()) >= 0 &&
               m_ctx;
    }
    bool OpenIo() {
        // Formats flagged AVFMT_NOFILE do their own I/O, so no file is opened and pb stays null.
        if (m_ctx->oformat->flags & AVFMT_NOFILE)
            return true;
        return avio_open(&m_ctx->pb, m_temp.c_str(), AVIO_FLAG_WRITE) >= 0;
    }
    bool Commit() {
        // Closing first flushes all buffered bytes into the temp file, so the rename never exposes
        // a partial file.
        if (m_ctx->pb && avio_closep(&m_ctx->pb) < 0)
            return false;
        if (std::rename(m_temp.c_str(), m_target.c_str()) != 0)
            return false;
        // Set only after the rename succeeds, so the destructor still removes the temp file when
        // the rename fails.
        m_committed = true;
        return true;
    }
    AVFormatContext* Ctx() const { return m_ctx; }

private:
    std::string m_target;
    std::string m_temp;
    AVFormatContext* m_ctx = nullptr;
    bool m_committed = false;
};

struct PacketHolder {
    AVPacket* p = av_packet_alloc();
    ~PacketHolder() { av_packet_free(&p); }
};

TypeVideoPlayerError Report(const VideoJobCallback& callback, TypeVideoPlayerError error) {
    // Success reports 1.0 and any error -1.0; the error is returned so callers can write `return
    // Report(...)`.
    if (callback)
        callback(error == kVideoOk ? 1.0 : -1.0, error);
    return error;
}

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load();
}

double Fraction(double done, double total) {
    if (!(total > 0.0))
        return 0.0;
    // Zero, negative or NaN totals give 0. The cap of 0.9998 keeps working progress below the
    // 0.9999 of flushing and the 1.0 of completion. Example: 30 s done of 60 s gives 0.5.
    return std::clamp(done / total, 0.0, 0.9998);
}

// Opens the container at `path` and finds its sound: the stream index and its length.
TypeVideoPlayerError OpenSound(const std::string& path, InputCloser& input, int& audio,
                               double& seconds) {
    if (!OpenContainer(path, input))
        return kVideoOpenInput;
    // A container with no audio stream reports kVideoDecoder rather than an open failure.
    audio = av_find_best_stream(input.ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio < 0)
        return kVideoDecoder;
    seconds = StreamSeconds(input.ctx, audio);
    return kVideoOk;
}

// Sets the transcoder from stream `audio` of `input` to `encoder` up, then opens the output's
// file and writes its header (the output's other streams must be there by now).
TypeVideoPlayerError StartSound(OutputFile& output, VideoAudioTranscoder& transcoder,
                                AVFormatContext* input, int audio, const AVCodec* encoder) {
    // The transcoder is handed the output context before the header is written, because FFmpeg
    // fixes an output's streams at avformat_write_header; StartConversion comes last.
    TypeVideoPlayerError e = transcoder.Open(input, audio, output.Ctx(), encoder);
    if (e != kVideoOk)
        return e;
    if (!output.OpenIo())
        return kVideoOpenOutput;
    if (avformat_write_header(output.Ctx(), nullptr) < 0)
        return kVideoSetup;
    return transcoder.StartConversion();
}

// Flushes the encoder (reporting 0.9999 meanwhile), writes the trailer and gives the output its
// name.
TypeVideoPlayerError FinishSound(OutputFile& output, VideoAudioTranscoder& transcoder,
                                 const VideoJobCallback& callback) {
    const TypeVideoPlayerError e = transcoder.Finish([&] {
        if (callback)
            callback(0.9999, kVideoOk);
    });
    if (e != kVideoOk)
        return e;
    // The trailer follows the flush so the last packets are in the file. A trailer or commit
    // failure becomes kVideoFinishing, and the OutputFile destructor then deletes the temp file.
    if (av_write_trailer(output.Ctx()) < 0 || !output.Commit())
        return kVideoFinishing;
    return kVideoOk;
}

} // namespace

bool CVarnuVideoUtils::OpenInput(const std::string& path, VideoInfo& info) {
    // Resetting first means a failed open leaves every field at its default.
    info = VideoInfo{};
    InputCloser input;
    if (!OpenContainer(path, input))
        return false;
    const int video = av_find_best_stream(input.ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return false;
    const AVCodecParameters* par = input.ctx->streams[video]->codecpar;
    info.width = par->width;
    info.height = par->height;
    info.videoCodec = par->codec_id;
    info.hasAudio = av_find_best_stream(input.ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    // Unlike StreamSeconds, this prefers the container's duration and falls back to the video
    // stream's.
    info.seconds = input.ctx->duration != AV_NOPTS_VALUE && input.ctx->duration > 0
                       ? input.ctx->duration / static_cast<double>(AV_TIME_BASE)
                       : StreamSeconds(input.ctx, video);
    return true;
}

bool CVarnuVideoUtils::HasAudio(const std::string& path) {
    VideoInfo info;
    return OpenInput(path, info) && info.hasAudio;
}

bool CVarnuVideoUtils::UsesWmaAudio(int videoCodec) {
    // The Windows Media video codecs, by name: their numbers differ between FFmpeg versions.
    return videoCodec == AV_CODEC_ID_WMV1 || videoCodec == AV_CODEC_ID_WMV2 ||
           videoCodec == AV_CODEC_ID_WMV3 || videoCodec == AV_CODEC_ID_VC1;
}

TypeVideoPlayerError CVarnuVideoUtils::ExtractAudio(const std::string& videoPath,
                                                    const std::string& outputPath,
                                                    const VideoJobCallback& callback,
                                                    const std::atomic<bool>* cancel) {
    InputCloser input;
    int audio = -1;
    double total = 0.0;
    TypeVideoPlayerError e = OpenSound(videoPath, input, audio, total);
    if (e != kVideoOk)
        return Report(callback, e);

    OutputFile output(outputPath);
    if (!output.Alloc())
        return Report(callback, kVideoOpenOutput);
    VideoAudioTranscoder transcoder;
    e = StartSound(output, transcoder, input.ctx, audio,
                   avcodec_find_encoder_by_name("libmp3lame"));
    if (e != kVideoOk)
        return Report(callback, e);

    PacketHolder packet;
    const AVStream* in = input.ctx->streams[audio];
    // Progress is measured from the stream's start time: a stream starting at 0.5 s with a packet
    // at 30.5 s, of 60 s total, reports 0.5.
    const double start =
        in->start_time != AV_NOPTS_VALUE ? in->start_time * av_q2d(in->time_base) : 0.0;
    for (;;) {
        if (Cancelled(cancel))
            return Report(callback, kVideoCancelled);
        const int r = av_read_frame(input.ctx, packet.p);
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return Report(callback, kVideoOpenInput);
        if (packet.p->stream_index == audio) {
            // Packets lacking a pts use their dts for progress; packets with neither are still fed
            // but not reported.
            const std::int64_t ts = packet.p->pts != AV_NOPTS_VALUE ? packet.p->pts : packet.p->dts;
            e = transcoder.Feed(packet.p);
            if (e == kVideoOk && callback && ts != AV_NOPTS_VALUE)
                callback(Fraction(ts * av_q2d(in->time_base) - start, total), kVideoOk);
        }
        // Released before the error check so nothing is held across iterations. Packets of other
        // streams are read and dropped; `e` stays kVideoOk for them, since any error returns at
        // once.
        av_packet_unref(packet.p);
        if (e != kVideoOk)
            return Report(callback, e);
    }
    return Report(callback, FinishSound(output, transcoder, callback));
}

TypeVideoPlayerError CVarnuVideoUtils::ExportVideo(const std::string& videoPath,
                                                   const std::string& soundPath,
                                                   const std::string& outputPath,
                                                   const VideoJobCallback& callback,
                                                   const std::atomic<bool>* cancel) {
    InputCloser video;
    if (!OpenContainer(videoPath, video))
        return Report(callback, kVideoOpenInput);
    OutputFile output(outputPath);
    if (!output.Alloc())
        return Report(callback, kVideoOpenOutput);
    AVFormatContext* out = output.Ctx();

    // Every video stream is copied as it is; map[input index] = output index or -1.
    std::vector<int> map(video.ctx->nb_streams, -1);
    int firstVideoCodec = AV_CODEC_ID_NONE;
    for (unsigned i = 0; i < video.ctx->nb_streams; ++i) {
        AVStream* in = video.ctx->streams[i];
        if (in->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (in->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        AVStream* st = avformat_new_stream(out, nullptr);
        if (!st || avcodec_parameters_copy(st->codecpar, in->codecpar) < 0)
            return Report(callback, kVideoOpenOutput);
        // A zero tag lets the output muxer choose its own codec tag, since the input container's
        // tag may not be valid in the new container.
        st->codecpar->codec_tag = 0;
        // This time base is only a request the muxer may change when writing the header, which is
        // why packets are later rescaled to the output stream's actual time base.
        st->time_base = in->time_base;
        st->avg_frame_rate = in->avg_frame_rate;
        map[i] = st->index;
        if (firstVideoCodec == AV_CODEC_ID_NONE)
            firstVideoCodec = in->codecpar->codec_id;
    }
    if (firstVideoCodec == AV_CODEC_ID_NONE)
        return Report(callback, kVideoOpenInput);

    InputCloser sound;
    int audio = -1;
    double total = 0.0;
    TypeVideoPlayerError e = OpenSound(soundPath, sound, audio, total);
    if (e != kVideoOk)
        return Report(callback, e);
    const AVCodecID audioCodec =
        UsesWmaAudio(firstVideoCodec) ? AV_CODEC_ID_WMAV1 : AV_CODEC_ID_AAC;
    VideoAudioTranscoder transcoder;
    e = StartSound(output, transcoder, sound.ctx, audio, avcodec_find_encoder(audioCodec));
    if (e != kVideoOk)
        return Report(callback, e);

    // Video and sound are read side by side, whichever is behind first, so the muxer never has
    // to hold one stream's packets while it waits for the other.
    PacketHolder packet;
    bool videoEnded = false;
    bool soundEnded = false;
    double videoTime = 0.0;
    while (!videoEnded || !soundEnded) {
        if (Cancelled(cancel))
            return Report(callback, kVideoCancelled);
        const bool readVideo =
            !videoEnded && (soundEnded || videoTime <= transcoder.EncodedSeconds());
        if (readVideo) {
            const int r = av_read_frame(video.ctx, packet.p);
            if (r == AVERROR_EOF) {
                videoEnded = true;
                continue;
            }
            if (r < 0)
                return Report(callback, kVideoOpenInput);
            const int target = map[packet.p->stream_index];
            if (target >= 0) {
                const AVRational from = video.ctx->streams[packet.p->stream_index]->time_base;
                const AVRational to = out->streams[target]->time_base;
                const auto rounding =
                    static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
                if (packet.p->pts != AV_NOPTS_VALUE) {
                    videoTime = packet.p->pts * av_q2d(from);
                    packet.p->pts = av_rescale_q_rnd(packet.p->pts, from, to, rounding);
                }
                if (packet.p->dts != AV_NOPTS_VALUE)
                    packet.p->dts = av_rescale_q_rnd(packet.p->dts, from, to, rounding);
                packet.p->duration = av_rescale_q(packet.p->duration, from, to);
                // The input's byte position means nothing in the output file, so -1 marks it
                // unknown.
                packet.p->pos = -1;
                packet.p->stream_index = target;
                if (av_interleaved_write_frame(out, packet.p) < 0)
                    return Report(callback, kVideoProcessing);
            }
            // Needed for packets of unmapped streams; a written packet is already left blank by
            // av_interleaved_write_frame.
            av_packet_unref(packet.p);
            continue;
        }
        const int r = av_read_frame(sound.ctx, packet.p);
        if (r == AVERROR_EOF) {
            soundEnded = true;
            continue;
        }
        if (r < 0)
            return Report(callback, kVideoOpenInput);
        if (packet.p->stream_index == audio) {
            e = transcoder.Feed(packet.p);
            if (e == kVideoOk && callback)
                callback(Fraction(transcoder.EncodedSeconds(), total), kVideoOk);
        }
        av_packet_unref(packet.p);
        if (e != kVideoOk)
            return Report(callback, e);
    }
    return Report(callback, FinishSound(output, transcoder, callback));
}
