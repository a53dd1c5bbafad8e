#pragma once
// A SoundFont 2 file held as its record lists: the INFO texts, the nine "hydra" lists of the
// pdta chunk (each with its terminal record) and the 16-bit sample points. A file read from disk
// keeps its sample points there and hands out ranges on request, so a large source font is never
// loaded whole. Single-threaded tool code.

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

/// SoundFont generator numbers the subset builder has to look at.
enum Sf2Generator : std::uint16_t {
    kGenInstrument = 41,
    kGenSampleId = 53,
};

/// Sample type bit of samples held in ROM, which a file cannot carry.
constexpr std::uint16_t kSampleTypeRom = 0x8000;
/// Zero points that follow every sample in the smpl chunk.
constexpr std::uint32_t kSamplePadPoints = 46;

struct Sf2PresetHeader {
    std::string name; // up to 20 characters
    std::uint16_t program = 0;
    std::uint16_t bank = 0;
    std::uint16_t bagIndex = 0;
    std::uint32_t library = 0;
    std::uint32_t genre = 0;
    std::uint32_t morphology = 0;
};

struct Sf2Bag {
    std::uint16_t genIndex = 0;
    std::uint16_t modIndex = 0;
};

struct Sf2Modulator {
    std::uint16_t source = 0;
    std::uint16_t destination = 0;
    std::int16_t amount = 0;
    std::uint16_t amountSource = 0;
    std::uint16_t transform = 0;
};

struct Sf2GeneratorRecord {
    std::uint16_t oper = 0;
    std::uint16_t amount = 0; // a range, a signed or an unsigned word by generator
};

struct Sf2InstrumentHeader {
    std::string name;
    std::uint16_t bagIndex = 0;
};

struct Sf2SampleHeader {
    std::string name;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t startLoop = 0;
    std::uint32_t endLoop = 0;
    std::uint32_t sampleRate = 0;
    std::uint8_t originalPitch = 60;
    std::int8_t pitchCorrection = 0;
    std::uint16_t sampleLink = 0;
    std::uint16_t sampleType = 1;
};

class Sf2File {
public:
    /// INFO sub-chunks in file order: four-character id and text.
    std::vector<std::pair<std::string, std::string>> m_info;
    std::vector<Sf2PresetHeader> m_presets; // phdr, ending with "EOP"
    std::vector<Sf2Bag> m_presetBags;       // pbag
    std::vector<Sf2Modulator> m_presetMods; // pmod
    std::vector<Sf2GeneratorRecord> m_presetGens;
    std::vector<Sf2InstrumentHeader> m_instruments; // inst, ending with "EOI"
    std::vector<Sf2Bag> m_instrumentBags;
    std::vector<Sf2Modulator> m_instrumentMods;
    std::vector<Sf2GeneratorRecord> m_instrumentGens;
    std::vector<Sf2SampleHeader> m_samples; // shdr, ending with "EOS"
    /// Sample points of a font built in memory (a font read from disk leaves this empty).
    std::vector<std::int16_t> m_points;

    /// Reads the INFO and pdta chunks of `path` and checks that every index stays inside its
    /// list and every sample inside the smpl chunk. False with `error` set otherwise.
    bool Read(const std::string& path, std::string& error);
    /// Points in the smpl chunk of a file that was read.
    std::uint32_t PointCount() const { return m_pointCount; }
    /// Copies `count` points from `start` of the file that was read. False on a read error.
    bool ReadPoints(std::uint32_t start, std::uint32_t count, std::int16_t* out);

    /// Writes a RIFF sfbk file of the INFO texts, m_points and the record lists (which must end
    /// with their terminal records). False with `error` set when it cannot be written.
    bool Write(const std::string& path, std::string& error) const;

    /// The text of INFO sub-chunk `id`, empty when absent.
    std::string Info(const std::string& id) const;

private:
    bool Validate(std::string& error) const;

    std::ifstream m_in;
    std::uint64_t m_pointsOffset = 0;
    std::uint32_t m_pointCount = 0;
};
