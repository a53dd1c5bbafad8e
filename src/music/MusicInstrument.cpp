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
};

// In id order: the row index is the instrument id and the soundfont program.
constexpr Entry kInstruments[CMusicInstrument::kCount] = {
    {"Grand Piano", 36, 81, 1.0, kKeyboards},
    {"Bright Piano", 48, 96, 0.9, kKeyboards},
    {"Rock Piano", 36, 81, 0.8, kKeyboards},
    {"Electric Piano", 48, 96, 0.6, kKeyboards},
    {"Jazzy Organ", 57, 72, 0.8, kKeyboards},
    {"Simple Vibraphone", 48, 84, 0.9, kVibes},
    {"Rich Vibraphone", 48, 96, 0.8, kVibes},
    {"Tremolo Vibraphone", 55, 96, 0.8, kVibes},
    {"Bright Vibraphone", 64, 96, 0.9, kVibes},
    {"Glockenvibes", 64, 84, 0.9, kVibes},
    {"Celesta", 60, 96, 0.9, kVibes},
    {"Mellow Blend", 58, 74, 0.8, kVibes},
    {"Wave Bell", 48, 72, 0.6, kVibes},
    {"Orchestral Harp", 59, 71, 0.9, kHarps},
    {"Bright Harp", 48, 83, 0.8, kHarps},
    {"Rhodes Harp", 62, 96, 0.7, kHarps},
    {"Eastern Harp", 59, 96, 0.8, kHarps},
    {"Nylon Guitar", 36, 84, 0.9, kGuitars},
    {"Jazz Guitar", 43, 96, 0.7, kGuitars},
    {"6-String", 43, 84, 1.0, kGuitars},
    {"Electric Guitar", 43, 96, 0.8, kGuitars},
    {"Acoustic Bass", 36, 67, 0.7, kGuitars},
    {"Fingered Bass", 36, 64, 0.7, kGuitars},
    {"Strings Ensemble", 36, 96, 0.8, kStrings},
    {"Chorus Strings", 43, 84, 0.8, kStrings},
    {"Slow Strings", 55, 96, 0.8, kStrings},
    {"Tremolo Strings", 55, 96, 0.6, kStrings},
    {"Air Strings", 55, 79, 0.8, kStrings},
    {"Synth Strings", 48, 84, 0.7, kStrings},
    {"Cello", 40, 65, 0.6, kStrings},
    {"Bowed Glass", 48, 88, 0.7, kStrings},
    {"Choir", 48, 96, 0.7, kChoirs},
    {"Slow Choir", 48, 84, 0.7, kChoirs},
    {"Rich Choir", 48, 84, 0.8, kChoirs},
    {"Space Choir", 48, 84, 0.8, kChoirs},
    {"Synth Choir", 60, 84, 0.8, kChoirs},
    {"Space Voice", 55, 96, 0.8, kChoirs},
    {"Synth Voice", 60, 96, 0.9, kChoirs},
    {"Solo Voice", 43, 84, 0.8, kChoirs},
    {"Warm Pad", 48, 88, 0.8, kPads},
    {"Bell Pad", 48, 91, 1.0, kDecayingPads},
    {"Space Pad", 43, 84, 0.9, kPads},
    {"Soft Pad", 43, 84, 1.0, kPads},
    {"Echo Pad", 43, 84, 0.7, kPads},
    {"Heaven Pad", 60, 91, 0.8, kPads},
    {"Halo Pad", 48, 96, 0.7, kDecayingPads},
    {"Deep Pad", 48, 91, 1.0, kPads},
    {"Atmosphere", 48, 96, 0.6, kDecayingPads},
    {"Goblin", 48, 88, 0.9, kPads},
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
