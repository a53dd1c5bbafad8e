// The generated program soundfont (<build>/data/Soundfonts/Varnu Studio.sf2, made by the
// soundfont_data target from fluid-soundfont-gm): its layout read back through FluidSynth and the
// tool's own reader, every instrument and drum kit rendered through MidiSynth, and the presets
// made from stereo sample pairs compared with their source presets in FluidR3_GM.sf2.

#include "Sf2File.h"
#include "SynthTestSupport.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

using namespace synth_test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSourcePath = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

struct Instrument {
    const char* name;
    int lowest, highest;
};

// The orchestra's instrument table: program = index.
const Instrument kInstruments[49] = {
    {"Grand Piano", 36, 81},
    {"Bright Piano", 48, 96},
    {"Rock Piano", 36, 81},
    {"Electric Piano", 48, 96},
    {"Jazzy Organ", 57, 72},
    {"Simple Vibraphone", 48, 84},
    {"Rich Vibraphone", 48, 96},
    {"Tremolo Vibraphone", 55, 96},
    {"Bright Vibraphone", 64, 96},
    {"Glockenvibes", 64, 84},
    {"Celesta", 60, 96},
    {"Mellow Blend", 58, 74},
    {"Wave Bell", 48, 72},
    {"Orchestral Harp", 59, 71},
    {"Bright Harp", 48, 83},
    {"Rhodes Harp", 62, 96},
    {"Eastern Harp", 59, 96},
    {"Nylon Guitar", 36, 84},
    {"Jazz Guitar", 43, 96},
    {"6-String", 43, 84},
    {"Electric Guitar", 43, 96},
    {"Acoustic Bass", 36, 67},
    {"Fingered Bass", 36, 64},
    {"Strings Ensemble", 36, 96},
    {"Chorus Strings", 43, 84},
    {"Slow Strings", 55, 96},
    {"Tremolo Strings", 55, 96},
    {"Air Strings", 55, 79},
    {"Synth Strings", 48, 84},
    {"Cello", 40, 65},
    {"Bowed Glass", 48, 88},
    {"Choir", 48, 96},
    {"Slow Choir", 48, 84},
    {"Rich Choir", 48, 84},
    {"Space Choir", 48, 84},
    {"Synth Choir", 60, 84},
    {"Space Voice", 55, 96},
    {"Synth Voice", 60, 96},
    {"Solo Voice", 43, 84},
    {"Warm Pad", 48, 88},
    {"Bell Pad", 48, 91},
    {"Space Pad", 43, 84},
    {"Soft Pad", 43, 84},
    {"Echo Pad", 43, 84},
    {"Heaven Pad", 60, 91},
    {"Halo Pad", 48, 96},
    {"Deep Pad", 48, 91},
    {"Atmosphere", 48, 96},
    {"Goblin", 48, 88},
};

class SoundfontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(SoundfontPath())) << "build the soundfont_data target";
    }
};

TEST_F(SoundfontTest, HoldsTheOrchestraInBankZeroAndSevenDrumKits) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    const int id = fluid_synth_sfload(synth, SoundfontPath().c_str(), 0);
    ASSERT_NE(id, FLUID_FAILED);
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth, id);
    std::map<std::pair<int, int>, std::string> presets;
    fluid_sfont_iteration_start(font);
    while (fluid_preset_t* p = fluid_sfont_iteration_next(font))
        presets[{fluid_preset_get_banknum(p), fluid_preset_get_num(p)}] = fluid_preset_get_name(p);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);

    std::map<std::pair<int, int>, std::string> expected;
    for (int i = 0; i < 49; ++i)
        expected[{0, i}] = kInstruments[i].name;
    const char* kits[] = {"Standard", "Room", "Power", "Electronic", "Jazz", "Brush", "Orchestra"};
    for (int i = 0; i < 7; ++i)
        expected[{128, i}] = kits[i];
    EXPECT_EQ(presets, expected);
    EXPECT_LT(fs::file_size(SoundfontPath()), fs::file_size(kSourcePath));
}

