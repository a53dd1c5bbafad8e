/*
 * Reads and writes the session and preset formats over one byte vector. Take hands out
 * bounds-checked slices of a loading archive, Put appends to a storing one, and each typed reader
 * or writer copies raw bytes through them. ReadString and WriteString handle the variable-length
 * prefix. The bidirectional methods let one serialization routine both save and load by testing
 * IsStoring.
 */
#include "model/Archive.h"

#include "model/TextCodec.h"

#include <bit>
#include <cstring>

// Values are memcpy'd in native byte order, which matches the files' little-endian layout only on
// such hosts.
static_assert(std::endian::native == std::endian::little, "the archive assumes a little-endian host");

CArchive::CArchive() : m_mode(Mode::Store), m_fileVersion(7012) {}

// A loading archive's version stays 0 until SetFileVersion is called.
CArchive::CArchive(std::vector<uint8_t> bytes) : m_mode(Mode::Load), m_bytes(std::move(bytes)) {}

void CArchive::NeedLoading() const {
    if (m_mode != Mode::Load)
        throw CArchiveException("read from an archive opened for writing");
}

void CArchive::NeedStoring() const {
    if (m_mode != Mode::Store)
        throw CArchiveException("write to an archive opened for reading");
}

const uint8_t* CArchive::Take(size_t n) {
    NeedLoading();
    // Comparing with Remaining() rather than adding to m_pos avoids overflow. The returned pointer
    // stays valid because a loading archive never grows.
    if (n > Remaining())
        throw CArchiveException("unexpected end of file");
    const uint8_t* p = m_bytes.data() + m_pos;
    m_pos += n;
    return p;
}

