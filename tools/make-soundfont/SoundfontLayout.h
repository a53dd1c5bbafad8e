#pragma once
// What the program's soundfont holds: the 49 instruments of the orchestra as programs 0..48 of
// bank 0, each voiced by the General MIDI program that suits its name and key range, and the
// seven drum kits as programs 0..6 of bank 128.

#include <array>
#include <cstdint>

/// One melodic preset: its name and key range in the orchestra, and the General MIDI program
/// (bank 0 of the source font) whose sound it takes.
struct InstrumentVoice {
    const char* name;
    int lowestKey;
    int highestKey;
    int gmProgram;
};

/// One drum kit: its name in the soundfont and its program in bank 128 of the source font.
struct DrumKitVoice {
    const char* name;
    int sourceProgram;
};

/// The General MIDI level 1 program names, 0..127 (source fonts name their presets their own
/// way, so the choice is made by number and this list says what each number means).
const std::array<const char*, 128>& GmProgramNames();
/// The instruments in program order.
const std::array<InstrumentVoice, 49>& InstrumentVoices();
/// The drum kits in program order.
const std::array<DrumKitVoice, 7>& DrumKitVoices();

/// The bank of drum kits.
constexpr std::uint16_t kDrumBank = 128;
