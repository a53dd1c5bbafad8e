#pragma once
// Writes rendered frames to a WAV/RF64, MP3, OGG or FLAC file, all in-process. The file is written
// to a temporary name in the target folder and moved over the target only when Close succeeds, so a
// failed or abandoned export never touches an existing file of the same name. Failures are told
// to the user through the message box (caption "File Encoder") and returned as false.
// One thread at a time (the export loop's).

#include "audio/io/EncodedTempFile.h"

#include <cstdint>
#include <string>

/// True when a stereo file of `totalFrames` frames of `sampleType` (4, 6 or 8 bytes a frame for
/// 16-bit, 24-bit, 32-bit/float) would exceed 4,000,000,000 bytes and needs the RF64 layout.
bool IsLargeFile(std::uint64_t totalFrames, int sampleType);

class FileEncoder {
public:
    FileEncoder();
    /// An encoder still open is abandoned: its temporary file is removed.
    ~FileEncoder();
    FileEncoder(const FileEncoder&) = delete;
    FileEncoder& operator=(const FileEncoder&) = delete;

    /// Opens the encoder for `path`. `format`: 1 MP3, 2 OGG, 3 FLAC, anything else WAV.
    /// `bitrateIndex` 0..6 (MP3/OGG), `sampleType` 0..3 (WAV), `channels` 1 or 2, `largeFile`
    /// selects RF64. Frames handed to Write are always float; `floatFlag` is accepted for the
    /// callers' sake. MP3 and OGG above 48000 Hz are refused before anything is created. A file
    /// still open from an earlier Start is abandoned first.
    bool Start(const std::string& path, int channels, int format, int bitrateIndex, int sampleType,
               unsigned sampleRate, bool largeFile, bool floatFlag);
    /// Encodes `count` interleaved float frames (full scale ±1). Zero frames succeed at once.
    /// On failure the encoder is abandoned (temporary file removed) before returning false.
    bool Write(const float* frames, unsigned count);
    /// Finishes the file and moves it to the target path. True also when nothing was open.
    bool Close();
    /// Abandons the file being written (cancel): the temporary file is removed, the target path
    /// is left as it was. Shows nothing.
    void Abort();

    bool IsOpen() const { return m_file.IsOpen(); }

private:
    void Fail(const std::string& headline, int code);

    EncodedTempFile m_file;
};
