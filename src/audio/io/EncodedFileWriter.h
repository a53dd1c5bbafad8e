#pragma once
// One output format of the file encoder: takes interleaved float frames and writes the encoded
// file to a file descriptor that the caller owns (opened for writing, positioned at 0, seekable).
// Used by FileEncoder only, on the thread that runs the export.

#include <memory>

struct EncodedFileFormat {
    int channels = 2;        // 1 or 2
    unsigned sampleRate = 0; // Hz
    int sampleType = 0;      // WAV and FLAC: ExportSampleType (FLAC: 16 or 24-bit)
    bool largeFile = false;  // WAV only: RF64 layout
    int bitrateKbps = 192;   // MP3/OGG only
};

class IEncodedFileWriter {
public:
    virtual ~IEncodedFileWriter() = default;
    /// Prepares the encoder and writes any header. False on failure (see LastError).
    virtual bool Open(int fd, const EncodedFileFormat& format) = 0;
    /// Encodes `count` interleaved frames. False on failure (see LastError).
    virtual bool Write(const float* frames, unsigned count) = 0;
    /// Flushes the encoder and completes the file (header sizes, tags). False on failure.
    virtual bool Finish() = 0;
    /// The error number of the last failure: errno, or the library's own (negative) code; 0 when
    /// neither is known.
    virtual int LastError() const = 0;
};

std::unique_ptr<IEncodedFileWriter> CreateWavFileWriter();
std::unique_ptr<IEncodedFileWriter> CreateMp3FileWriter();
std::unique_ptr<IEncodedFileWriter> CreateOggFileWriter();
std::unique_ptr<IEncodedFileWriter> CreateFlacFileWriter();
/// The writer for an export format (kFormatMp3, kFormatOgg, kFormatFlac; WAV for anything else).
std::unique_ptr<IEncodedFileWriter> CreateEncodedFileWriter(int format);

/// Writes all `size` bytes to `fd` (retrying short writes and EINTR); false with errno set.
bool WriteAll(int fd, const void* data, std::size_t size);