void CArchive::Put(const void* data, size_t n) {
    NeedStoring();
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

void CArchive::RequireElements(uint64_t count, size_t minBytesEach) const {
    if (minBytesEach == 0)
        minBytesEach = 1;
    // Dividing instead of multiplying avoids overflow: with 10 bytes left and 4 per element, a
    // count of 2 passes and 3 throws. A zero size counts as 1 to avoid dividing by zero.
    if (count > Remaining() / minBytesEach)
        throw CArchiveException("list count exceeds the data left in the file");
}

uint32_t CArchive::ReadListCount(size_t minBytesEach) {
    int32_t n = ReadInt32();
    // Checked before the cast, so -1 cannot turn into 4294967295.
    if (n < 0)
        throw CArchiveException("negative list count");
    RequireElements(static_cast<uint64_t>(n), minBytesEach);
    return static_cast<uint32_t>(n);
}

int16_t CArchive::ReadInt16() {
    int16_t v;
    std::memcpy(&v, Take(2), 2);
    return v;
}

int32_t CArchive::ReadInt32() {
    int32_t v;
    std::memcpy(&v, Take(4), 4);
    return v;
}

uint32_t CArchive::ReadUInt32() {
    uint32_t v;
    std::memcpy(&v, Take(4), 4);
    return v;
}

uint8_t CArchive::ReadByte() { return *Take(1); }

double CArchive::ReadDouble() {
    double v;
    std::memcpy(&v, Take(8), 8);
    return v;
}

uint32_t CArchive::ReadCount() {
    uint16_t n16 = static_cast<uint16_t>(ReadInt16());
    // 0xFFFF escapes to a 32-bit count; e.g. 65535 is stored as FF FF then FF FF 00 00.
    if (n16 != 0xFFFF)
        return n16;
    return ReadUInt32();
}

// Bounds-checked through Take, so skipping past the end throws.
void CArchive::Skip(size_t bytes) { Take(bytes); }

std::string CArchive::ReadString() {
    uint64_t length = 0;
    bool wide = false;
    uint8_t b = ReadByte();
    // A byte below 0xFF is the length of a narrow string. Otherwise a 16-bit value follows: 0xFFFE
    // marks UTF-16 and repeats the prefix, and each all-ones value escapes to the next wider
    // length (16, 32, then 64 bits).
    if (b < 0xFF) {
        length = b;
    } else {
        uint16_t w = static_cast<uint16_t>(ReadInt16());
        if (w == 0xFFFE) {
            wide = true;
            uint8_t b2 = ReadByte();
            if (b2 < 0xFF) {
                length = b2;
            } else {
                uint16_t w2 = static_cast<uint16_t>(ReadInt16());
                if (w2 < 0xFFFF) {
                    length = w2;
                } else {
                    uint32_t d = ReadUInt32();
                    if (d < 0xFFFFFFFFu) {
                        length = d;
                    } else {
                        std::memcpy(&length, Take(8), 8);
                    }
                }
            }
        } else if (w < 0xFFFF) {
            length = w;
        } else {
            uint32_t d = ReadUInt32();
            if (d < 0xFFFFFFFFu)
                length = d;
            else
                std::memcpy(&length, Take(8), 8);
        }
    }
    // Checked before the u16string is allocated, so a huge length from a corrupt file throws
    // instead of allocating; it also keeps length * 2 from overflowing.
    RequireElements(length, wide ? 2 : 1);
    if (wide) {
        std::u16string text(static_cast<size_t>(length), u'\0');
        std::memcpy(text.data(), Take(length * 2), length * 2);
        return Utf16ToUtf8(text);
    }
    const uint8_t* p = Take(length);
    return Ansi1252ToUtf8(std::string(reinterpret_cast<const char*>(p), length));
}

void CArchive::WriteInt16(int16_t v) { Put(&v, 2); }
void CArchive::WriteInt32(int32_t v) { Put(&v, 4); }
void CArchive::WriteUInt32(uint32_t v) { Put(&v, 4); }
void CArchive::WriteByte(uint8_t v) { Put(&v, 1); }
void CArchive::WriteDouble(double v) { Put(&v, 8); }

void CArchive::WriteCount(uint32_t n) {
    // Values up to 0xFFFE fit in 16 bits; 0xFFFF itself must take the escape so ReadCount does not
    // mistake it for the marker.
    if (n < 0xFFFF) {
        WriteInt16(static_cast<int16_t>(n));
    } else {
        WriteInt16(static_cast<int16_t>(0xFFFF));
        WriteUInt32(n);
    }
}

void CArchive::WriteString(const std::string& v) {
    std::u16string text = Utf8ToUtf16(v);
    size_t length = text.size();
    // Always the UTF-16 form, even for ASCII, with the length in UTF-16 units: "abc" is FF, FE FF,
    // 03, then six bytes.
    WriteByte(0xFF);
    WriteInt16(static_cast<int16_t>(0xFFFE));
    if (length < 0xFF) {
        WriteByte(static_cast<uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteByte(0xFF);
        WriteInt16(static_cast<int16_t>(static_cast<uint16_t>(length)));
    } else {
        WriteByte(0xFF);
        WriteInt16(static_cast<int16_t>(0xFFFF));
        WriteUInt32(static_cast<uint32_t>(length));
    }
    Put(text.data(), length * 2);
}

// Each bidirectional method dispatches on the direction, so one routine built from these calls
// stores and loads the same layout.
void CArchive::Int16(int16_t& v) {
    if (IsStoring())
        WriteInt16(v);
    else
        v = ReadInt16();
}

void CArchive::Int32(int32_t& v) {
    if (IsStoring())
        WriteInt32(v);
    else
        v = ReadInt32();
}

void CArchive::UInt32(uint32_t& v) {
    if (IsStoring())
        WriteUInt32(v);
    else
        v = ReadUInt32();
}

void CArchive::Byte(uint8_t& v) {
    if (IsStoring())
        WriteByte(v);
    else
        v = ReadByte();
}

void CArchive::Flag(bool& v) {
    if (IsStoring())
        WriteByte(v ? 1 : 0);
    else
        v = ReadByte() != 0;
}

void CArchive::Double(double& v) {
    if (IsStoring())
        WriteDouble(v);
    else
        v = ReadDouble();
}

void CArchive::String(std::string& v) {
    if (IsStoring())
        WriteString(v);
    else
        v = ReadString();
}