// Sample headers the format requires of a copied subset: each sample inside the data and followed
// by its 46 zero points, loops inside the sample, stereo halves linked to each other.
TEST_F(SoundfontTest, SampleHeadersAreConsistent) {
    Sf2File font;
    std::string error;
    ASSERT_TRUE(font.Read(SoundfontPath(), error)) << error;
    ASSERT_GE(font.m_samples.size(), 2u);
    EXPECT_EQ(font.m_samples.back().name, "EOS");
    EXPECT_EQ(font.m_presets.back().name, "EOP");
    EXPECT_EQ(font.m_instruments.back().name, "EOI");
    std::vector<std::int16_t> pad(kSamplePadPoints);
    std::uint32_t previousEnd = 0;
    for (std::size_t i = 0; i + 1 < font.m_samples.size(); ++i) {
        const auto& s = font.m_samples[i];
        SCOPED_TRACE(s.name);
        EXPECT_GE(s.start, previousEnd);
        EXPECT_LT(s.start, s.end);
        EXPECT_LE(s.start, s.startLoop);
        EXPECT_LE(s.startLoop, s.endLoop);
        EXPECT_LE(s.endLoop, s.end);
        ASSERT_TRUE(font.ReadPoints(s.end, kSamplePadPoints, pad.data()));
        EXPECT_EQ(std::count(pad.begin(), pad.end(), 0), static_cast<long>(kSamplePadPoints));
        previousEnd = s.end + kSamplePadPoints;
        const int type = s.sampleType & 0x0F;
        if (type == 2 || type == 4) {
            ASSERT_LT(s.sampleLink + 1u, font.m_samples.size());
            const auto& partner = font.m_samples[s.sampleLink];
            EXPECT_EQ(partner.sampleLink, i);
            EXPECT_EQ(partner.sampleType & 0x0F, type == 2 ? 4 : 2);
        }
    }
}

// Every instrument sounds at the ends of its key range and at middle C.
TEST_F(SoundfontTest, EveryInstrumentSoundsOverItsRange) {
    MidiSynth synth;
    ASSERT_TRUE(synth.Open(SoundfontPath(), kRate));
    for (int program = 0; program < 49; ++program) {
        const Instrument& in = kInstruments[program];
        for (int key : {in.lowest, 60, in.highest}) {
            SCOPED_TRACE(std::string(in.name) + " key " + std::to_string(key));
            // What is left of the previous note must not pass for this one.
            const double before = Peak(Render(synth, kRate / 10));
            synth.Event(0, MidiSynth::kEventProgram, program);
            synth.Event(0, MidiSynth::kEventNote, Note(key, 100));
            const auto sound = Render(synth, kRate); // pads rise slowly
            synth.Event(0, MidiSynth::kEventNote, key);
            Render(synth, 3 * kRate); // the release and the reverb die away
            EXPECT_GT(Peak(sound), std::max(0.003, 4 * before));
        }
    }
}

// The seven kits sound on the drum channel, and each kit is its own: the same hits differ.
TEST_F(SoundfontTest, EveryDrumKitSoundsOnTheDrumChannel) {
    MidiSynth synth;
    ASSERT_TRUE(synth.Open(SoundfontPath(), kRate));
    synth.Event(127, MidiSynth::kEventDrums, 1);
    std::set<std::vector<float>> renders;
    for (int kit = 0; kit < 7; ++kit) {
        SCOPED_TRACE("kit " + std::to_string(kit));
        synth.Event(127, MidiSynth::kEventProgram, kit);
        for (int key : {35, 36, 37, 38, 40, 41, 43, 45, 47})
            synth.Event(127, MidiSynth::kEventNote, Note(key, 100));
        const auto sound = Render(synth, kRate / 2);
        Render(synth, 4 * kRate);
        EXPECT_GT(Peak(sound), 0.01);
        renders.insert(sound);
    }
    EXPECT_EQ(renders.size(), 7u);
}

// A soundfont loaded into a FluidSynth instance of its own.
class LoadedFont {
public:
    explicit LoadedFont(const std::string& path)
        : m_settings(new_fluid_settings()), m_synth(new_fluid_synth(m_settings)),
          m_id(fluid_synth_sfload(m_synth, path.c_str(), 0)) {}
    ~LoadedFont() {
        delete_fluid_synth(m_synth);
        delete_fluid_settings(m_settings);
    }
    LoadedFont(const LoadedFont&) = delete;
    LoadedFont& operator=(const LoadedFont&) = delete;
    bool Loaded() const { return m_id != FLUID_FAILED; }

