/*
 * Reads and writes SoundFont 2 files as little-endian RIFF. Read walks the top-level LIST chunks,
 * noting only where the smpl points begin and how many there are, while it loads the INFO texts
 * and the nine pdta lists, parses them into fixed-layout records and has Validate check the
 * indices between lists. ReadPoints later seeks into the same open stream, bounded by the offset
 * and count that Read recorded, so it returns false until a Read has found sample data. Write
 * serialises the record lists again but takes its points from m_points, not from the source file.
 * It sizes the whole RIFF up front and streams the points in slices between string-built chunks.
 */
#include "Sf2File.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Record sizes of the hydra lists.
constexpr std::size_t kPhdrSize = 38;
constexpr std::size_t kBagSize = 4;
constexpr std::size_t kModSize = 10;
constexpr std::size_t kGenSize = 4;
constexpr std::size_t kInstSize = 22;
// 46 bytes = 20-byte name + start, end, loop start, loop end, rate (5 × 4) + pitch and correction
// (2 × 1) + link and type (2 × 2).
constexpr std::size_t kShdrSize = 46;
constexpr std::size_t kNameSize = 20;

// Little-endian: the bytes 0x34, 0x12 give 0x1234.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The 20-byte name field need not hold a terminator; strnlen stops at the first NUL or after 20
// characters.
std::string Name(const std::uint8_t* p) {
    const auto* c = reinterpret_cast<const char*>(p);
    return std::string(c, strnlen(c, kNameSize));
}

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Longer names are cut to 20 bytes and shorter ones NUL-padded, so a name of exactly 20 characters
// is stored with no terminator, which Name reads back correctly.
void PutName(std::string& out, const std::string& name) {
    std::string field = name.substr(0, kNameSize);
    field.resize(kNameSize, '\0');
    out += field;
}
// A chunk: id, size, body, pad byte when the size is odd.
std::string Chunk(const char* id, const std::string& body) {
    std::string out(id, 4);
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() & 1)
        out.push_back('\0');
    return out;
}

// Splits `data` into records of `size` bytes; false when it is not a whole number of them.
template <typename T, typename Parse>
bool ParseList(const std::string& data, std::size_t size, std::vector<T>& list, Parse parse) {
    // An empty list is rejected as well, so an absent pdta sub-chunk, left as an empty string,
    // fails here; the checks below rely on this when they call back().
    if (data.size() % size != 0 || data.size() < size)
        return false;
    list.clear();
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
    for (std::size_t i = 0; i < data.size(); i += size)
        list.push_back(parse(p + i));
    return true;
}

Sf2Bag ParseBag(const std::uint8_t* p) {
    return {U16(p), U16(p + 2)};
}
Sf2Modulator ParseMod(const std::uint8_t* p) {
    return {U16(p), U16(p + 2), static_cast<std::int16_t>(U16(p + 4)), U16(p + 6), U16(p + 8)};
}
Sf2GeneratorRecord ParseGen(const std::uint8_t* p) {
    return {U16(p), U16(p + 2)};
}

// Bag index lists must rise and end inside the bag list; the bags' own indices likewise.
template <typename Header>
bool CheckHeaderBags(const std::vector<Header>& headers, std::size_t bagCount) {
    for (std::size_t i = 0; i + 1 < headers.size(); ++i)
        if (headers[i].bagIndex > headers[i + 1].bagIndex)
            return false;
    // The last header, the terminal record, must point at an existing bag so that the zones of the
    // header before it end inside the bag list.
    return headers.back().bagIndex < bagCount;
}
bool CheckBags(const std::vector<Sf2Bag>& bags, std::size_t genCount, std::size_t modCount) {
    for (std::size_t i = 0; i + 1 < bags.size(); ++i)
        if (bags[i].genIndex > bags[i + 1].genIndex || bags[i].modIndex > bags[i + 1].modIndex)
            return false;
    return bags.back().genIndex < genCount && bags.back().modIndex < modCount;
}

