/*
 * Encodes two equal-length float channels into an Ogg Vorbis file. It sets up VBR with coupling
 * off, writes the three header packets and flushes them to pages, then feeds 4096-frame chunks.
 * After each chunk it drains blocks into packets and packets into pages until the end-of-stream
 * page. All codec state is cleared before returning, and any short page write or failed close
 * makes the result false.
 */
#include "common/VorbisFileWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kChunkFrames = 4096;

// A page counts as written only when both header and body were written in full.
bool WritePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) ==
               static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) ==
               static_cast<size_t>(page.body_len);
}

} // namespace

bool VorbisFileWriter::Write(const std::string& path, unsigned rate, const std::vector<float>& left,
                             const std::vector<float>& right, float quality,
                             const std::string& title) {
    if (left.size() != right.size())
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;

    vorbis_info vi;
    vorbis_info_init(&vi);
    // Channel coupling would fold the sides together (at this quality, into one channel above
    // a few kHz); the loops' two sides are independent, so they are coded separately.
    int coupling = 0;
    if (vorbis_encode_setup_vbr(&vi, 2, static_cast<long>(rate), quality) != 0 ||
        vorbis_encode_ctl(&vi, OV_ECTL_COUPLING_SET, &coupling) != 0 ||
        vorbis_encode_setup_init(&vi) != 0) {
        // Only the info and the file exist at this point, so only they are released.
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5641524E); // any serial number will do for a single stream

    bool ok = true;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing puts the header packets on their own pages before any audio page.
    while (ok && ogg_stream_flush(&os, &page) != 0)
        ok = WritePage(f, page);

    std::size_t done = 0;
    bool ended = false;
    while (ok && !ended) {
        // This walks the input in chunks, then submits 0 once it is used up. For example, 10000
        // frames go in as 4096, 4096, 1808 and then 0.
        const std::size_t n = std::min(kChunkFrames, left.size() - done);
        if (n == 0) {
            // Zero frames tells the encoder that input has ended, so it emits its last packets and
            // an end-of-stream page.
            vorbis_analysis_wrote(&vd, 0); // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy_n(left.data() + done, n, buffer[0]);
            std::copy_n(right.data() + done, n, buffer[1]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ok && ogg_stream_pageout(&os, &page) != 0) {
                    ok = WritePage(f, page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        // Once the end has been submitted, the loop stops even if no eos page came out yet. The
        // flush below writes whatever remains.
        if (n == 0)
            ended = true;
    }
    while (ok && ogg_stream_flush(&os, &page) != 0)
        ok = WritePage(f, page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // The file is closed even after a failed write, and a failed close also reports false.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
