#pragma once
// The part the file encoder and the recording writer share: choosing the writer for a format,
// opening it on a hidden temporary file beside the target, and on success giving that file the
// target's name. Failures to start are told to the user through the message box (caption
// "File Encoder"); failures to finish are returned for the caller to tell. One thread at a time.

#include "audio/io/EncodedFileWriter.h"

#include <memory>
#include <string>

class EncodedTempFile {
public:
    EncodedTempFile() = default;
    /// A file still open is abandoned.
    ~EncodedTempFile();
    EncodedTempFile(const EncodedTempFile&) = delete;
    EncodedTempFile& operator=(const EncodedTempFile&) = delete;

    /// Refuses MP3 and OGG above 48000 Hz and impossible formats, then creates
    /// "<folder of target>/.<tempPrefix>-XXXXXXXX.part" with the permissions of the file it will
    /// replace and opens the writer for `format` (kFormatMp3, kFormatOgg, kFormatFlac, else WAV)
    /// on it. False after the message; nothing is left on disk then.
    bool Open(const std::string& target, const char* tempPrefix, int format,
              const EncodedFileFormat& fileFormat);
    bool IsOpen() const { return m_writer != nullptr; }
    IEncodedFileWriter& Writer() { return *m_writer; }

    /// Finishes the writer, puts the data on disk and renames the file over the target. On
    /// failure the temporary file is removed and `code` says why (errno or the writer's code).
    bool Finish(int& code);
    /// Removes the temporary file; the target stays as it was.
    void Abandon();

private:
    std::unique_ptr<IEncodedFileWriter> m_writer;
    int m_fd = -1;
    std::string m_target;
    std::string m_tempPath;
};
