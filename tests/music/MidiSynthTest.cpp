// MidiSynth over the generated soundfont: position syncs at exact frames whatever the block size,
// the event mapping (velocity 0 releases, velocities above 127, pan, drum channel) and a render
// path that neither allocates nor sounds without an open synth.

#include "../support/AllocationCounter.h"
#include "MallocCounter.h"
#include "SynthTestSupport.h"

#include "Sf2File.h"
#include "Sf2Subset.h"
#include "music/Music.h"
#include "music/MusicPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace synth_test;

namespace {

constexpr int kStrings = 23; // a sustained instrument: it sounds until released

class MidiSynthTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_synth.Open(SoundfontPath(), kRate)); }
    MidiSynth m_synth;
};

// A composer-like driver: each sync records where it fired and sets the next one 240 frames on.
struct Stepper {
    MidiSynth* synth = nullptr;
    std::vector<std::uint64_t> fired;
    static void Step(void* user) {
        auto* self = static_cast<Stepper*>(user);
        self->fired.push_back(self->synth->Position());
        self->synth->SetPositionSync(self->synth->Position() + 240, &Step, self);
    }
};

TEST_F(MidiSynthTest, ChainedSyncsFireAtTheirFrameForAnyBlockSize) {
    for (std::uint32_t block : {2205u, 1u, 64u, 240u, 241u, 7000u}) {
        SCOPED_TRACE("block " + std::to_string(block));
        MidiSynth synth;
        ASSERT_TRUE(synth.Open(SoundfontPath(), kRate));
        Stepper stepper{&synth, {}};
        synth.SetPositionSync(0, &Stepper::Step, &stepper);
        Render(synth, 9000, block);
        EXPECT_EQ(synth.Position(), 9000u);
        // 0, 240, ..., 8880: the sync at 9000 waits for frame 9000 to be rendered.
        ASSERT_EQ(stepper.fired.size(), 38u);
        for (std::size_t i = 0; i < stepper.fired.size(); ++i)
            EXPECT_EQ(stepper.fired[i], 240 * i);
    }
}

TEST_F(MidiSynthTest, SyncsSetOutOfOrderFireEarliestFirstAndPassedOnesAtOnce) {
    std::vector<std::pair<int, std::uint64_t>> fired;
    struct Tag {
        decltype(fired)* log;
        MidiSynth* synth;
        int id;
    };
    Tag a{&fired, &m_synth, 1}, b{&fired, &m_synth, 2}, c{&fired, &m_synth, 3},
        d{&fired, &m_synth, 4};
    auto proc = [](void* user) {
        auto* t = static_cast<Tag*>(user);
        t->log->push_back({t->id, t->synth->Position()});
    };
    m_synth.SetPositionSync(480, proc, &a);
    m_synth.SetPositionSync(100, proc, &b);
    m_synth.SetPositionSync(480, proc, &c);
    Render(m_synth, 1000, 2205);
    m_synth.SetPositionSync(10, proc, &d); // already passed
    Render(m_synth, 5, 5);
    const decltype(fired) expected = {{2, 100}, {1, 480}, {3, 480}, {4, 1000}};
    EXPECT_EQ(fired, expected);
}

// A note sent from a sync at frame 0 is heard from the first rendered block on.
TEST_F(MidiSynthTest, NoteSentAtFrameZeroSoundsAtOnce) {
    struct Ctx {
        MidiSynth* synth;
    } ctx{&m_synth};
    m_synth.SetPositionSync(
        0,
        [](void* user) {
            auto* s = static_cast<Ctx*>(user)->synth;
            s->Event(0, MidiSynth::kEventProgram, 0);
            s->Event(0, MidiSynth::kEventNote, Note(60, 120));
        },
        &ctx);
    const auto sound = Render(m_synth, 2205);
    EXPECT_GT(Peak(sound, 0, 64), 1e-4);
}

TEST_F(MidiSynthTest, VelocityZeroReleasesTheNote) {
    MidiSynth held;
    ASSERT_TRUE(held.Open(SoundfontPath(), kRate));
    for (MidiSynth* s : {&m_synth, &held}) {
        s->Event(0, MidiSynth::kEventProgram, kStrings);
        s->Event(0, MidiSynth::kEventNote, Note(60, 100));
        Render(*s, kRate);
    }
    m_synth.Event(0, MidiSynth::kEventNote, Note(60, 0));
    const auto released = Render(m_synth, 4 * kRate);
    const auto sustained = Render(held, 4 * kRate);
    const std::size_t tail = 3 * kRate;
    EXPECT_GT(Peak(sustained, tail), 0.02);
    EXPECT_LT(Peak(released, tail), Peak(sustained, tail) / 100);
}

