#pragma once
// Conversions between the UTF-16 text of the files and the UTF-8 strings held in memory.
// Unpaired surrogates are kept as three-byte sequences (the "WTF-8" form), so text read from a
// file is written back unchanged.

#include <string>

std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);
/// Single-byte text of old files, read as Windows-1252 (ASCII is kept as it stands).
std::string Ansi1252ToUtf8(const std::string& text);
