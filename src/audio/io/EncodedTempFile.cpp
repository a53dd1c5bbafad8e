/*
 * Runs one encoded file on a hidden temporary file. Open checks the format, creates the file in
 * the target's folder and starts the writer, and the caller then writes through Writer(). Finish
 * flushes, syncs, closes and renames the file over the target, while Abandon or the destructor
 * deletes it. Open resets any earlier file first, so one instance can be reused.
 */
#include "audio/io/EncodedTempFile.h"

#include "audio/io/ExportFormat.h"
#include "audio/io/TempFile.h"
#include "model/MessageBox.h"
#include "model/WriteTarget.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kCaption = "File Encoder";
const char* const kStartWavFailed = "Failed to start the encoder stream - uncomressed.";
const char* const kStartCompressedFailed = "Failed to start the encoder stream - compression.";

// The folder named is the one the file goes to.
std::string CreateFailed(const std::string& path) {
    return "Failed to create the encoder stream.\n\nPlease make sure that the folder:\n" +
           AbsoluteFolderOf(path) + "\nwas not removed or renamed by mistake.";
}

void ShowFailure(const std::string& headline, int code) {
    ShowMessage(kCaption, headline, WriteErrorText(code), MessageIcon::Exclamation, MB_OK);
}

} // namespace

EncodedTempFile::~EncodedTempFile() {
    Abandon();
}

bool EncodedTempFile::Open(const std::string& target, const char* tempPrefix, int format,
                           const EncodedFileFormat& fileFormat) {
    // A file left open by an earlier export is discarded first, so its temporary file does not
    // linger.
    Abandon();
    const bool compressed = format == kFormatMp3 || format == kFormatOgg;
    // This check comes before the general one so the user gets the specific advice: MP3 at 88200
    // Hz is refused here, not reported as a creation failure.
    if (compressed && fileFormat.sampleRate > 48000) {
        ShowMessage(kCaption,
                    "Cannot use sample rates higher than 48000 in compressed formats (MP3 and "
                    "OGG).",
                    "Please select Options from the top toolbar and set the sample rate (quality) "
                    "or export format",
                    MessageIcon::Exclamation, MB_OK);
        return false;
    }
    // Formats that fail here never reach a writer, and they are reported as a creation failure
    // with no error number.
    if (fileFormat.channels < 1 || fileFormat.channels > 2 || fileFormat.sampleRate < 1000 ||
        fileFormat.sampleRate > 384000) {
        ShowFailure(CreateFailed(target), 0);
        return false;
    }
    const std::string folder = FolderOf(target);
    RemoveStaleTempFiles(folder, tempPrefix);
    const int fd = CreateTempFile(folder, tempPrefix, m_tempPath);
    if (fd < 0) {
        ShowFailure(CreateFailed(target), errno);
        return false;
    }
    // The new file keeps the permissions of the one it replaces.
    ::fchmod(fd, ModeForReplacement(target));
    std::unique_ptr<IEncodedFileWriter> writer = CreateEncodedFileWriter(format);
    // errno is cleared so that a failure which sets neither errno nor a library code reports 0
    // instead of an old number.
    errno = 0;
    if (!writer->Open(fd, fileFormat)) {
        const int code = writer->LastError();
        // The writer is released before the descriptor it writes to is closed.
        writer.reset();
        ::close(fd);
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        ShowFailure(compressed ? kStartCompressedFailed : kStartWavFailed, code);
        return false;
    }
    m_writer = std::move(writer);
    m_fd = fd;
    m_target = target;
    return true;
}

bool EncodedTempFile::Finish(int& code) {
    code = 0;
    if (!m_writer)
        return true;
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
    // A close failure replaces the code only when nothing failed before, so the first cause is the
    // one reported; the descriptor counts as closed either way.
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    m_fd = -1;
    if (ok && ::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    // The rename is the last step, so on any failure the target is left untouched.
    if (!ok)
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    return ok;
}

void EncodedTempFile::Abandon() {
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
