#pragma once
// The audio track a WAV file gives a CD: its sample data (16-bit stereo PCM at 44100 Hz) cut to
// the largest whole number of 2352-byte sectors. The file is only read, never changed; the bytes
// after the last whole sector (less than one sector, under 1/75 s) are left out, not padded.
// Any thread; one thread per object.

#include <cstdint>
#include <string>

class CdTrackFile {
public:
    enum class Result {
        Ok,
        CannotOpen,    // the file cannot be opened or is not 16-bit stereo 44100 Hz PCM WAV
        CannotStat,    // its size cannot be read
        NoWholeSector, // less than one sector of sample data
    };

    CdTrackFile() = default;
    ~CdTrackFile();
    CdTrackFile(const CdTrackFile&) = delete;
    CdTrackFile& operator=(const CdTrackFile&) = delete;

    /// Opens `path` and finds its sample data; on Ok the descriptor stands at the first sample.
    Result Open(const std::string& path);
    void Close();

    /// Read-only descriptor positioned at the sample data (-1 when closed).
    int Fd() const { return m_fd; }
    /// Offset of the first sample byte in the file.
    std::uint64_t DataOffset() const { return m_dataOffset; }
    /// Bytes of sample data in the file (bounded by the file's real size).
    std::uint64_t DataBytes() const { return m_dataBytes; }
    /// Bytes of the track: DataBytes cut down to a multiple of 2352.
    std::uint64_t TrackBytes() const { return m_trackBytes; }

private:
    int m_fd = -1;
    std::uint64_t m_dataOffset = 0;
    std::uint64_t m_dataBytes = 0;
    std::uint64_t m_trackBytes = 0;
};
