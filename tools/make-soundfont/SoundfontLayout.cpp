/*
 * Three fixed lookup tables, each built once in a function-local static and returned by const
 * reference, so every caller reads the same array: the General MIDI program names, a set of named
 * instrument voices with the General MIDI program each plays, and named drum kits. The last number
 * of each InstrumentVoices entry is an index into GmProgramNames, as the trailing comments there
 * show, so a change to either table must keep the two in step.
 */
#include "SoundfontLayout.h"

// Index is the program number counted from 0, so "Acoustic Grand Piano", program 1 in the usual
// one-based General MIDI count, sits at index 0. The static is initialized once, on the first
// call, and the pointers name string literals with static storage, so both the array and the
// strings stay valid for the whole run.
const std::array<const char*, 128>& GmProgramNames() {
    // The size is fixed at 128. An extra name fails to compile, but a missing one compiles and
    // leaves a null pointer at the end that callers would then read, so entries must only be
    // renamed in place, never added or removed.
    static const std::array<const char*, 128> names = {"Acoustic Grand Piano",
                                                       "Bright Acoustic Piano",
                                                       "Electric Grand Piano",
                                                       "Honky-tonk Piano",
                                                       "Electric Piano 1",
                                                       "Electric Piano 2",
                                                       "Harpsichord",
                                                       "Clavi",
                                                       "Celesta",
                                                       "Glockenspiel",
                                                       "Music Box",
                                                       "Vibraphone",
                                                       "Marimba",
                                                       "Xylophone",
                                                       "Tubular Bells",
                                                       "Dulcimer",
                                                       "Drawbar Organ",
                                                       "Percussive Organ",
                                                       "Rock Organ",
                                                       "Church Organ",
                                                       "Reed Organ",
                                                       "Accordion",
                                                       "Harmonica",
                                                       "Tango Accordion",
                                                       "Acoustic Guitar (nylon)",
                                                       "Acoustic Guitar (steel)",
                                                       "Electric Guitar (jazz)",
                                                       "Electric Guitar (clean)",
                                                       "Electric Guitar (muted)",
                                                       "Overdriven Guitar",
                                                       "Distortion Guitar",
                                                       "Guitar harmonics",
                                                       "Acoustic Bass",
                                                       "Electric Bass (finger)",
                                                       "Electric Bass (pick)",
                                                       "Fretless Bass",
                                                       "Slap Bass 1",
                                                       "Slap Bass 2",
                                                       "Synth Bass 1",
                                                       "Synth Bass 2",
                                                       "Violin",
                                                       "Viola",
                                                       "Cello",
                                                       "Contrabass",
                                                       "Tremolo Strings",
                                                       "Pizzicato Strings",
                                                       "Orchestral Harp",
                                                       "Timpani",
                                                       "String Ensemble 1",
                                                       "String Ensemble 2",
                                                       "SynthStrings 1",
                                                       "SynthStrings 2",
                                                       "Choir Aahs",
                                                       "Voice Oohs",
                                                       "Synth Voice",
                                                       "Orchestra Hit",
                                                       "Trumpet",
                                                       "Trombone",
                                                       "Tuba",
                                                       "Muted Trumpet",
                                                       "French Horn",
                                                       "Brass Section",
                                                       "SynthBrass 1",
                                                       "SynthBrass 2",
                                                       "Soprano Sax",
                                                       "Alto Sax",
                                                       "Tenor Sax",
                                                       "Baritone Sax",
                                                       "Oboe",
                                                       "English Horn",
                                                       "Bassoon",
                                                       "Clarinet",
                                                       "Piccolo",
                                                       "Flute",
                                                       "Recorder",
                                                       "Pan Flute",
                                                       "Blown Bottle",
                                                       "Shakuhachi",
                                                       "Whistle",
                                                       "Ocarina",
                                                       "Lead 1 (square)",
                                                       "Lead 2 (sawtooth)",
                                                       "Lead 3 (calliope)",
                                                       "Lead 4 (chiff)",
                                                       "Lead 5 (charang)",
                                                       "Lead 6 (voice)",
                                                       "Lead 7 (fifths)",
                                                       "Lead 8 (bass + lead)",
                                                       "Pad 1 (new age)",
                                                       "Pad 2 (warm)",
                                                       "Pad 3 (polysynth)",
                                                       "Pad 4 (choir)",
                                                       "Pad 5 (bowed)",
                                                       "Pad 6 (metallic)",
                                                       "Pad 7 (halo)",
                                                       "Pad 8 (sweep)",
                                                       "FX 1 (rain)",
                                                       "FX 2 (soundtrack)",
                                                       "FX 3 (crystal)",
                                                       "FX 4 (atmosphere)",
                                                       "FX 5 (brightness)",
                                                       "FX 6 (goblins)",
                                                       "FX 7 (echoes)",
                                                       "FX 8 (sci-fi)",
                                                       "Sitar",
                                                       "Banjo",
                                                       "Shamisen",
                                                       "Koto",
                                                       "Kalimba",
                                                       "Bag pipe",
                                                       "Fiddle",
                                                       "Shanai",
                                                       "Tinkle Bell",
                                                       "Agogo",
                                                       "Steel Drums",
                                                       "Woodblock",
                                                       "Taiko Drum",
                                                       "Melodic Tom",
                                                       "Synth Drum",
                                                       "Reverse Cymbal",
                                                       "Guitar Fret Noise",
                                                       "Breath Noise",
                                                       "Seashore",
                                                       "Bird Tweet",
                                                       "Telephone Ring",
                                                       "Helicopter",
                                                       "Applause",
                                                       "Gunshot"};
    // Returning a reference avoids copying 128 pointers on each call; callers that keep the
    // reference keep it valid, since the static never goes away.
    return names;
}

