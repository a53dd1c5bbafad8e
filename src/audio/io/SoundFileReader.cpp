#include "audio/io/SoundFileReader.h"

#include "audio/io/FfmpegDecoder.h"
#include "audio/io/VorbisDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <numeric>

#include <sys/stat.h>

namespace {

constexpr unsigned kMaxResamplerRunUp = 4096;
// File frames a fresh converter needs before its output matches that of a running one.
constexpr std::uint64_t kResamplerSettleFrames = 64;

std::unique_ptr<IAudioFileDecoder> OpenDecoder(const std::string& path) {
    if (path.empty() || SoundFileReader::MediaPathProblem(path))
        return nullptr;
    if (VorbisDecoder::LooksLikeOgg(path)) {
        auto vorbis = std::make_unique<VorbisDecoder>();
        if (vorbis->Open(path))
            return vorbis;
    }
    auto ffmpeg = std::make_unique<FfmpegDecoder>();
    if (ffmpeg->Open(path))
        return ffmpeg;
    return nullptr;
}

} // namespace

SoundFileReader::SoundFileReader() = default;

SoundFileReader::~SoundFileReader() {
    Close();
}

const char* SoundFileReader::MediaPathProblem(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return "the file is missing";
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    return nullptr;
}

bool SoundFileReader::Open(const std::string& path, unsigned targetRate, bool loop,
                           bool floatOutput) {
    Close();
    m_openProblem = "";
    if (targetRate == 0)
        return false;
    if (const char* problem = MediaPathProblem(path)) {
        m_openProblem = problem;
        return false;
    }
    m_decoder = OpenDecoder(path);
    if (!m_decoder) {
        m_openProblem = "the file cannot be decoded";
        return false;
    }
    m_targetRate = targetRate;
    m_loop = loop;
    m_floatOutput = floatOutput;
    m_fileRate = m_decoder->Rate();
    m_channels = m_decoder->Channels();
    m_sampleBytes = m_decoder->SampleBytes();
    m_fileFrames = m_decoder->Frames();
    m_rateRatio = static_cast<double>(m_fileRate) / static_cast<double>(m_targetRate);
    m_buffer.assign(kBlockBytes, 0);
    m_noInput.assign(static_cast<size_t>(m_channels), m_buffer.data());
    if (m_loop && m_floatOutput && m_fileRate == m_targetRate && m_fileFrames > 0 &&
        m_fileFrames <= kMaxCachedFrames) {
        // Pages are only touched as the first pass fills them.
        m_cache.reset(new (std::nothrow) float[2 * m_fileFrames]);
        m_cacheCapacity = m_cache ? m_fileFrames : 0;
    }
    if (!Rewind()) {
        Close();
        return false;
    }
    return true;
}

void SoundFileReader::Close() {
    swr_free(&m_resampler);
    m_decoder.reset();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_noInput.clear();
    m_bufferFill = 0;
    m_readOffset = -1;
    m_channels = 0;
    m_sampleBytes = 2;
    m_fileFrames = 0;
    m_fileRate = 0;
    m_rateRatio = 1.0;
    m_ended = true;
    m_outputLeft = 0;
    m_dropOutput = 0;
    m_cache.reset();
    m_cacheCapacity = 0;
    m_cacheFrames = 0;
    m_cachePosition = 0;
    m_cacheFilling = false;
    m_cacheComplete = false;
}

bool SoundFileReader::CreateResampler() noexcept {
    swr_free(&m_resampler);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(
            &m_resampler, &out, m_floatOutput ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16,
            static_cast<int>(m_targetRate), const_cast<AVChannelLayout*>(m_decoder->Layout()),
            static_cast<AVSampleFormat>(m_decoder->SampleFormat()), static_cast<int>(m_fileRate), 0,
            nullptr) < 0 ||
        !m_resampler)
        return false;
    if (m_channels == 1) {
        // A mono file sounds at full level on both sides (the library's default would lower it
        // by 3 dB).
        const double matrix[2] = {1.0, 1.0};
        if (swr_set_matrix(m_resampler, matrix, 1) < 0)
            return false;
    }
    return swr_init(m_resampler) >= 0;
}