std::string ModList(const std::vector<Sf2Modulator>& mods) {
    std::string out;
    for (const auto& m : mods) {
        Put16(out, m.source);
        Put16(out, m.destination);
        Put16(out, static_cast<std::uint16_t>(m.amount));
        Put16(out, m.amountSource);
        Put16(out, m.transform);
    }
    return out;
}
std::string GenList(const std::vector<Sf2GeneratorRecord>& gens) {
    std::string out;
    for (const auto& g : gens) {
        Put16(out, g.oper);
        Put16(out, g.amount);
    }
    return out;
}
std::string BagList(const std::vector<Sf2Bag>& bags) {
    std::string out;
    for (const auto& b : bags) {
        Put16(out, b.genIndex);
        Put16(out, b.modIndex);
    }
    return out;
}

} // namespace

bool Sf2File::Read(const std::string& path, std::string& error) {
    m_in.close();
    m_in.open(path, std::ios::binary);
    if (!m_in) {
        error = "cannot open " + path;
        return false;
    }
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(path, ec);
    std::uint8_t head[12];
    if (ec || !m_in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "sfbk", 4) != 0) {
        error = path + " is not a SoundFont 2 file";
        return false;
    }
    // Clamping to the file size keeps a declared RIFF length that is too large from sending reads
    // past the end of a truncated file.
    const std::uint64_t riffEnd = std::min<std::uint64_t>(8 + U32(head + 4), fileSize);

    // The pdta lists are small; read them whole. Sub-chunks of a list are visited in place.
    std::string pdta[9];
    static const char* const kPdtaIds[9] = {"phdr", "pbag", "pmod", "pgen", "inst",
                                            "ibag", "imod", "igen", "shdr"};
    bool haveSmpl = false, havePdta = false;
    m_info.clear();
    std::uint64_t pos = 12;
    while (pos + 12 <= riffEnd) {
        std::uint8_t list[12];
        m_in.seekg(static_cast<std::streamoff>(pos));
        if (!m_in.read(reinterpret_cast<char*>(list), 12))
            break;
        // A top-level chunk that is not a LIST is skipped whole; its end is clamped like the RIFF
        // end.
        const std::uint64_t listEnd = std::min<std::uint64_t>(pos + 8 + U32(list + 4), riffEnd);
        if (std::memcmp(list, "LIST", 4) == 0) {
            std::uint64_t sub = pos + 12;
            while (sub + 8 <= listEnd) {
                std::uint8_t h[8];
                m_in.seekg(static_cast<std::streamoff>(sub));
                if (!m_in.read(reinterpret_cast<char*>(h), 8))
                    break;
                const std::string id(reinterpret_cast<const char*>(h), 4);
                const std::uint32_t size = U32(h + 4);
                // A sub-chunk overrunning its list is an error rather than being cut short,
                // because its records would be partial.
                if (sub + 8 + size > listEnd) {
                    error = path + ": chunk " + id + " runs past its list";
                    return false;
                }
                const bool isInfo = std::memcmp(list + 8, "INFO", 4) == 0;
                const bool isPdta = std::memcmp(list + 8, "pdta", 4) == 0;
                // The smpl body is not read; size / 2 drops a trailing odd byte.
                if (std::memcmp(list + 8, "sdta", 4) == 0 && id == "smpl") {
                    m_pointsOffset = sub + 8;
                    m_pointCount = size / 2;
                    haveSmpl = true;
                } else if ((isInfo && size <= 65536) || isPdta) {
                    std::string body(size, '\0');
                    if (!m_in.read(body.data(), size)) {
                        error = path + ": cannot read chunk " + id;
                        return false;
                    }
                    if (isInfo) {
                        if (id != "ifil" && id != "iver")
                            body.resize(strnlen(body.c_str(), body.size()));
                        m_info.emplace_back(id, body);
                    } else {
                        // A pdta chunk with an unknown id is read and then dropped; for a repeated
                        // id the later body wins.
                        for (int i = 0; i < 9; ++i)
                            if (id == kPdtaIds[i])
                                pdta[i] = std::move(body);
                        havePdta = true;
                    }
                }
                // Odd-sized chunks are followed by a pad byte that the size does not count.
                sub += 8 + size + (size & 1);
            }
        }
        // The list length is 8 + its size, so its parity gives the pad byte after the list.
        pos = listEnd + ((listEnd - pos) & 1);
    }
    if (!haveSmpl || !havePdta) {
        error = path + " has no sample data or no preset data";
        return false;
    }

    // The chain stops at the first broken list, but the lists parsed before it have already
    // replaced their old contents.
    const bool parsed =
        ParseList(pdta[0], kPhdrSize, m_presets,
                  [](const std::uint8_t* p) {
                      return Sf2PresetHeader{Name(p),     U16(p + 20), U16(p + 22), U16(p + 24),
                                             U32(p + 26), U32(p + 30), U32(p + 34)};
                  }) &&
        ParseList(pdta[1], kBagSize, m_presetBags, ParseBag) &&
        ParseList(pdta[2], kModSize, m_presetMods, ParseMod) &&
        ParseList(pdta[3], kGenSize, m_presetGens, ParseGen) &&
        ParseList(pdta[4], kInstSize, m_instruments,
                  [](const std::uint8_t* p) {
                      return Sf2InstrumentHeader{Name(p), U16(p + 20)};
                  }) &&
        ParseList(pdta[5], kBagSize, m_instrumentBags, ParseBag) &&
        ParseList(pdta[6], kModSize, m_instrumentMods, ParseMod) &&
        ParseList(pdta[7], kGenSize, m_instrumentGens, ParseGen) &&
        ParseList(pdta[8], kShdrSize, m_samples, [](const std::uint8_t* p) {
            return Sf2SampleHeader{
                Name(p),     U32(p + 20), U32(p + 24), U32(p + 28),
                U32(p + 32), U32(p + 36), p[40],       static_cast<std::int8_t>(p[41]),
                U16(p + 42), U16(p + 44)};
        });
    if (!parsed) {
        error = path + ": a preset data list is missing or has a broken size";
        return false;
    }
    // Points of a font read from disk are served by ReadPoints, so a Write straight after Read
    // stores an empty smpl chunk unless the caller fills m_points.
    m_points.clear();
    return Validate(error);
}

