#include "audio/io/FileEncoder.h"

#include "audio/io/EncodedFileWriter.h"
#include "audio/io/ExportFormat.h"
#include "audio/io/TempFile.h"
#include "model/MessageBox.h"
#include "model/WriteTarget.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kCaption = "File Encoder";
const char* const kTempPrefix = "varnu-export";
// The folder named is the one the file goes to.
std::string CreateFailed(const std::string& path) {
    return "Failed to create the encoder stream.\n\nPlease make sure that the folder:\n" +
           AbsoluteFolderOf(path) + "\nwas not removed or renamed by mistake.";
}
const char* const kStartWavFailed = "Failed to start the encoder stream - uncomressed.";
const char* const kStartCompressedFailed = "Failed to start the encoder stream - compression.";
const char* const kWriteFailed = "Failed to write to the encoder.";

} // namespace

bool IsLargeFile(std::uint64_t totalFrames, int sampleType) {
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
    Abort();
    const bool compressed = format == kFormatMp3 || format == kFormatOgg;
    if (compressed && sampleRate > 48000) {
        ShowMessage(kCaption,
                    "Cannot use sample rates higher than 48000 in compressed formats (MP3 and "
                    "OGG).",
                    "Please select Options from the top toolbar and set the sample rate (quality) "
                    "or export format",
                    MessageIcon::Exclamation, MB_OK);
        return false;
    }
    if (channels < 1 || channels > 2 || sampleRate == 0) {
        Fail(CreateFailed(path), 0);
        return false;
    }
    // Exporting over a link writes the file it points to; the link stays.
    const std::string target = FinalWriteTarget(path);
    const std::string folder = FolderOf(target);
    RemoveStaleTempFiles(folder, kTempPrefix);
    const int fd = CreateTempFile(folder, kTempPrefix, m_tempPath);
    if (fd < 0) {
        Fail(CreateFailed(target), errno);
        return false;
    }
    // The new file keeps the permissions of the one it replaces.
    ::fchmod(fd, ModeForReplacement(target));

    EncodedFileFormat fileFormat;
    fileFormat.channels = channels;
    fileFormat.sampleRate = sampleRate;
    fileFormat.sampleType = sampleType;
    fileFormat.largeFile = largeFile;
    fileFormat.bitrateKbps = BitrateOfIndex(bitrateIndex);
    std::unique_ptr<IEncodedFileWriter> writer = CreateEncodedFileWriter(format);
    errno = 0;
    if (!writer->Open(fd, fileFormat)) {
        const int code = writer->LastError();
        writer.reset();
        ::close(fd);
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        Fail(compressed ? kStartCompressedFailed : kStartWavFailed, code);
        return false;
    }
    m_writer = std::move(writer);
    m_fd = fd;
    m_path = target;
    return true;
}

bool FileEncoder::Write(const float* frames, unsigned count) {
    if (count == 0)
        return true;
    if (!m_writer) {
        Fail(kWriteFailed, 0);
        return false;
    }
    errno = 0;
    if (!m_writer->Write(frames, count)) {
        const int code = m_writer->LastError();
        Abort();
        Fail(kWriteFailed, code);
        return false;
    }
    return true;
}

bool FileEncoder::Close() {
    if (!m_writer)
        return true;
    int code = 0;
    errno = 0;
    bool ok = m_writer->Finish();
    if (!ok)
        code = m_writer->LastError();
    m_writer.reset();
    // The data must be on disk before the rename makes it the target file.
    if (ok && ::fsync(m_fd) != 0) {
        ok = false;
        code = errno;
    }
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    m_fd = -1;
    if (ok && ::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok)
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    if (!ok)
        Fail(kWriteFailed, code);
    return ok;
}

void FileEncoder::Abort() {
    m_writer.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

void FileEncoder::Fail(const std::string& headline, int code) {
    ShowMessage(kCaption, headline, WriteErrorText(code), MessageIcon::Exclamation, MB_OK);
}