    /// Voices one note of the preset starts.
    int VoicesPerNote(int bank, int program, int key) {
        fluid_synth_set_channel_type(m_synth, 0, bank ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        fluid_synth_program_select(m_synth, 0, m_id, bank, program);
        fluid_synth_noteon(m_synth, 0, key, 64);
        const int voices = fluid_synth_get_active_voice_count(m_synth);
        fluid_synth_all_sounds_off(m_synth, 0);
        float block[64];
        fluid_synth_write_float(m_synth, 64, block, 0, 1, block, 0, 1); // frees the voices
        return voices;
    }

private:
    fluid_settings_t* m_settings;
    fluid_synth_t* m_synth;
    int m_id;
};

// Energy of one note (1 s held, 2 s of release) of a preset at the centre pan, both channels.
double NoteEnergy(const std::string& font, int bank, int program, int key) {
    MidiSynth synth;
    if (!synth.Open(font, kRate))
        return 0.0;
    const int channel = bank ? 127 : 0;
    if (bank)
        synth.Event(channel, MidiSynth::kEventDrums, 1);
    synth.Event(channel, MidiSynth::kEventProgram, program);
    synth.Event(channel, MidiSynth::kEventNote, Note(key, 64));
    auto sound = Render(synth, kRate);
    synth.Event(channel, MidiSynth::kEventNote, key);
    const auto release = Render(synth, 2 * kRate);
    sound.insert(sound.end(), release.begin(), release.end());
    return Energy(sound, 0) + Energy(sound, 1);
}

// Presets whose source preset plays left/right sample pairs: the generator folds each pair into
// one zone, so a note starts one voice per pair, and matches the pair's level at the centre pan.
// Layers that are more than a stereo half (here an octave up) keep their own voice.
struct PairCase {
    const char* what;
    int bank, program, sourceProgram, key;
    int sourceVoices, voices;
};
const PairCase kPairCases[] = {
    {"Grand Piano: halves mixed into one sample", 0, 0, 0, 60, 2, 1},
    {"Orchestral Harp: halves with zone modulators", 0, 13, 46, 65, 2, 1},
    {"Strings Ensemble: halves of other loops, one half kept", 0, 23, 48, 60, 2, 1},
    {"Warm Pad: two layered pairs", 0, 39, 89, 60, 4, 2},
    {"Space Voice: a pair beside a mono layer", 0, 36, 91, 60, 3, 2},
    {"Space Choir: the octave layer stays", 0, 34, 91, 48, 3, 3},
    {"Standard kit: snare", 128, 0, 0, 38, 2, 1},
};

TEST_F(SoundfontTest, StereoPairsPlayAsOneVoiceAsLoudAsBefore) {
    LoadedFont font(SoundfontPath()), source(kSourcePath);
    ASSERT_TRUE(font.Loaded());
    ASSERT_TRUE(source.Loaded()) << "the fluid-soundfont-gm package provides " << kSourcePath;
    for (const PairCase& c : kPairCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(source.VoicesPerNote(c.bank, c.sourceProgram, c.key), c.sourceVoices);
        EXPECT_EQ(font.VoicesPerNote(c.bank, c.program, c.key), c.voices);
        const double before = NoteEnergy(kSourcePath, c.bank, c.sourceProgram, c.key);
        const double after = NoteEnergy(SoundfontPath(), c.bank, c.program, c.key);
        ASSERT_GT(before, 0.0);
        EXPECT_NEAR(10.0 * std::log10(after / before), 0.0, 1.0) << "dB against the source";
    }
}

// Every sample keeps the length, loop and pitch of the source sample it is made from (mixed
// halves share them, and a mixed sample is named after what its halves share), so no loop moves
// and none reaches past its sample.
TEST_F(SoundfontTest, SamplesKeepTheLoopsOfTheirSourceSamples) {
    Sf2File font, source;
    std::string error;
    ASSERT_TRUE(font.Read(SoundfontPath(), error)) << error;
    ASSERT_TRUE(source.Read(kSourcePath, error)) << error;
    const auto shape = [](const Sf2SampleHeader& s) {
        return std::make_tuple(s.end - s.start, s.startLoop - s.start, s.endLoop - s.start,
                               s.sampleRate, s.originalPitch, s.pitchCorrection);
    };
    for (std::size_t i = 0; i + 1 < font.m_samples.size(); ++i) {
        const auto& s = font.m_samples[i];
        const bool found = std::any_of(
            source.m_samples.begin(), source.m_samples.end() - 1, [&](const Sf2SampleHeader& t) {
                return t.name.compare(0, s.name.size(), s.name) == 0 && shape(t) == shape(s);
            });
        EXPECT_TRUE(found) << s.name;
    }
}

TEST(MakeSoundfontTool, MissingSourceNamesThePackage) {
    const std::string out = testing::TempDir() + "make-soundfont-missing";
    const std::string log = out + ".log";
    const std::string cmd = std::string("\"") + VARNU_MAKE_SOUNDFONT +
                            "\" /nonexistent/FluidR3_GM.sf2 \"" + out + "\" 2>\"" + log + "\"";
    const int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("fluid-soundfont-gm"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(out + "/Varnu Studio.sf2"));
}

} // namespace
