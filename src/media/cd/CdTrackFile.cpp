/*
 * Opens a WAV file read-only and walks its RIFF chunks to check the fmt chunk and find the data
 * chunk. It records the data's offset and size, cut down to whole CD sectors. Close resets every
 * field, so a failed Open leaves the object as if never opened. On success the descriptor stands
 * at the first sample for the writer.
 */
#include "media/cd/CdTrackFile.h"

#include "media/cd/DiscWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t kWaveFormatPcm = 1;
constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// Little-endian decode. The top byte is widened to 32 bits before shifting so it does not land in
// the sign bit of int.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool ReadAt(int fd, std::uint64_t offset, unsigned char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        // pread reads at an offset without moving the descriptor's position. Short reads loop,
        // interrupted calls retry, and end of file or an error fails.
        ssize_t n = ::pread(fd, buffer + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The "fmt " chunk must describe what a CD plays: PCM, 2 channels, 44100 Hz, 16 bits.
bool IsCdFormat(const unsigned char* fmt, std::uint32_t size) {
    if (size < 16)
        return false;
    std::uint16_t tag = Le16(fmt);
    if (tag == kWaveFormatExtensible) {
        // The sub-format GUID starts with the plain format tag.
        if (size < 40)
            return false;
        tag = Le16(fmt + 24);
    }
    // Block align must be 4 bytes: 2 channels of 2-byte samples.
    return tag == kWaveFormatPcm && Le16(fmt + 2) == 2 && Le32(fmt + 4) == 44100 &&
           Le16(fmt + 12) == 4 && Le16(fmt + 14) == 16;
}

} // namespace

CdTrackFile::~CdTrackFile() {
    Close();
}

void CdTrackFile::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_dataOffset = m_dataBytes = m_trackBytes = 0;
}

CdTrackFile::Result CdTrackFile::Open(const std::string& path) {
    Close();
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return Result::CannotOpen;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return Result::CannotStat;
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);

    unsigned char header[12];
    if (!ReadAt(m_fd, 0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        Close();
        return Result::CannotOpen;
    }
    bool formatOk = false;
    bool found = false;
    std::uint64_t offset = 12;
    while (offset + 8 <= fileSize) {
        unsigned char chunk[8];
        if (!ReadAt(m_fd, offset, chunk, sizeof chunk))
            break;
        const std::uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            // Reads at most 40 bytes, enough for the extensible form; a shorter chunk leaves the
            // rest zero.
            const std::uint32_t want = size < sizeof fmt ? size : sizeof fmt;
            // A later fmt chunk overrides an earlier result; only the last one seen before data
            // counts.
            formatOk = ReadAt(m_fd, offset + 8, fmt, want) && IsCdFormat(fmt, want);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            m_dataOffset = offset + 8;
            // A header that claims more than the file holds (an unfinished file) counts only
            // what is there.
            const std::uint64_t present = fileSize - m_dataOffset;
            m_dataBytes = size < present ? size : present;
            found = true;
            break;
        }
        // Chunks are padded to an even size. Example: a 13-byte chunk at offset 12 moves the scan
        // to 12 + 8 + 13 + 1 = 34.
        offset += 8 + size + (size & 1);
    }
    if (!found || !formatOk) {
        Close();
        return Result::CannotOpen;
    }
    // Example: 10000 data bytes give 4 sectors, so 9408 track bytes.
    m_trackBytes = m_dataBytes / kCdSectorBytes * kCdSectorBytes;
    if (m_trackBytes == 0) {
        Close();
        return Result::NoWholeSector;
    }
    if (::lseek(m_fd, static_cast<off_t>(m_dataOffset), SEEK_SET) < 0) {
        Close();
        return Result::CannotOpen;
    }
    return Result::Ok;
}
