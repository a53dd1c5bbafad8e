// WAV and RF64 files through libsndfile: 16/24/32-bit integer or 32-bit float samples; FLAC
// files the same way with 16 or 24-bit samples.
#include "audio/io/EncodedFileWriter.h"

#include "audio/io/ExportFormat.h"
#include "audio/io/PcmConvert.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

constexpr unsigned kChunkFrames = 4096;

// Writes float frames to a file descriptor through libsndfile, either as WAV or RF64 (for
// largeFile) or as FLAC. Open must come before Write, and Finish closes the file; the descriptor
// stays the caller's because sf_open_fd is given SF_FALSE.
class WavFileWriter : public IEncodedFileWriter {
public:
    explicit WavFileWriter(bool flac) : m_flac(flac) {}

    ~WavFileWriter() override {
        if (m_file)
            sf_close(m_file);
    }

    bool Open(int fd, const EncodedFileFormat& format) override {
        m_channels = format.channels;
        // FLAC goes through FlacSampleType; the choice then drives both SubFormat and Convert.
        m_sampleType = m_flac ? FlacSampleType(format.sampleType) : format.sampleType;
        SF_INFO info{};
        info.samplerate = static_cast<int>(format.sampleRate);
        info.channels = format.channels;
        info.format = m_flac ? SF_FORMAT_FLAC | SubFormat()
                             : (format.largeFile ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SubFormat();
        // errno is cleared so that a nonzero value afterwards comes from this call; otherwise
        // libsndfile's own code is kept.
        errno = 0;
        m_file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
        if (!m_file) {
            m_error = errno ? errno : sf_error(nullptr);
            return false;
        }
        // Only integer output needs the conversion buffer, which is sized for one chunk of 4096
        // frames.
        if (m_sampleType != kSampleFloat)
            m_pcm.resize(static_cast<std::size_t>(kChunkFrames) * m_channels);
        return true;
    }

    bool Write(const float* frames, unsigned count) override {
        errno = 0;
        if (m_sampleType == kSampleFloat) {
            // Float files keep the engine's values as they are, including peaks beyond ±1.
            if (sf_writef_float(m_file, frames, count) != count)
                return Fail();
            return true;
        }
        // libsndfile's own float→int path floors (or wraps without clipping), so the samples are
        // rounded and clipped here and handed over as left-justified 32-bit integers.
        const int shift = m_sampleType == kSampleInt24 ? 8 : m_sampleType == kSampleInt32 ? 0 : 16;
        // The frames are converted in chunks of at most 4096, so m_pcm never grows. Each value
        // from Convert is multiplied by 2^shift to sit at the top of a 32-bit integer: a 16-bit
        // sample of 1 becomes 65536, and a 24-bit one becomes 256. Multiplying instead of shifting
        // keeps negative values well defined.
        while (count > 0) {
            const unsigned n = std::min(count, kChunkFrames);
            const std::size_t samples = static_cast<std::size_t>(n) * m_channels;
            for (std::size_t i = 0; i < samples; ++i)
                m_pcm[i] = Convert(frames[i]) * (std::int32_t{1} << shift);
            if (sf_writef_int(m_file, m_pcm.data(), n) != n)
                return Fail();
            frames += samples;
            count -= n;
        }
        return true;
    }

    bool Finish() override {
        errno = 0;
        const int result = sf_close(m_file);
        // Cleared before the result is checked, so the destructor never closes the file a second
        // time.
        m_file = nullptr;
        if (result != 0) {
            m_error = errno ? errno : result;
            return false;
        }
        return true;
    }

    int LastError() const override { return m_error; }

private:
    int SubFormat() const {
        switch (m_sampleType) {
        case kSampleInt24:
            return SF_FORMAT_PCM_24;
        case kSampleInt32:
            return SF_FORMAT_PCM_32;
        case kSampleFloat:
            return SF_FORMAT_FLOAT;
        default:
            return SF_FORMAT_PCM_16;
        }
    }

    std::int32_t Convert(float v) const noexcept {
        switch (m_sampleType) {
        case kSampleInt24:
            return FloatToPcm<24>(v);
        case kSampleInt32:
            return FloatToPcm<32>(v);
        default:
            return FloatToPcm<16>(v);
        }
    }

    bool Fail() {
        // With errno unset, libsndfile's error code for this file is kept instead.
        m_error = errno ? errno : sf_error(m_file);
        return false;
    }

    const bool m_flac;
    SNDFILE* m_file = nullptr;
    int m_channels = 2;
    int m_sampleType = kSampleInt16;
    int m_error = 0;
    std::vector<std::int32_t> m_pcm;
};

} // namespace

std::unique_ptr<IEncodedFileWriter> CreateWavFileWriter() {
    return std::make_unique<WavFileWriter>(false);
}

std::unique_ptr<IEncodedFileWriter> CreateFlacFileWriter() {
    return std::make_unique<WavFileWriter>(true);
}