// Velocities above 127 play at 127; only the byte above the key counts.
TEST_F(MidiSynthTest, VelocityAbove127PlaysAt127) {
    const struct {
        int param;
        int sameAs;
    } cases[] = {{Note(60, 200), Note(60, 127)},
                 {Note(60, 255), Note(60, 127)},
                 {Note(60, 127) + (1 << 16), Note(60, 127)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        std::vector<float> renders[2];
        for (int i = 0; i < 2; ++i) {
            MidiSynth s;
            ASSERT_TRUE(s.Open(SoundfontPath(), kRate));
            s.Event(0, MidiSynth::kEventNote, i == 0 ? c.param : c.sameAs);
            renders[i] = Render(s, kRate / 4);
        }
        EXPECT_GT(Peak(renders[0]), 0.01);
        EXPECT_EQ(renders[0], renders[1]);
    }
}

// The instrument's own samples may sit anywhere in the stereo field; pan moves them all.
TEST_F(MidiSynthTest, PanMovesTheNoteFromLeftToRight) {
    std::vector<double> leftShare;
    for (int pan : {0, 64, 127}) {
        MidiSynth s;
        ASSERT_TRUE(s.Open(SoundfontPath(), kRate));
        s.Event(3, MidiSynth::kEventProgram, kStrings);
        s.Event(3, MidiSynth::kEventPan, pan);
        s.Event(3, MidiSynth::kEventNote, Note(60, 100));
        const auto sound = Render(s, kRate / 2);
        leftShare.push_back(Energy(sound, 0) / (Energy(sound, 0) + Energy(sound, 1)));
    }
    EXPECT_GT(leftShare[0], leftShare[1] + 0.15);
    EXPECT_GT(leftShare[1], leftShare[2] + 0.15);
}

// Channel 9 is a performer like any other; only the drums event makes a drum channel.
TEST_F(MidiSynthTest, OnlyTheDrumsEventMakesADrumChannel) {
    auto play = [](int channel, bool drums) {
        MidiSynth s;
        EXPECT_TRUE(s.Open(SoundfontPath(), kRate));
        if (drums)
            s.Event(channel, MidiSynth::kEventDrums, 1);
        s.Event(channel, MidiSynth::kEventProgram, kStrings);
        s.Event(channel, MidiSynth::kEventNote, Note(38, 100));
        return Render(s, kRate / 4);
    };
    const auto melodic = play(0, false);
    EXPECT_EQ(play(9, false), melodic);
    EXPECT_EQ(play(127, false), melodic);
    // Program 23 on a drum channel is not a kit: the synth falls back to a kit, never strings.
    const auto drum = play(127, true);
    EXPECT_GT(Peak(drum), 0.01);
    EXPECT_NE(drum, melodic);
}

// Neither our code nor FluidSynth allocates while events are sent and blocks rendered (the C
// allocator is watched too where the build allows it).
TEST_F(MidiSynthTest, RenderAndEventsDoNotAllocate) {
    Stepper stepper{&m_synth, {}};
    stepper.fired.reserve(64);
    std::vector<float> buffer(2 * 2205);
    m_synth.SetPositionSync(0, &Stepper::Step, &stepper);
#if VARNU_COUNT_MALLOC
    malloc_counter::Count() = 0;
    malloc_counter::Armed() = true;
    void* volatile probe = std::malloc(32); // the counter does see the C allocator
    std::free(probe);
    malloc_counter::Armed() = false;
    ASSERT_EQ(malloc_counter::Count().load(), 1);
#endif
    allocation_counter::Count() = 0;
    allocation_counter::Armed() = true;
#if VARNU_COUNT_MALLOC
    malloc_counter::Count() = 0;
    malloc_counter::Armed() = true;
#endif
    for (int block = 0; block < 4; ++block) {
        for (int ch = 0; ch < 16; ++ch) {
            m_synth.Event(ch, MidiSynth::kEventProgram, ch * 3);
            m_synth.Event(ch, MidiSynth::kEventPan, ch * 8);
            m_synth.Event(ch, MidiSynth::kEventNote, Note(48 + ch, 90));
        }
        m_synth.Event(127, MidiSynth::kEventDrums, 1);
        m_synth.Event(127, MidiSynth::kEventProgram, block);
        m_synth.Event(127, MidiSynth::kEventNote, Note(36, 90));
        m_synth.Render(buffer.data(), 2205);
        for (int ch = 0; ch < 16; ++ch)
            m_synth.Event(ch, MidiSynth::kEventNote, 48 + ch);
    }
#if VARNU_COUNT_MALLOC
    malloc_counter::Armed() = false;
    EXPECT_EQ(malloc_counter::Count().load(), 0);
#endif
    allocation_counter::Armed() = false;
    EXPECT_EQ(allocation_counter::Count().load(), 0);
    EXPECT_GT(stepper.fired.size(), 30u);
}

TEST(MidiSynthOpen, FailsWithoutAUsableSoundfontAndSaysWhy) {
    namespace fs = std::filesystem;
    const std::string dir = testing::TempDir() + "midi-synth-open/";
    fs::remove_all(dir);
    fs::create_directories(dir + "folder.sf2");
    std::ofstream(dir + "empty.sf2").close();
    std::ofstream(dir + "junk.sf2") << "MThd: a MIDI file, not a soundfont";
    // The real font's first 64 KiB: a correct header whose RIFF size promises far more.
    {
        std::ifstream in(SoundfontPath(), std::ios::binary);
        std::vector<char> head(65536);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(dir + "short.sf2", std::ios::binary).write(head.data(), in.gcount());
    }
    // A header that promises exactly what follows, with nothing FluidSynth can read after it.
    {
        std::string body = std::string("RIFF") + std::string("\x04\x01\x00\x00", 4) + "sfbk";
        body.resize(8 + 0x104, 'x');
        std::ofstream(dir + "damaged.sf2", std::ios::binary) << body;
    }
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {{dir + "missing/Varnu Studio.sf2", "the file is missing"},
                 {dir + "folder.sf2", "it is a folder, not a file"},
                 {dir + "empty.sf2", "the file is empty"},
                 {dir + "junk.sf2", "the file is not a soundfont"},
                 {dir + "short.sf2", "the file is cut short"},
                 {dir + "damaged.sf2", "the file is damaged"}};
    for (const auto& c : cases) {
        MidiSynth synth;
        EXPECT_FALSE(synth.Open(c.path, kRate)) << c.path;
        EXPECT_EQ(synth.OpenError(), "Cannot use the soundfont " + c.path + ": " + c.problem + ".");
        std::vector<float> out(64, 1.0f);
        EXPECT_FALSE(synth.Render(out.data(), 32));
        EXPECT_EQ(Peak(out), 0.0);
        synth.Event(0, MidiSynth::kEventNote, Note(60, 100)); // ignored, no crash
    }
    MidiSynth good;
    ASSERT_TRUE(good.Open(SoundfontPath(), kRate));
    EXPECT_EQ(good.OpenError(), "");
    fs::remove_all(dir);
}

TEST(MusicPlayerInit, RefusesAFontWithoutTheOrchestrasPresets) {
    Sf2File full, kitsOnly;
    std::string error;
    ASSERT_TRUE(full.Read(SoundfontPath(), error)) << error;
    kitsOnly.m_info = {
        {"ifil", std::string("\x02\x00\x01\x00", 4)}, {"isng", "EMU8000"}, {"INAM", "Kits"}};
    ASSERT_TRUE(Sf2Subset::Build(full, {{128, 0, 128, 0, "Standard"}}, kitsOnly, error)) << error;
    const std::string path = testing::TempDir() + "player-kits-only.sf2";
    ASSERT_TRUE(kitsOnly.Write(path, error)) << error;

    CMusic music;
    MusicPlayer player;
    EXPECT_FALSE(player.Init(music, SharedInstrumentTable(), kRate, kRate, path));
    EXPECT_EQ(player.Error(), "Cannot use the soundfont " + path +
                                  ": it lacks the presets the orchestra needs (bank 0 program 0).");
    EXPECT_EQ(music.m_synth, nullptr);
    std::filesystem::remove(path);
}

} // namespace
