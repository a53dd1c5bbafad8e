#pragma once
// Writes stereo float sound to an Ogg Vorbis file with libvorbisenc's quality-based VBR.

#include <string>
#include <vector>

/// One-shot Ogg Vorbis encoder for the data tools. Single-threaded tool code.
class VorbisFileWriter {
public:
    /// Encodes `left`/`right` (equal lengths, full scale ±1) at `rate` Hz with VBR `quality`
    /// (-0.1..1), the channels coded separately, and a TITLE comment. False when the file
    /// cannot be written or encoded.
    static bool Write(const std::string& path, unsigned rate, const std::vector<float>& left,
                      const std::vector<float>& right, float quality, const std::string& title);
};