bool SoundFileReader::StartAt(std::int64_t fileFrame, bool keepResampler) noexcept {
    if (!m_decoder->Seek(fileFrame))
        return false;
    m_decodedThisPass = false;
    if (!keepResampler) {
        if (!CreateResampler())
            return false;
        m_resamplerFlushed = false;
    }
    return true;
}

unsigned SoundFileReader::ProduceFromCache(std::uint8_t* out, unsigned capacity) noexcept {
    unsigned done = 0;
    while (done < capacity) {
        if (m_cachePosition >= m_cacheFrames)
            m_cachePosition = 0;
        const auto n = static_cast<unsigned>(
            std::min<std::uint64_t>(capacity - done, m_cacheFrames - m_cachePosition));
        std::memcpy(out + static_cast<size_t>(done) * 8, m_cache.get() + 2 * m_cachePosition,
                    static_cast<size_t>(n) * 8);
        done += n;
        m_cachePosition += n;
    }
    return done;
}

void SoundFileReader::CacheFrames(const std::uint8_t* frames, unsigned count) noexcept {
    if (m_cacheFrames + count > m_cacheCapacity) {
        // Longer than the length measured at opening: give the copy up.
        m_cacheFilling = false;
        return;
    }
    std::memcpy(m_cache.get() + 2 * m_cacheFrames, frames, static_cast<size_t>(count) * 8);
    m_cacheFrames += count;
}

unsigned SoundFileReader::Produce(std::uint8_t* out, unsigned capacity) noexcept {
    if (m_cacheComplete)
        return m_ended ? 0 : ProduceFromCache(out, capacity);
    const unsigned frameBytes = FrameBytes();
    unsigned done = 0;
    while (done < capacity && !m_ended) {
        std::uint64_t want = capacity - done;
        if (!m_loop) {
            if (m_outputLeft == 0) {
                m_ended = true;
                break;
            }
            want = std::min(want, m_outputLeft);
        }
        if (m_dropOutput > 0)
            want = std::min<std::uint64_t>(want, m_dropOutput);
        std::uint8_t* dst = out + static_cast<size_t>(done) * frameBytes;
        // What the resampler still holds comes first; an input count of zero with a non-null
        // input drains it without ending the stream.
        int got = swr_convert(m_resampler, &dst, static_cast<int>(want),
                              m_resamplerFlushed ? nullptr : m_noInput.data(), 0);
        if (got == 0) {
            if (m_resamplerFlushed) {
                m_ended = true;
                break;
            }
            const std::uint8_t** planes = nullptr;
            const int n = m_decoder->Next(planes);
            if (n > 0) {
                m_decodedThisPass = true;
                got = swr_convert(m_resampler, &dst, static_cast<int>(want), planes, n);
            } else if (m_loop) {
                if (m_cacheFilling && m_cacheFrames > 0) {
                    // The whole loop is in memory now: repeat it from there.
                    m_cacheFilling = false;
                    m_cacheComplete = true;
                    m_cachePosition = 0;
                    return done + ProduceFromCache(out + static_cast<size_t>(done) * frameBytes,
                                                   capacity - done);
                }
                // Back to the first frame; the resampler keeps running across the seam, so the
                // loop point is as smooth as any other point of the file.
                if (!m_decodedThisPass || !StartAt(0, true)) {
                    m_ended = true;
                    break;
                }
                continue;
            } else {
                m_resamplerFlushed = true;
                got = swr_convert(m_resampler, &dst, static_cast<int>(want), nullptr, 0);
            }
        }
        if (got < 0) {
            m_ended = true;
            break;
        }
        if (m_dropOutput > 0) {
            m_dropOutput -= std::min(m_dropOutput, static_cast<unsigned>(got));
            continue;
        }
        if (m_cacheFilling)
            CacheFrames(dst, static_cast<unsigned>(got));
        done += static_cast<unsigned>(got);
        if (!m_loop)
            m_outputLeft -= std::min<std::uint64_t>(m_outputLeft, static_cast<unsigned>(got));
    }
    return done;
}