// The General MIDI program is the one whose sound the instrument's name describes; where names
// share a sound (the vibraphones, the choirs) the program with the fitting character and range
// is taken: every program covers the instrument's keys.
const std::array<InstrumentVoice, 49>& InstrumentVoices() {
    // The double braces are needed because std::array wraps a plain array of structs: the outer
    // pair initializes the std::array and the inner pair its member array, so each {"...", …} then
    // fills one voice. Programs may repeat, as Vibraphone (11) is used three times. Check the
    // worked mapping when editing: "Bright Vibraphone" has 98, and counting FX 1 at 96,
    // GmProgramNames[98] is "FX 3 (crystal)", which matches its comment.
    static const std::array<InstrumentVoice, 49> voices = {{
        {"Grand Piano", 36, 81, 0},         // Acoustic Grand Piano
        {"Bright Piano", 48, 96, 1},        // Bright Acoustic Piano
        {"Rock Piano", 36, 81, 2},          // Electric Grand Piano
        {"Electric Piano", 48, 96, 5},      // Electric Piano 2
        {"Jazzy Organ", 57, 72, 17},        // Percussive Organ
        {"Simple Vibraphone", 48, 84, 11},  // Vibraphone
        {"Rich Vibraphone", 48, 96, 11},    // Vibraphone
        {"Tremolo Vibraphone", 55, 96, 11}, // Vibraphone
        {"Bright Vibraphone", 64, 96, 98},  // FX 3 (crystal)
        {"Glockenvibes", 64, 84, 9},        // Glockenspiel
        {"Celesta", 60, 96, 8},             // Celesta
        {"Mellow Blend", 58, 74, 12},       // Marimba
        {"Wave Bell", 48, 72, 14},          // Tubular Bells
        {"Orchestral Harp", 59, 71, 46},    // Orchestral Harp
        {"Bright Harp", 48, 83, 15},        // Dulcimer
        {"Rhodes Harp", 62, 96, 4},         // Electric Piano 1
        {"Eastern Harp", 59, 96, 107},      // Koto
        {"Nylon Guitar", 36, 84, 24},       // Acoustic Guitar (nylon)
        {"Jazz Guitar", 43, 96, 26},        // Electric Guitar (jazz)
        {"6-String", 43, 84, 25},           // Acoustic Guitar (steel)
        {"Electric Guitar", 43, 96, 27},    // Electric Guitar (clean)
        {"Acoustic Bass", 36, 67, 32},      // Acoustic Bass
        {"Fingered Bass", 36, 64, 33},      // Electric Bass (finger)
        {"Strings Ensemble", 36, 96, 48},   // String Ensemble 1
        {"Chorus Strings", 43, 84, 51},     // SynthStrings 2
        {"Slow Strings", 55, 96, 49},       // String Ensemble 2
        {"Tremolo Strings", 55, 96, 44},    // Tremolo Strings
        {"Air Strings", 55, 79, 48},        // String Ensemble 1
        {"Synth Strings", 48, 84, 50},      // SynthStrings 1
        {"Cello", 40, 65, 42},              // Cello
        {"Bowed Glass", 48, 88, 92},        // Pad 5 (bowed)
        {"Choir", 48, 96, 52},              // Choir Aahs
        {"Slow Choir", 48, 84, 53},         // Voice Oohs
        {"Rich Choir", 48, 84, 52},         // Choir Aahs
        {"Space Choir", 48, 84, 91},        // Pad 4 (choir)
        {"Synth Choir", 60, 84, 54},        // Synth Voice
        {"Space Voice", 55, 96, 91},        // Pad 4 (choir)
        {"Synth Voice", 60, 96, 54},        // Synth Voice
        {"Solo Voice", 43, 84, 85},         // Lead 6 (voice)
        {"Warm Pad", 48, 88, 89},           // Pad 2 (warm)
        {"Bell Pad", 48, 91, 88},           // Pad 1 (new age)
        {"Space Pad", 43, 84, 103},         // FX 8 (sci-fi)
        {"Soft Pad", 43, 84, 97},           // FX 2 (soundtrack)
        {"Echo Pad", 43, 84, 102},          // FX 7 (echoes)
        {"Heaven Pad", 60, 91, 100},        // FX 5 (brightness)
        {"Halo Pad", 48, 96, 94},           // Pad 7 (halo)
        {"Deep Pad", 48, 91, 95},           // Pad 8 (sweep)
        {"Atmosphere", 48, 96, 99},         // FX 4 (atmosphere)
        {"Goblin", 48, 88, 101},            // FX 6 (goblins)
    }};
    // Too many initializers fail to compile, while too few would leave trailing voices
    // value-initialized, with a null name and zero numbers, so the size must change together with
    // the list.
    return voices;
}

// Each kit pairs a name with a number that rises by eight from one kit to the next, 0 to 48 in the
// order listed; nothing here derives a kit's number from its position.
const std::array<DrumKitVoice, 7>& DrumKitVoices() {
    // The double braces serve the same purpose as in InstrumentVoices: outer for the std::array,
    // inner for its member array of structs.
    static const std::array<DrumKitVoice, 7> kits = {{{"Standard", 0},
                                                      {"Room", 8},
                                                      {"Power", 16},
                                                      {"Electronic", 24},
                                                      {"Jazz", 32},
                                                      {"Brush", 40},
                                                      {"Orchestra", 48}}};
    // Like the other tables, this is built once on the first call and shared by reference with
    // every caller.
    return kits;
}