bool Sf2File::Validate(std::string& error) const {
    const bool ok = CheckHeaderBags(m_presets, m_presetBags.size()) &&
                    CheckBags(m_presetBags, m_presetGens.size(), m_presetMods.size()) &&
                    CheckHeaderBags(m_instruments, m_instrumentBags.size()) &&
                    CheckBags(m_instrumentBags, m_instrumentGens.size(), m_instrumentMods.size());
    if (!ok) {
        error = "the preset data lists point outside each other";
        return false;
    }
    // The terminal records are not referenced: instrument and sample indices stay below them.
    for (const auto& g : m_presetGens)
        if (g.oper == kGenInstrument && g.amount + 1u >= m_instruments.size()) {
            error = "a preset zone names a missing instrument";
            return false;
        }
    for (const auto& g : m_instrumentGens)
        if (g.oper == kGenSampleId && g.amount + 1u >= m_samples.size()) {
            error = "an instrument zone names a missing sample";
            return false;
        }
    for (std::size_t i = 0; i + 1 < m_samples.size(); ++i) {
        const auto& s = m_samples[i];
        // ROM samples are skipped because their points are not in the file; an end equal to the
        // point count is allowed, as it is the point after the last one used.
        if ((s.sampleType & kSampleTypeRom) == 0 && (s.start > s.end || s.end > m_pointCount)) {
            error = "sample \"" + s.name + "\" lies outside the sample data";
            return false;
        }
    }
    return true;
}

bool Sf2File::ReadPoints(std::uint32_t start, std::uint32_t count, std::int16_t* out) {
    // The sum is taken in 64 bits so that a large start plus count cannot wrap and pass the check.
    if (static_cast<std::uint64_t>(start) + count > m_pointCount)
        return false;
    // Clears eof or fail flags left by an earlier read so that the seek and read below can work.
    m_in.clear();
    m_in.seekg(static_cast<std::streamoff>(m_pointsOffset + 2ull * start));
    std::vector<std::uint8_t> bytes(2ull * count);
    if (!m_in.read(reinterpret_cast<char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size())))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(U16(&bytes[2ull * i]));
    return true;
}

std::string Sf2File::Info(const std::string& id) const {
    // With repeated ids, the first in file order is returned.
    for (const auto& [key, text] : m_info)
        if (key == id)
            return text;
    return {};
}