bool SoundFileReader::Refill() noexcept {
    m_readOffset = 0;
    m_bufferFill = 0;
    if (!m_decoder)
        return false;
    if (m_cacheComplete) {
        // Straight from the copy of the loop, no need to move it.
        if (m_ended)
            return false;
        if (m_cachePosition >= m_cacheFrames)
            m_cachePosition = 0;
        const auto frames = static_cast<unsigned>(
            std::min<std::uint64_t>(kBlockBytes / 8, m_cacheFrames - m_cachePosition));
        m_frames = reinterpret_cast<const std::uint8_t*>(m_cache.get() + 2 * m_cachePosition);
        m_cachePosition += frames;
        m_bufferFill = static_cast<int>(frames * 8);
        return true;
    }
    m_frames = m_buffer.data();
    const unsigned frames = Produce(m_buffer.data(), kBlockBytes / FrameBytes());
    m_bufferFill = static_cast<int>(frames * FrameBytes());
    return m_bufferFill > 0;
}

bool SoundFileReader::ReadFrameSlow(float& left, float& right) noexcept {
    if (m_readOffset < 0 || m_readOffset >= m_bufferFill) {
        if (!Refill()) {
            left = right = 0.0f;
            return false;
        }
    }
    const std::uint8_t* p = m_frames + m_readOffset;
    if (m_floatOutput) {
        std::memcpy(&left, p, sizeof(float));
        std::memcpy(&right, p + sizeof(float), sizeof(float));
    } else {
        std::int16_t s[2];
        std::memcpy(s, p, sizeof(s));
        left = s[0] / 32768.0f;
        right = s[1] / 32768.0f;
    }
    m_readOffset += static_cast<int>(FrameBytes());
    return true;
}

bool SoundFileReader::ReadFrame16(std::int16_t& left, std::int16_t& right) noexcept {
    if (m_floatOutput) {
        float l = 0.0f, r = 0.0f;
        const bool ok = ReadFrame(l, r);
        auto to16 = [](float v) {
            return static_cast<std::int16_t>(std::clamp(std::lrint(v * 32768.0f), -32768L, 32767L));
        };
        left = to16(l);
        right = to16(r);
        return ok;
    }
    if (m_readOffset < 0 || m_readOffset >= m_bufferFill) {
        if (!Refill()) {
            left = right = 0;
            return false;
        }
    }
    std::int16_t s[2];
    std::memcpy(s, m_frames + m_readOffset, sizeof(s));
    left = s[0];
    right = s[1];
    m_readOffset += 4;
    return true;
}

unsigned SoundFileReader::ReadBlock(void* buffer) noexcept {
    if (!m_decoder || !buffer)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const unsigned frameBytes = FrameBytes();
    unsigned frames = 0;
    // Frames already in the buffer go first, so that ReadFrame and ReadBlock can be mixed.
    if (m_readOffset >= 0 && m_readOffset < m_bufferFill) {
        const auto bytes = static_cast<unsigned>(m_bufferFill - m_readOffset);
        std::memcpy(out, m_frames + m_readOffset, bytes);
        frames = bytes / frameBytes;
    }
    m_readOffset = -1;
    m_bufferFill = 0;
    return frames + Produce(out + frames * frameBytes, kBlockBytes / frameBytes - frames);
}

bool SoundFileReader::Rewind() {
    if (!m_decoder)
        return false;
    m_readOffset = -1;
    m_bufferFill = 0;
    m_ended = true;
    if (m_cacheComplete) {
        m_cachePosition = 0;
        m_ended = false;
        return true;
    }
    // Without a change of rate the converter keeps no history, only the decoded frames that
    // did not fit the last output: those are drained into the (now empty) buffer and the
    // converter stays, so rewinding allocates nothing (a cue player rewinds on the mixer
    // thread).
    const bool keep = m_resampler && m_fileRate == m_targetRate;
    if (keep) {
        std::uint8_t* scratch = m_buffer.data();
        const int capacity = static_cast<int>(kBlockBytes / FrameBytes());
        while (swr_convert(m_resampler, &scratch, capacity, m_noInput.data(), 0) > 0) {
        }
    }
    if (!StartAt(0, keep))
        return false;
    m_resamplerFlushed = false;
    m_dropOutput = 0;
    m_outputLeft = TargetFrames();
    m_ended = false;
    m_cacheFrames = 0;
    m_cacheFilling = m_cacheCapacity > 0;
    return true;
}

