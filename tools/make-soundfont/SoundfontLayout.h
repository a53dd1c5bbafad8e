#pragma once
// What the program's soundfont holds: the 49 instruments of the orchestra as programs 0..48 of
// bank 0, each voiced by the General MIDI program the orchestra's instrument table names for it
// (music/MusicInstrument.h), and the seven drum kits as programs 0..6 of bank 128.

#include <array>
#include <cstdint>

/// One drum kit: its name in the soundfont and its program in bank 128 of the source font.
struct DrumKitVoice {
    const char* name;
    int sourceProgram;
};

/// The General MIDI level 1 program names, 0..127 (source fonts name their presets their own
/// way, so the choice is made by number and this list says what each number means).
const std::array<const char*, 128>& GmProgramNames();
/// The drum kits in program order.
const std::array<DrumKitVoice, 7>& DrumKitVoices();

/// The bank of drum kits.
constexpr std::uint16_t kDrumBank = 128;
