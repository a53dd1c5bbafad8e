/*
 * Drives one export through EncodedTempFile. Start turns the options into a file format and opens
 * the temporary file, Write passes frames to the writer, Close finishes and renames the file, and
 * Abort drops it. Write and Close failures are reported here, while Start failures are reported by
 * EncodedTempFile.
 */
#include "audio/io/FileEncoder.h"

#include "audio/io/EncodedFileWriter.h"
#include "audio/io/ExportFormat.h"
#include "audio/io/TempFile.h"
#include "model/MessageBox.h"
#include "model/WriteTarget.h"

#include <cerrno>

namespace {

const char* const kCaption = "File Encoder";
const char* const kWriteFailed = "Failed to write to the encoder.";

} // namespace

bool IsLargeFile(std::uint64_t totalFrames, int sampleType) {
    // Bytes per stereo frame are 4 for 16-bit, 6 for 24-bit and 8 otherwise. So 600 million 24-bit
    // frames make 3.6 GB and are not large, while 700 million make 4.2 GB and are.
    const std::uint64_t bytesPerFrame = sampleType == kSampleInt16   ? 4
                                        : sampleType == kSampleInt24 ? 6
                                                                     : 8;
    return totalFrames * bytesPerFrame > 4000000000ULL;
}

FileEncoder::FileEncoder() = default;

FileEncoder::~FileEncoder() {
    Abort();
}

bool FileEncoder::Start(const std::string& path, int channels, int format, int bitrateIndex,
                        int sampleType, unsigned sampleRate, bool largeFile, bool floatFlag) {
    (void)floatFlag;
    // Calling Start while a file is still open drops that earlier file first.
    Abort();
    EncodedFileFormat fileFormat;
    fileFormat.channels = channels;
    fileFormat.sampleRate = sampleRate;
    fileFormat.sampleType = sampleType;
    fileFormat.largeFile = largeFile;
    fileFormat.bitrateKbps = BitrateOfIndex(bitrateIndex);
    // Exporting over a link writes the file it points to; the link stays.
    return m_file.Open(FinalWriteTarget(path), "varnu-export", format, fileFormat);
}

bool FileEncoder::Write(const float* frames, unsigned count) {
    if (count == 0)
        return true;
    if (!m_file.IsOpen()) {
        Fail(kWriteFailed, 0);
        return false;
    }
    errno = 0;
    if (!m_file.Writer().Write(frames, count)) {
        const int code = m_file.Writer().LastError();
        // The file is abandoned before the message is shown, so no partial file is left behind.
        Abort();
        Fail(kWriteFailed, code);
        return false;
    }
    return true;
}

bool FileEncoder::Close() {
    int code = 0;
    if (m_file.Finish(code))
        return true;
    Fail(kWriteFailed, code);
    return false;
}

void FileEncoder::Abort() {
    m_file.Abandon();
}

void FileEncoder::Fail(const std::string& headline, int code) {
    ShowMessage(kCaption, headline, WriteErrorText(code), MessageIcon::Exclamation, MB_OK);
}
