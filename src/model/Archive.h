#pragma once
// Binary archive of the session and preset files: little-endian primitives, strings in the
// length-prefixed UTF-16 form, and the "count" encoding of the music lists. One object either
// stores into a growing byte buffer or loads from a complete in-memory copy of a file; every
// read is checked against the bytes left, so corrupt input ends in CArchiveException, never in
// an over-read or an oversized allocation. Used on one thread at a time.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

/// The only exception of the model: a read past the end, a malformed record, or a read from an
/// archive opened for writing (and the reverse). It aborts loading a file.
class CArchiveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CArchive {
public:
    enum class Mode { Store, Load };

    /// An archive that stores; Bytes() holds what was written.
    CArchive();
    /// An archive that loads from the given bytes.
    explicit CArchive(std::vector<uint8_t> bytes);

    bool IsStoring() const { return m_mode == Mode::Store; }
    bool IsLoading() const { return m_mode == Mode::Load; }

    /// Version of the file being read (records with version-dependent fields consult it).
    /// A storing archive always carries the current version.
    int FileVersion() const { return m_fileVersion; }
    void SetFileVersion(int version) { m_fileVersion = version; }

    /// Session length and sample rate handed to segments that measure their media as they load.
    void SetMediaContext(int sessionSeconds, int sampleRate) {
        m_sessionSeconds = sessionSeconds;
        m_sampleRate = sampleRate;
    }
    int SessionSeconds() const { return m_sessionSeconds; }
    int SampleRate() const { return m_sampleRate; }

    // Bidirectional fields: store the value or load into it, by the archive's direction.
    void Int16(int16_t& v);
    void Int32(int32_t& v);
    void UInt32(uint32_t& v);
    void Byte(uint8_t& v);
    /// A flag byte: written as 0 or 1; any nonzero byte reads as true.
    void Flag(bool& v);
    void Double(double& v);
    void String(std::string& v);

    // Directional primitives.
    int16_t ReadInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    uint8_t ReadByte();
    double ReadDouble();
    std::string ReadString();
    /// The count of the music records' plain lists: 16 bits, or 0xFFFF and 32 bits.
    uint32_t ReadCount();
    void Skip(size_t bytes);

    void WriteInt16(int16_t v);
    void WriteInt32(int32_t v);
    void WriteUInt32(uint32_t v);
    void WriteByte(uint8_t v);
    void WriteDouble(double v);
    void WriteString(const std::string& v);
    void WriteCount(uint32_t n);

    /// Throws unless `count` elements of at least `minBytesEach` bytes can still be read;
    /// guards every list allocation against counts a file cannot back.
    void RequireElements(uint64_t count, size_t minBytesEach) const;
    /// Reads an int32 list count, refusing a negative one or one the bytes left cannot back.
    uint32_t ReadListCount(size_t minBytesEach);

    size_t Remaining() const { return m_bytes.size() - m_pos; }
    size_t Position() const { return m_pos; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t> TakeBytes() { return std::move(m_bytes); }

private:
    void NeedLoading() const;
    void NeedStoring() const;
    const uint8_t* Take(size_t n);
    void Put(const void* data, size_t n);

    Mode m_mode;
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    int m_fileVersion = 0;
    int m_sessionSeconds = 1200;
    int m_sampleRate = 44100;
};