bool Sf2File::Write(const std::string& path, std::string& error) const {
    std::string info = "INFO";
    for (const auto& [id, text] : m_info) {
        if (id == "ifil" || id == "iver") {
            info += Chunk(id.c_str(), text); // version words, kept as bytes
            continue;
        }
        std::string body = text;
        // The text gets a terminator and then pads to an even size: "abc" becomes 4 bytes and
        // "abcd" becomes 6.
        body.push_back('\0');
        if (body.size() & 1)
            body.push_back('\0'); // text chunks have an even size
        info += Chunk(id.c_str(), body);
    }

    std::string phdr, inst, shdr;
    for (const auto& p : m_presets) {
        PutName(phdr, p.name);
        Put16(phdr, p.program);
        Put16(phdr, p.bank);
        Put16(phdr, p.bagIndex);
        Put32(phdr, p.library);
        Put32(phdr, p.genre);
        Put32(phdr, p.morphology);
    }
    for (const auto& i : m_instruments) {
        PutName(inst, i.name);
        Put16(inst, i.bagIndex);
    }
    for (const auto& s : m_samples) {
        PutName(shdr, s.name);
        Put32(shdr, s.start);
        Put32(shdr, s.end);
        Put32(shdr, s.startLoop);
        Put32(shdr, s.endLoop);
        Put32(shdr, s.sampleRate);
        shdr.push_back(static_cast<char>(s.originalPitch));
        shdr.push_back(static_cast<char>(s.pitchCorrection));
        Put16(shdr, s.sampleLink);
        Put16(shdr, s.sampleType);
    }
    const std::string pdta = "pdta" + Chunk("phdr", phdr) + Chunk("pbag", BagList(m_presetBags)) +
                             Chunk("pmod", ModList(m_presetMods)) +
                             Chunk("pgen", GenList(m_presetGens)) + Chunk("inst", inst) +
                             Chunk("ibag", BagList(m_instrumentBags)) +
                             Chunk("imod", ModList(m_instrumentMods)) +
                             Chunk("igen", GenList(m_instrumentGens)) + Chunk("shdr", shdr);

    const std::uint64_t smplBytes = 2ull * m_points.size();
    // Counts "sfbk" (4), the INFO list header and body (the body starts with "INFO"), the sdta
    // list header, "sdta" and the smpl header before the points, and the pdta list header and
    // body.
    const std::uint64_t riffSize =
        4 + (8 + info.size()) + (8 + 4 + 8 + smplBytes) + (8 + pdta.size());
    // RIFF sizes are 32-bit fields, so a larger total cannot be written.
    if (riffSize > 0xFFFFFFFFull) {
        error = "the soundfont would exceed 4 GB";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    std::string head = "RIFF";
    Put32(head, static_cast<std::uint32_t>(riffSize));
    head += "sfbk";
    head += "LIST";
    Put32(head, static_cast<std::uint32_t>(info.size()));
    head += info;
    head += "LIST";
    // "sdta" plus the smpl header and its points; the point bytes are always even, so no pad
    // follows.
    Put32(head, static_cast<std::uint32_t>(4 + 8 + smplBytes));
    head += "sdtasmpl";
    Put32(head, static_cast<std::uint32_t>(smplBytes));
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    // Points are little-endian 16-bit words; write them in slices to bound the copy.
    std::string slice;
    // Each slice holds 1 << 20 points, which is 2 MiB of bytes.
    for (std::size_t i = 0; i < m_points.size(); i += 1 << 20) {
        slice.clear();
        const std::size_t end = std::min(m_points.size(), i + (std::size_t{1} << 20));
        for (std::size_t k = i; k < end; ++k)
            Put16(slice, static_cast<std::uint16_t>(m_points[k]));
        out.write(slice.data(), static_cast<std::streamsize>(slice.size()));
    }
    out.write("LIST", 4);
    std::string size;
    Put32(size, static_cast<std::uint32_t>(pdta.size()));
    out.write(size.data(), 4);
    out.write(pdta.data(), static_cast<std::streamsize>(pdta.size()));
    // Closing flushes the stream first, so a write failure during the flush is caught by the check
    // below.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
