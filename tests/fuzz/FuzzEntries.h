#pragma once
// The checks that the fuzz targets and the fuzz smoke test run on one input. Each returns an
// empty string when the input was handled soundly, else what went wrong; crashes, leaks and
// undefined behaviour are left to the sanitizers. One thread at a time (they install the
// model's media-length query for the duration of a call).

#include <cstddef>
#include <cstdint>
#include <string>

/// Reads the bytes as a session file. A refused file must leave the document the reset new
/// session. A read file, stored, must read again and store to the very same bytes. The file is
/// then read once more with a media-length query installed, so that measuring and fitting media
/// runs on the values read (no byte check there: fitting may move segment ends).
std::string CheckSessionInput(const uint8_t* data, size_t size);

/// Applies the bytes as a segment preset file with CSegmentPresets::Load to a segment whose
/// kind the file's category names (or one chosen from the input when it names none). A refused
/// preset must leave the segment exactly as it was; an applied one must keep the segment's start
/// and end, and the segment's record, read back, must from then on store to the same bytes.
std::string CheckPresetInput(const uint8_t* data, size_t size);
