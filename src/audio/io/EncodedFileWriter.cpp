/*
 * Writes a whole buffer to a descriptor despite short and interrupted writes, and picks the writer
 * that encodes an export format index.
 */
#include "audio/io/EncodedFileWriter.h"

#include "audio/io/ExportFormat.h"

#include <cerrno>

#include <unistd.h>

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t done = ::write(fd, p, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that returns 0 makes no progress, so it is turned into an EIO failure rather
        // than letting the loop spin forever.
        if (done == 0) {
            errno = EIO;
            return false;
        }
        p += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

std::unique_ptr<IEncodedFileWriter> CreateEncodedFileWriter(int format) {
    if (format == kFormatMp3)
        return CreateMp3FileWriter();
    if (format == kFormatOgg)
        return CreateOggFileWriter();
    if (format == kFormatFlac)
        return CreateFlacFileWriter();
    return CreateWavFileWriter();
}
