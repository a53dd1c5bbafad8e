// MP3 files through libmp3lame: constant bit rate, fed the same 16-bit samples the command-line
// encoder would read from its input, with the encoder's Info tag (delay and padding for gapless
// decoding) written into the first frame when the file is finished.
#include "audio/io/EncodedFileWriter.h"

#include "audio/io/ExportFormat.h"
#include "audio/io/PcmConvert.h"

#include <lame/lame.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include <unistd.h>

namespace {

constexpr unsigned kChunkFrames = 4096;
// Worst case of lame's output for n frames is 1.25 n + 7200 bytes.
constexpr std::size_t kMp3BufferBytes = kChunkFrames * 5 / 4 + 7200;

class Mp3FileWriter : public IEncodedFileWriter {
public:
    ~Mp3FileWriter() override {
        if (m_lame)
            lame_close(m_lame);
    }

    bool Open(int fd, const EncodedFileFormat& format) override {
        m_fd = fd;
        m_channels = format.channels;
        errno = 0;
        m_lame = lame_init();
        if (!m_lame) {
            m_error = errno ? errno : ENOMEM;
            return false;
        }
        lame_set_num_channels(m_lame, format.channels);
        // The file keeps the session's rate: left to itself, LAME lowers the output rate for
        // low bit rates (48000 Hz at 112 kbit/s would come out at a lower rate).
        lame_set_in_samplerate(m_lame, static_cast<int>(format.sampleRate));
        lame_set_out_samplerate(m_lame, static_cast<int>(format.sampleRate));
        lame_set_VBR(m_lame, vbr_off);
        lame_set_brate(m_lame,
                       CarriedBitrateKbps(kFormatMp3, format.sampleRate, format.bitrateKbps));
        if (format.channels == 1)
            lame_set_mode(m_lame, MONO);
        lame_set_bWriteVbrTag(m_lame, 1);
        const int result = lame_init_params(m_lame);
        if (result < 0) {
            m_error = result;
            return false;
        }
        m_left.resize(kChunkFrames);
        m_right.resize(kChunkFrames);
        m_mp3.resize(kMp3BufferBytes);
        return true;
    }

    bool Write(const float* frames, unsigned count) override {
        while (count > 0) {
            const unsigned n = std::min(count, kChunkFrames);
            for (unsigned i = 0; i < n; ++i) {
                m_left[i] = FloatToPcm16(frames[i * m_channels]);
                m_right[i] = m_channels == 2 ? FloatToPcm16(frames[i * 2 + 1]) : m_left[i];
            }
            const int bytes =
                lame_encode_buffer(m_lame, m_left.data(), m_right.data(), static_cast<int>(n),
                                   m_mp3.data(), static_cast<int>(m_mp3.size()));
            if (!Emit(bytes))
                return false;
            frames += static_cast<std::size_t>(n) * m_channels;
            count -= n;
        }
        return true;
    }

    bool Finish() override {
        const int bytes = lame_encode_flush(m_lame, m_mp3.data(), static_cast<int>(m_mp3.size()));
        if (!Emit(bytes))
            return false;
        // The first frame written was a placeholder for the tag of the finished stream.
        const std::size_t tagBytes = lame_get_lametag_frame(m_lame, m_mp3.data(), m_mp3.size());
        if (tagBytes > 0 && tagBytes <= m_mp3.size()) {
            std::size_t done = 0;
            while (done < tagBytes) {
                const ssize_t n =
                    ::pwrite(m_fd, m_mp3.data() + done, tagBytes - done, static_cast<off_t>(done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    m_error = n < 0 ? errno : EIO;
                    return false;
                }
                done += static_cast<std::size_t>(n);
            }
        }
        lame_close(m_lame);
        m_lame = nullptr;
        return true;
    }

    int LastError() const override { return m_error; }

private:
    bool Emit(int bytes) {
        if (bytes < 0) {
            m_error = bytes;
            return false;
        }
        if (!WriteAll(m_fd, m_mp3.data(), static_cast<std::size_t>(bytes))) {
            m_error = errno;
            return false;
        }
        return true;
    }

    lame_global_flags* m_lame = nullptr;
    int m_fd = -1;
    int m_channels = 2;
    int m_error = 0;
    std::vector<short> m_left, m_right;
    std::vector<unsigned char> m_mp3;
};

} // namespace

std::unique_ptr<IEncodedFileWriter> CreateMp3FileWriter() {
    return std::make_unique<Mp3FileWriter>();
}
