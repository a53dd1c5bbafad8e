// Ogg Vorbis files through libvorbisenc at an average bit rate with rate management off (as the
// command-line encoder's -b option does). Where Vorbis cannot reach the chosen rate at a low
// sample rate, the nearest rate it accepts is used instead, as the MP3 encoder does. The input is first reduced to 16-bit samples and read back as
// sample ÷ 32768, exactly what the command-line encoder made of its raw 16-bit input.
#include "audio/io/EncodedFileWriter.h"

#include "audio/io/PcmConvert.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <random>

namespace {

// Write hands Vorbis at most this many frames per buffer request, so a call with 10000 frames goes
// in as 4096, 4096 and 1808.
constexpr unsigned kChunkFrames = 4096;

// Open sets up the info, comment, analysis state and stream in that order and raises each ready
// flag, so Release clears only what was initialised. Write and Finish need a successful Open.
class OggFileWriter : public IEncodedFileWriter {
public:
    ~OggFileWriter() override { Release(); }

    bool Open(int fd, const EncodedFileFormat& format) override {
        m_fd = fd;
        m_channels = format.channels;
        int result = SetUpEncoder(format);
        if (result != 0) {
            m_error = result;
            return false;
        }
        vorbis_comment_init(&m_comment);
        m_commentReady = true;
        result = vorbis_analysis_init(&m_dsp, &m_info);
        if (result != 0) {
            m_error = result;
            return false;
        }
        vorbis_block_init(&m_dsp, &m_block);
        m_dspReady = true;
        ogg_stream_init(&m_stream, static_cast<int>(std::random_device{}() & 0x7FFFFFFF));
        m_streamReady = true;

        ogg_packet header, comments, codebooks;
        // The identification, comment and codebook header packets must lead the stream in that
        // order.
        vorbis_analysis_headerout(&m_dsp, &m_comment, &header, &comments, &codebooks);
        ogg_stream_packetin(&m_stream, &header);
        ogg_stream_packetin(&m_stream, &comments);
        ogg_stream_packetin(&m_stream, &codebooks);
        // The headers end on a page of their own, so audio starts on a fresh page.
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page) != 0)
            if (!WritePage(page))
                return false;
        return true;
    }

    // Average bit rate without management; steps down (then up) to a rate Vorbis accepts.
    int SetUpEncoder(const EncodedFileFormat& format) {
        const long wanted = static_cast<long>(format.bitrateKbps) * 1000;
        int result = -1;
        // The first pass walks down from the wanted rate in 8000 steps to 8000. If no rate is
        // accepted, the second pass walks up from the wanted rate to 500000. For example, 192
        // kbit/s tries 192000, then 184000, and so on. If every rate fails, the code of the last
        // attempt is returned.
        for (long step : {-8000L, 8000L}) {
            for (long bitrate = wanted; bitrate >= 8000 && bitrate <= 500000; bitrate += step) {
                if (m_infoReady)
                    vorbis_info_clear(&m_info);
                vorbis_info_init(&m_info);
                m_infoReady = true;
                result = vorbis_encode_setup_managed(&m_info, format.channels,
                                                     static_cast<long>(format.sampleRate), -1,
                                                     bitrate, -1);
                if (result == 0) {
                    // A null argument turns bit-rate management off, leaving only the average
                    // target.
                    vorbis_encode_ctl(&m_info, OV_ECTL_RATEMANAGE2_SET, nullptr);
                    result = vorbis_encode_setup_init(&m_info);
                }
                if (result == 0)
                    return 0;
            }
        }
        return result;
    }

    bool Write(const float* frames, unsigned count) override {
        while (count > 0) {
            const unsigned n = std::min(count, kChunkFrames);
            // Vorbis takes one array per channel, so the interleaved frames are split here.
            float** buffer = vorbis_analysis_buffer(&m_dsp, static_cast<int>(n));
            for (unsigned i = 0; i < n; ++i)
                for (int c = 0; c < m_channels; ++c)
                    buffer[c][i] = FloatToPcm16(frames[i * m_channels + c]) / 32768.0f;
            vorbis_analysis_wrote(&m_dsp, static_cast<int>(n));
            if (!Drain())
                return false;
            frames += static_cast<std::size_t>(n) * m_channels;
            count -= n;
        }
        return true;
    }

    bool Finish() override {
        // Writing zero frames marks the end of the stream, so the remaining blocks and the last
        // page come out.
        vorbis_analysis_wrote(&m_dsp, 0);
        const bool ok = Drain();
        // Release runs even when draining fails, so Finish leaves nothing to clear and the
        // destructor's later Release does nothing.
        Release();
        return ok;
    }

    int LastError() const override { return m_error; }

private:
    bool Drain() {
        ogg_packet packet;
        ogg_page page;
        // A block is handed out only once enough samples are queued. Each block is analysed,
        // passed through the bit-rate stage and flushed as packets.
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            int result = vorbis_analysis(&m_block, nullptr);
            if (result == 0)
                result = vorbis_bitrate_addblock(&m_block);
            if (result != 0) {
                m_error = result;
                return false;
            }
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1) {
                ogg_stream_packetin(&m_stream, &packet);
                // pageout returns only full pages, so a partial page waits for later packets or
                // the end of the stream.
                while (ogg_stream_pageout(&m_stream, &page) != 0)
                    if (!WritePage(page))
                        return false;
            }
        }
        return true;
    }

    bool WritePage(const ogg_page& page) {
        if (!WriteAll(m_fd, page.header, static_cast<std::size_t>(page.header_len)) ||
            !WriteAll(m_fd, page.body, static_cast<std::size_t>(page.body_len))) {
            m_error = errno;
            return false;
        }
        return true;
    }

    // Objects are cleared in the reverse order of set-up. The block and the analysis state share
    // one flag because Open initialises them together.
    void Release() {
        if (m_streamReady)
            ogg_stream_clear(&m_stream);
        if (m_dspReady) {
            vorbis_block_clear(&m_block);
            vorbis_dsp_clear(&m_dsp);
        }
        if (m_commentReady)
            vorbis_comment_clear(&m_comment);
        if (m_infoReady)
            vorbis_info_clear(&m_info);
        m_streamReady = m_dspReady = m_commentReady = m_infoReady = false;
    }

    int m_fd = -1;
    int m_channels = 2;
    int m_error = 0;
    vorbis_info m_info{};
    vorbis_comment m_comment{};
    vorbis_dsp_state m_dsp{};
    vorbis_block m_block{};
    ogg_stream_state m_stream{};
    bool m_infoReady = false, m_commentReady = false, m_dspReady = false, m_streamReady = false;
};

} // namespace

// Returns an unopened writer; Open must succeed before Write or Finish.
std::unique_ptr<IEncodedFileWriter> CreateOggFileWriter() {
    return std::make_unique<OggFileWriter>();
}
