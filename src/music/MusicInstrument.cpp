#include "music/MusicInstrument.h"

#include "model/Random.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

struct Family {
    int32_t classBits;
    bool decaying;
};
constexpr Family kKeyboards{13, true};
constexpr Family kVibes{21, true};
constexpr Family kHarps{37, true};
constexpr Family kGuitars{69, true};
constexpr Family kStrings{131, false};
constexpr Family kChoirs{259, false};
constexpr Family kPads{515, false};
constexpr Family kDecayingPads{517, true};

struct Entry {
    const char* name;
    int32_t lowest;
    int32_t highest;
    double volume;
    Family family;
    // The General MIDI program whose sound the program's soundfont gives the instrument: the one
    // its name describes; where names share a sound (the vibraphones, the choirs) the program
    // with the fitting character and range, covering every key of the instrument.
    int gmProgram;
};

// In id order: the row index is the instrument id and the soundfont program.
constexpr Entry kInstruments[CMusicInstrument::kCount] = {
    {"Grand Piano", 36, 81, 1.0, kKeyboards, 0},     // Acoustic Grand Piano
    {"Bright Piano", 48, 96, 0.9, kKeyboards, 1},    // Bright Acoustic Piano
    {"Rock Piano", 36, 81, 0.8, kKeyboards, 2},      // Electric Grand Piano
    {"Electric Piano", 48, 96, 0.6, kKeyboards, 5},  // Electric Piano 2
    {"Jazzy Organ", 57, 72, 0.8, kKeyboards, 17},    // Percussive Organ
    {"Simple Vibraphone", 48, 84, 0.9, kVibes, 11},  // Vibraphone
    {"Rich Vibraphone", 48, 96, 0.8, kVibes, 11},    // Vibraphone
    {"Tremolo Vibraphone", 55, 96, 0.8, kVibes, 11}, // Vibraphone
    {"Bright Vibraphone", 64, 96, 0.9, kVibes, 98},  // FX 3 (crystal)
    {"Glockenvibes", 64, 84, 0.9, kVibes, 9},        // Glockenspiel
    {"Celesta", 60, 96, 0.9, kVibes, 8},             // Celesta
    {"Mellow Blend", 58, 74, 0.8, kVibes, 12},       // Marimba
    {"Wave Bell", 48, 72, 0.6, kVibes, 14},          // Tubular Bells
    {"Orchestral Harp", 59, 71, 0.9, kHarps, 46},    // Orchestral Harp
    {"Bright Harp", 48, 83, 0.8, kHarps, 15},        // Dulcimer
    {"Rhodes Harp", 62, 96, 0.7, kHarps, 4},         // Electric Piano 1
    {"Eastern Harp", 59, 96, 0.8, kHarps, 107},      // Koto
    {"Nylon Guitar", 36, 84, 0.9, kGuitars, 24},     // Acoustic Guitar (nylon)
    {"Jazz Guitar", 43, 96, 0.7, kGuitars, 26},      // Electric Guitar (jazz)
    {"6-String", 43, 84, 1.0, kGuitars, 25},         // Acoustic Guitar (steel)
    {"Electric Guitar", 43, 96, 0.8, kGuitars, 27},  // Electric Guitar (clean)
    {"Acoustic Bass", 36, 67, 0.7, kGuitars, 32},    // Acoustic Bass
    {"Fingered Bass", 36, 64, 0.7, kGuitars, 33},    // Electric Bass (finger)
    {"Strings Ensemble", 36, 96, 0.8, kStrings, 48}, // String Ensemble 1
    {"Chorus Strings", 43, 84, 0.8, kStrings, 51},   // SynthStrings 2
    {"Slow Strings", 55, 96, 0.8, kStrings, 49},     // String Ensemble 2
    {"Tremolo Strings", 55, 96, 0.6, kStrings, 44},  // Tremolo Strings
    {"Air Strings", 55, 79, 0.8, kStrings, 48},      // String Ensemble 1
    {"Synth Strings", 48, 84, 0.7, kStrings, 50},    // SynthStrings 1
    {"Cello", 40, 65, 0.6, kStrings, 42},            // Cello
    {"Bowed Glass", 48, 88, 0.7, kStrings, 92},      // Pad 5 (bowed)
    {"Choir", 48, 96, 0.7, kChoirs, 52},             // Choir Aahs
    {"Slow Choir", 48, 84, 0.7, kChoirs, 53},        // Voice Oohs
    {"Rich Choir", 48, 84, 0.8, kChoirs, 52},        // Choir Aahs
    {"Space Choir", 48, 84, 0.8, kChoirs, 91},       // Pad 4 (choir)
    {"Synth Choir", 60, 84, 0.8, kChoirs, 54},       // Synth Voice
    {"Space Voice", 55, 96, 0.8, kChoirs, 91},       // Pad 4 (choir)
    {"Synth Voice", 60, 96, 0.9, kChoirs, 54},       // Synth Voice
    {"Solo Voice", 43, 84, 0.8, kChoirs, 85},        // Lead 6 (voice)
    {"Warm Pad", 48, 88, 0.8, kPads, 89},            // Pad 2 (warm)
    {"Bell Pad", 48, 91, 1.0, kDecayingPads, 88},    // Pad 1 (new age)
    {"Space Pad", 43, 84, 0.9, kPads, 103},          // FX 8 (sci-fi)
    {"Soft Pad", 43, 84, 1.0, kPads, 97},            // FX 2 (soundtrack)
    {"Echo Pad", 43, 84, 0.7, kPads, 102},           // FX 7 (echoes)
    {"Heaven Pad", 60, 91, 0.8, kPads, 100},         // FX 5 (brightness)
    {"Halo Pad", 48, 96, 0.7, kDecayingPads, 94},    // Pad 7 (halo)
    {"Deep Pad", 48, 91, 1.0, kPads, 95},            // Pad 8 (sweep)
    {"Atmosphere", 48, 96, 0.6, kDecayingPads, 99},  // FX 4 (atmosphere)
    {"Goblin", 48, 88, 0.9, kPads, 101},             // FX 6 (goblins)
};

