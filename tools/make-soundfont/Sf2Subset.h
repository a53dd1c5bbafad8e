#pragma once
// Builds a smaller SoundFont from chosen presets of a source font: each chosen preset is copied
// under a new bank, program and name, together with the instruments and samples it uses (and
// the partners of stereo samples), renumbered and packed. Single-threaded tool code.

#include "Sf2File.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

/// One preset of the new font and the source preset it is taken from.
struct Sf2PresetChoice {
    std::uint16_t sourceBank = 0;
    std::uint16_t sourceProgram = 0;
    std::uint16_t bank = 0;
    std::uint16_t program = 0;
    std::string name;
};

class Sf2Subset {
public:
    /// Fills `out` (its INFO list is left as it is) with the chosen presets of `source`, in the
    /// order given, and the terminal records. False with `error` set when a chosen preset is
    /// missing, a sample cannot be read or a list outgrows the format's 16-bit indices.
    static bool Build(Sf2File& source, const std::vector<Sf2PresetChoice>& choices, Sf2File& out,
                      std::string& error);

private:
    Sf2Subset(Sf2File& source, Sf2File& out) : m_source(source), m_out(out) {}
    bool CopyPreset(const Sf2PresetChoice& choice, std::string& error);
    bool MapInstrument(std::uint16_t index, std::uint16_t& mapped, std::string& error);
    bool MapSample(std::uint16_t index, std::uint16_t& mapped, std::string& error);
    /// The sample is one half of a stereo pair whose other half links back to it.
    bool HasPartner(std::uint16_t index) const;
    void Terminate();

    Sf2File& m_source;
    Sf2File& m_out;
    std::unordered_map<std::uint16_t, std::uint16_t> m_instrumentMap;
    std::unordered_map<std::uint16_t, std::uint16_t> m_sampleMap;
};