bool SoundFileReader::SeekFrame(std::uint64_t frame) {
    if (!m_decoder)
        return false;
    m_readOffset = -1;
    m_bufferFill = 0;
    m_ended = true;
    // Both rates advance together in cycles of runIn file frames and runOut target frames; the
    // target frame lies frame x runIn / runOut file frames in, worked out exactly (a quotient in
    // floating point would put a long file's later frames a few frames off).
    const unsigned g = std::gcd(m_fileRate, m_targetRate);
    const std::uint64_t runIn = m_fileRate / g, runOut = m_targetRate / g;
    auto fileFrame =
        static_cast<std::int64_t>(frame / runOut * runIn + frame % runOut * runIn / runOut);
    if (m_loop && m_fileFrames > 0)
        fileFrame %= static_cast<std::int64_t>(m_fileFrames);
    fileFrame = std::min(fileFrame, static_cast<std::int64_t>(m_fileFrames));
    if (m_cacheComplete) {
        // Same rates: file frames are output frames.
        m_cachePosition = static_cast<std::uint64_t>(fileFrame);
        m_ended = false;
        return true;
    }
    // A pass that does not begin at the first frame cannot fill the copy.
    m_cacheFilling = m_cacheCapacity > 0 && fileFrame == 0;
    m_cacheFrames = 0;
    std::int64_t startFrame = fileFrame;
    m_dropOutput = 0;
    if (m_fileRate != m_targetRate && runIn <= kMaxResamplerRunUp) {
        if (!m_loop) {
            // A fresh converter puts the frame it starts on exactly on an output frame only
            // where both rates meet: start at such an instant some way before the target (so
            // that the converter has settled) and discard the output up to the target. The
            // frames are then the same as those of a read from the file's start.
            const std::uint64_t cycles =
                std::max<std::uint64_t>(1, (kResamplerSettleFrames + runIn - 1) / runIn);
            const std::uint64_t cycle = frame / runOut;
            const std::uint64_t startCycle = cycle > cycles ? cycle - cycles : 0;
            startFrame = static_cast<std::int64_t>(startCycle * runIn);
            m_dropOutput = static_cast<unsigned>(frame - startCycle * runOut);
        } else if (fileFrame >= static_cast<std::int64_t>(runIn)) {
            // A loop wraps at its own frames: feed the converter one cycle of sound before the
            // position and discard what that gives.
            startFrame = fileFrame - static_cast<std::int64_t>(runIn);
            m_dropOutput = static_cast<unsigned>(runOut);
        }
    }
    if (!StartAt(startFrame, false))
        return false;
    const std::uint64_t total = TargetFrames();
    m_outputLeft = frame < total ? total - frame : 0;
    if (!m_loop && frame >= total)
        m_dropOutput = 0;
    m_ended = false;
    return true;
}

std::uint64_t SoundFileReader::TargetFrames() const {
    if (m_fileRate == 0)
        return 0;
    return static_cast<std::uint64_t>(static_cast<double>(m_fileFrames) / m_rateRatio);
}

double SoundFileReader::GetFileSeconds(const std::string& path) {
    // Only the length is needed: the decoder alone measures it.
    const std::unique_ptr<IAudioFileDecoder> decoder = OpenDecoder(path);
    if (!decoder)
        return 0.0;
    return static_cast<double>(decoder->Frames()) / static_cast<double>(decoder->Rate());
}

std::string SoundFileReader::FormatDuration(const std::string& path) {
    if (path.empty())
        return {};
    const double t = GetFileSeconds(path);
    const int h = static_cast<int>(std::trunc(t / 3600.0));
    const int m = static_cast<int>(std::trunc((t - 3600.0 * h) / 60.0));
    const int s = static_cast<int>(std::trunc(t - 3600.0 * h - 60.0 * m));
    const int ms = static_cast<int>(std::trunc((t - 3600.0 * h - 60.0 * m - s) * 1000.0));
    char text[64];
    std::snprintf(text, sizeof(text), "%2.2d:%2.2d:%2.2d.%3.3d", h, m, s, ms);
    return text;
}