constexpr const char* kCategoryNames[CMusicInstrument::kCategoryCount] = {"All Instruments",
                                                                          "Soft Instruments",
                                                                          "Percussion Instruments",
                                                                          "Keyboards",
                                                                          "Vibes",
                                                                          "Harps",
                                                                          "Guitars",
                                                                          "Strings",
                                                                          "Choirs",
                                                                          "Pads"};
constexpr const char* kDrumKitNames[kDrumKitCount] = {
    "Standard drum kit", "Room drum kit",  "Power drum kit",     "Electronic drum kit",
    "Jazz drum kit",     "Brush drum kit", "Orchestral drum kit"};
constexpr const char* kPanModeNames[kPanModeCount] = {"Fixed position", "Moving position",
                                                      "Random position"};

} // namespace

int InstrumentGmProgram(int32_t id) {
    return id >= 0 && id < CMusicInstrument::kCount ? kInstruments[id].gmProgram : -1;
}

bool CMusicInstrument::InCategory(int category) const {
    return category >= 0 && category < kCategoryCount && (m_classBits >> category) & 1;
}

bool FillInstrumentTable(InstrumentTable& table) {
    try {
        table.clear();
        table.reserve(CMusicInstrument::kCount);
        for (int id = 0; id < CMusicInstrument::kCount; ++id) {
            const Entry& e = kInstruments[id];
            CMusicInstrument instrument;
            instrument.m_name = e.name;
            instrument.m_id = id;
            instrument.m_lowestKey = e.lowest;
            instrument.m_highestKey = e.highest;
            instrument.m_volume = e.volume;
            instrument.m_decaying = e.family.decaying;
            instrument.m_classBits = e.family.classBits;
            table.push_back(std::move(instrument));
        }
    } catch (const std::bad_alloc&) {
        table.clear();
        return false;
    }
    return true;
}

const InstrumentTable& SharedInstrumentTable() {
    static const InstrumentTable table = [] {
        InstrumentTable t;
        FillInstrumentTable(t);
        return t;
    }();
    return table;
}

const CMusicInstrument* FindInstrument(const InstrumentTable& table, int32_t id) {
    if (id >= 0 && static_cast<size_t>(id) < table.size() && table[id].m_id == id)
        return &table[id];
    for (const CMusicInstrument& instrument : table) {
        if (instrument.m_id == id)
            return &instrument;
    }
    return nullptr;
}

int32_t RandomInstrument(const InstrumentTable& table, bool decaying) {
    const int n = static_cast<int>(table.size());
    // Without an entry of the wanted kind the draws would never end.
    if (std::none_of(table.begin(), table.end(),
                     [&](const CMusicInstrument& i) { return i.m_decaying == decaying; }))
        return -1;
    for (;;) {
        const int i = std::min(static_cast<int>(RandomUnit() * n), n - 1);
        if (table[i].m_decaying == decaying)
            return table[i].m_id;
    }
}

void RandomOrchestra(const InstrumentTable& table, int decaying, int sustained,
                     std::vector<int32_t>& list) {
    list.clear();
    for (bool kind : {true, false}) {
        const int wanted = kind ? decaying : sustained;
        const auto available =
            std::count_if(table.begin(), table.end(),
                          [&](const CMusicInstrument& i) { return i.m_decaying == kind; });
        // A family cannot give more distinct instruments than it has.
        const int count = static_cast<int>(std::min<long>(wanted, available));
        for (int added = 0; added < count;) {
            const int32_t id = RandomInstrument(table, kind);
            if (std::find(list.begin(), list.end(), id) != list.end())
                continue;
            list.push_back(id);
            ++added;
        }
    }
}

int RandomOrchestraCount() {
    return static_cast<int>(std::floor(std::round(6.0 * RandomUnit() + 4.0) / 2.0));
}

std::vector<int32_t> InstrumentsInCategory(const InstrumentTable& table, int category) {
    std::vector<int32_t> ids;
    for (const CMusicInstrument& instrument : table) {
        if (instrument.InCategory(category))
            ids.push_back(instrument.m_id);
    }
    return ids;
}

const char* InstrumentCategoryName(int category) {
    return category >= 0 && category < CMusicInstrument::kCategoryCount ? kCategoryNames[category]
                                                                        : "";
}

const char* DrumKitName(int kit) {
    return kit >= 0 && kit < kDrumKitCount ? kDrumKitNames[kit] : "";
}

const char* PanModeName(int mode) {
    return mode >= 0 && mode < kPanModeCount ? kPanModeNames[mode] : "";
}
