#pragma once
// The melodic instruments of the orchestra, the drum sounds and kits, the orchestra filter
// categories and the pan modes, with the random choices the composer makes among them.

#include <cstdint>
#include <string>
#include <vector>

/// One entry of the instrument table: a program of the soundfont's bank 0 with the key range it
/// plays, its loudness and its family. Plain value; filled in code, never stored.
class CMusicInstrument {
public:
    /// Orchestra filter categories (bit n of the class bits).
    enum Category : int {
        kAll = 0,
        kSoft = 1,
        kPercussion = 2,
        kKeyboards = 3,
        kVibes = 4,
        kHarps = 5,
        kGuitars = 6,
        kStrings = 7,
        kChoirs = 8,
        kPads = 9,
    };
    static constexpr int kCount = 49;
    static constexpr int kCategoryCount = 10;

    /// True when the instrument belongs to orchestra filter `category` (0..9).
    bool InCategory(int category) const;

    std::string m_name;
    /// Index in the table, 0..48; also the MIDI program in bank 0.
    int32_t m_id = 0;
    int32_t m_lowestKey = 0;
    int32_t m_highestKey = 127;
    /// Loudness factor 0..1 used in note velocities and the preview.
    double m_volume = 1.0;
    /// True for notes that die away (struck, plucked), false for sustained ones.
    bool m_decaying = false;
    int32_t m_classBits = 0;
    int32_t m_spare = 0;
};

using InstrumentTable = std::vector<CMusicInstrument>;

/// Empties `table` and appends the 49 instruments in id order. Returns false only when memory
/// runs out. Any thread (allocates).
bool FillInstrumentTable(InstrumentTable& table);
/// A table filled once for the whole program and never changed; safe to read from any thread.
const InstrumentTable& SharedInstrumentTable();
/// The General MIDI program (bank 0 of a General MIDI soundfont) whose sound instrument `id`
/// takes in the program's soundfont; -1 for an id the table does not hold.
int InstrumentGmProgram(int32_t id);
/// The instrument with `id`, or nullptr for an id the table does not hold.
const CMusicInstrument* FindInstrument(const InstrumentTable& table, int32_t id);
/// Draws table entries until one with the given decaying flag comes up; returns its id (-1 when
/// the table holds none). Draws from RandomUnit.
int32_t RandomInstrument(const InstrumentTable& table, bool decaying);
/// Empties `list`, then appends `decaying` distinct decaying and `sustained` distinct sustained
/// instruments drawn at random (a draw already in the list is drawn again).
void RandomOrchestra(const InstrumentTable& table, int decaying, int sustained,
                     std::vector<int32_t>& list);
/// The usual count of each family in a random orchestra: floor(round(6u + 4) / 2), 2..5.
int RandomOrchestraCount();
/// Ids of the instruments listed under orchestra filter `category`, in table order.
std::vector<int32_t> InstrumentsInCategory(const InstrumentTable& table, int category);

/// Display name of an orchestra filter category 0..9 ("" outside).
const char* InstrumentCategoryName(int category);
/// Display name of a drum kit 0..6 ("" outside); the index is the drum channel's program.
const char* DrumKitName(int kit);
inline constexpr int kDrumKitCount = 7;
/// Display name of a pan mode 0..2 ("" outside).
const char* PanModeName(int mode);
inline constexpr int kPanModeCount = 3;
enum PanMode : int { kPanFixed = 0, kPanMoving = 1, kPanRandom = 2 };

/// General MIDI percussion keys of the drum performers, one drawn per performer.
inline constexpr int32_t kBassDrumKeys[2] = {35, 36};
inline constexpr int32_t kSnareKeys[3] = {37, 38, 40};
inline constexpr int32_t kTomKeys[4] = {41, 43, 45, 47};
