// The performance of composed music: playback start, the composer step, note filtering, the note
// events with their velocities and pan, and that stored music plays the same after a save and
// reopen. Events are recorded by a synthesizer subclass; the player tests that render need the
// program's soundfont from the `soundfont_data` target and are skipped without it.

#include "RecordingSynth.h"

#include "model/Random.h"
#include "model/SegmentMusic.h"
#include "model/Track.h"
#include "model/VarnuDoc.h"
#include "music/Composer.h"
#include "music/Music.h"
#include "music/MusicInstrument.h"
#include "music/MusicPlayer.h"
#include "music/Performance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

using music_test::MidiEvent;
using music_test::RecordingSynth;

namespace {

// Seeding right before CreateSegment lets a test pin the random draws made while the segment is
// built. The static_cast relies on CreateSegment(1) yielding a CSegmentMusic.
std::unique_ptr<CSegmentMusic> NewSegment(uint32_t seed) {
    InstallMusicComposer();
    RandomSeed(seed);
    std::unique_ptr<CSegment> segment = CreateSegment(1);
    return std::unique_ptr<CSegmentMusic>(static_cast<CSegmentMusic*>(segment.release()));
}

void Steps(CMusic& music, int count) {
    for (int i = 0; i < count; ++i)
        ComposerStep(music);
}

// One melodic performer of `instrument` on `channel`, for the note operations.
struct SoloFixture {
    CMusic music;
    RecordingSynth synth;
    // The music points at this fixture's own synth, so a copied or moved fixture would still send
    // events to the original's synth. The single performer spans keys 0..127 so no range filter
    // drops its notes, and LinkParams runs after the performer is added.
    SoloFixture(int instrument, int channel = 0) {
        music.m_params.m_instruments = &SharedInstrumentTable();
        CMusicPerformer p;
        p.m_instrument = instrument;
        p.m_channel = channel;
        p.m_dynamicLevel = 0.5;
        p.m_lowestKey = 0;
        p.m_highestKey = 127;
        music.m_performers.push_back(p);
        music.m_performerCount = 1;
        music.m_synth = &synth;
        music.LinkParams();
    }
    CMusicPerformer& Performer() { return music.m_performers[0]; }
};

// ComposerStepsCoverTheSegmentLength is skipped when this file is absent.
const std::string kSoundfont = VARNU_BINARY_DIR "/data/Soundfonts/Varnu Studio.sf2";

} // namespace

TEST(MusicPerformance, StartSendsEveryProgramThenTheDrumKit) {
    auto segment = NewSegment(21);
    CMusic& music = segment->m_music;
    music.m_params.m_drumKit = 3;
    RecordingSynth synth;
    ASSERT_TRUE(StartPlayback(music, &synth, 44100));
    // The expected events are 127 program changes, one for each melodic channel 0..126, then the
    // drum flag and the drum kit on channel 127.
    ASSERT_EQ(synth.m_events.size(), 127u + 2u);
    for (int i = 0; i < 127; ++i)
        EXPECT_EQ(synth.m_events[i],
                  (MidiEvent{i, MidiSynth::kEventProgram, music.m_performers[i].m_instrument}));
    EXPECT_EQ(synth.m_events[127], (MidiEvent{127, MidiSynth::kEventDrums, 1}));
    EXPECT_EQ(synth.m_events[128], (MidiEvent{127, MidiSynth::kEventProgram, 3}));
    // Playback starts at beat 0 on the first chord of the current phrase.
    const CMusicChord& first = music.m_pattern.m_current.m_chords[0];
    EXPECT_EQ(music.m_chord.m_degree, first.m_degree);
    EXPECT_EQ(music.m_chord.m_length, first.m_length);
    EXPECT_EQ(music.m_beat, 0.0);
}

TEST(MusicPerformance, ChordsSoundInOrderAndThePhraseEndsAfterItsLength) {
    auto segment = NewSegment(22);
    CMusic& music = segment->m_music;
    music.m_params.m_tempo = 120.0; // a = 240 / 48000 * 2 = 0.01 beat per step
    ASSERT_TRUE(StartPlayback(music, nullptr, 48000));
    const CMusicPhrase first = music.m_pattern.m_current;
    std::vector<int> heard = {music.m_chord.m_degree};
    int steps = 0;
    // The 5000-step cap keeps a phrase that never ends from hanging the test.
    while (!music.m_phraseEnded && steps < 5000) {
        const int16_t before = music.m_chord.m_degree;
        const double left = music.m_chord.m_length;
        ComposerStep(music);
        ++steps;
        // If the chord's length was used up before the step, the step must move to the next chord.
        // That chord starts near its written 2.0 beats, with 0.02 allowed for steps already
        // counted down. Otherwise the degree must stay the same.
        if (left <= 0.0 && !music.m_phraseEnded) {
            heard.push_back(music.m_chord.m_degree);
            EXPECT_GE(music.m_chord.m_length, 2.0 - 0.02 - 1e-9);
        } else if (!music.m_phraseEnded) {
            EXPECT_EQ(music.m_chord.m_degree, before);
        }
    }
    std::vector<int> written;
    for (const CMusicChord& c : first.m_chords)
        written.push_back(c.m_degree);
    EXPECT_EQ(heard, written);
    // 1600 steps of 0.01 use up the 16 beats and one more step reports the end, with two steps
    // allowed either way.
    EXPECT_NEAR(steps, 1601, 2) << "16 beats of 0.01 beat";
    // The first chord after the end is chord 0 of the phrase that ended.
    EXPECT_EQ(music.m_chord.m_degree, first.m_chords[0].m_degree);
    EXPECT_EQ(music.m_pattern.m_current.m_chordIndex, 0);
}

TEST(MusicPerformance, PhraseModesMoveThroughThePattern) {
    struct Case {
        int mode, phrases;
    } cases[] = {{0, 4}, {0, 1}, {2, 4}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " phrases " + std::to_string(c.phrases));
        auto segment = NewSegment(23);
        // Mode and phrase count are set on the segment before composing, so the pattern is built
        // with them.
        segment->m_phraseMode = c.mode;
        segment->m_phrases.SetValue(c.phrases);
        ASSERT_TRUE(ComposeMusicSegment(*segment));
        CMusic& music = segment->m_music;
        music.m_params.m_tempo = 200.0;
        // Phrase 0's pitches are copied to detect whether playback rewrites the stored phrase.
        const std::vector<int32_t> stored0 = music.m_pattern.m_phrases[0].m_slotPitches;
        ASSERT_TRUE(StartPlayback(music, nullptr, 11025));
        std::vector<int> indexes;
        bool storedChanged = false;
        // The loop stops after eight phrase ends or 20000 steps, whichever comes first.
        for (int i = 0; i < 20000 && indexes.size() < 8; ++i) {
            ComposerStep(music);
            if (music.m_phraseEnded) {
                indexes.push_back(music.m_pattern.m_phraseIndex);
                EXPECT_TRUE(music.m_patternMoved) << "one repetition: every end moves on";
                storedChanged |= music.m_pattern.m_phrases[0].m_slotPitches != stored0;
            }
        }
        ASSERT_EQ(indexes.size(), 8u);
        for (size_t i = 0; i < indexes.size(); ++i) {
            // In mode 0 with several phrases, each end must land on a different phrase from the
            // one before; the first end must not be phrase 0. Every other case stays on phrase 0.
            if (c.mode == 0 && c.phrases > 1)
                EXPECT_NE(indexes[i], i ? indexes[i - 1] : 0) << "never the same phrase twice";
            else
                EXPECT_EQ(indexes[i], 0);
        }
        EXPECT_EQ(storedChanged, c.mode >= 2) << "only progression and random renew phrase 0";
    }
}

// Each case gives the performers setting as a count out of 127, then percussions, drums, the
// random draw r, and the velocity expected at the fixture's dynamic level of 0.5. A channel sounds
// only while channel + 1 fits within the count: 90.17 keeps channel 89 and silences 90. Fewer
// performers play louder, so a count of 1 gives (2 - 1/127) * 0.5, about 0.996. Drums 0.75 gives
// sqrt(0.5) * 0.5, about 0.354.
TEST(MusicPerformance, VelocityFollowsPerformersPercussionsAndDrums) {
    constexpr int kPiano = 0;    // decaying, volume 1.0
    constexpr int kSoftPad = 42; // sustained, volume 1.0
    const struct {
        const char* what;
        int instrument, channel;
        double performers, percussions, drums, r, velocity;
    } cases[] = {
        {"Performers 1: channel 0 sounds, louder", kSoftPad, 0, 1.0, 0.2, 0.0, 1.0,
         (2.0 - 1.0 / 127) * 0.5},
        {"Performers 1: channel 1 is silent", kSoftPad, 1, 1.0, 0.2, 0.0, 1.0, 0.0},
        {"Performers 127: channel 126 sounds", kSoftPad, 126, 127.0, 0.2, 0.0, 1.0, 0.5},
        {"Performers 90.17: channel 89 sounds", kSoftPad, 89, 90.17, 0.2, 0.0, 1.0,
         (2.0 - 90.17 / 127) * 0.5},
        {"Performers 90.17: channel 90 is silent", kSoftPad, 90, 90.17, 0.2, 0.0, 1.0, 0.0},
        {"Drums 100 silences melodic notes", kSoftPad, 0, 127.0, 0.2, 1.0, 1.0, 0.0},
        {"Drums 75 fades them", kSoftPad, 0, 127.0, 0.2, 0.75, 1.0, std::sqrt(0.5) * 0.5},
        {"Percussions 0 silences decaying", kPiano, 0, 127.0, 0.0, 0.0, 1.0, 0.0},
        {"Percussions 0 keeps sustained", kSoftPad, 0, 127.0, 0.0, 0.0, 1.0, 0.5},
        {"Percussions 100 silences sustained", kSoftPad, 0, 127.0, 1.0, 0.0, 1.0, 0.0},
        {"Percussions 100 keeps decaying", kPiano, 0, 127.0, 1.0, 0.0, 1.0, 0.5},
        {"Percussions 25 thins decaying", kPiano, 0, 127.0, 0.25, 0.0, 1.0,
         std::pow(0.5, 0.4) * 0.5},
        {"decaying spread 0.33", kPiano, 0, 127.0, 0.5, 0.0, 0.0, 0.67 * 0.5},
        {"sustained spread 0.1", kSoftPad, 0, 127.0, 0.5, 0.0, 0.0, 0.9 * 0.5},
    };
    for (const auto& c : cases) {
        SoloFixture f(c.instrument, c.channel);
        CMusicParams& p = f.music.m_params;
        // The parameter holds the count as a fraction, so 127 performers is 1.0.
        p.m_performers = c.performers / 127.0;
        p.m_percussions = c.percussions;
        p.m_drums = c.drums;
        EXPECT_NEAR(MelodicVelocity(f.music, f.Performer(), c.r), c.velocity, 1e-12) << c.what;
    }
}

// Expected hit velocities are 0 at drums 0, int(0.5^0.65 * 127) = 80 at 0.25, and the full 127
// from 0.5 upward.
TEST(MusicPerformance, DrumHitsFollowDrumsAndAreNeverReleased) {
    const struct {
        double drums;
        int velocity;
    } cases[] = {
        {0.0, 0}, {0.25, static_cast<int>(std::pow(0.5, 0.65) * 127)}, {0.5, 127}, {1.0, 127}};
    for (const auto& c : cases) {
        SoloFixture f(36);
        CMusicPerformer& drum = f.Performer();
        drum.m_drum = true;
        drum.m_channel = 127;
        drum.m_nextKey = 5; // the drum plays its own key, whatever its melody says
        f.music.m_params.m_drums = c.drums;
        StartNote(f.music, drum);
        ASSERT_EQ(f.synth.m_events.size(), 2u);
        EXPECT_EQ(f.synth.m_events[0].event, MidiSynth::kEventPan);
        // The note param holds the key in the low byte and the velocity above it, so key 36 at
        // velocity 80 gives 36 + 20480.
        EXPECT_EQ(f.synth.m_events[1],
                  (MidiEvent{127, MidiSynth::kEventNote, 36 + 256 * c.velocity}))
            << "drums " << c.drums;
        ReleaseNote(f.music, drum);
        EXPECT_EQ(f.synth.m_events.size(), 2u) << "no release for a drum";
    }
}

TEST(MusicPerformance, PanModesMoveThePanPerNote) {
    for (int mode : {kPanFixed, kPanMoving, kPanRandom}) {
        SCOPED_TRACE(PanModeName(mode));
        SoloFixture f(42);
        f.music.m_params.m_panMode = mode;
        f.music.m_params.m_performers = 1.0;
        CMusicPerformer& p = f.Performer();
        // From a pan of 0.03, fixed mode must always send int(0.03 * 127) = 3. Moving mode may
        // change the pan by at most 0.1 per note, and random mode must jump by more than 0.3 at
        // least once. Both must send over 20 distinct values in 300 notes.
        p.m_pan = 0.03;
        RandomSeed(5);
        std::set<int> sent;
        double largestStep = 0.0;
        for (int i = 0; i < 300; ++i) {
            const double before = p.m_pan;
            p.m_nextKey = 60;
            f.synth.m_events.clear();
            StartNote(f.music, p);
            ASSERT_EQ(f.synth.m_events.size(), 2u);
            const MidiEvent pan = f.synth.m_events[0];
            EXPECT_EQ(pan.channel, 0);
            EXPECT_EQ(pan.event, MidiSynth::kEventPan);
            // The sent value is the pan after this note's move, scaled to 0..127 and truncated.
            EXPECT_EQ(pan.param, static_cast<int>(p.m_pan * 127));
            EXPECT_GE(p.m_pan, 0.0);
            EXPECT_LE(p.m_pan, 1.0);
            EXPECT_EQ(f.synth.m_events[1].param & 0xFF, 60);
            largestStep = std::max(largestStep, std::abs(p.m_pan - before));
            sent.insert(pan.param);
        }
        if (mode == kPanFixed)
            EXPECT_EQ(sent, std::set<int>{static_cast<int>(0.03 * 127)});
        else
            EXPECT_GT(sent.size(), 20u);
        if (mode == kPanMoving)
            EXPECT_LE(largestStep, 0.1 + 1e-12);
        if (mode == kPanRandom)
            EXPECT_GT(largestStep, 0.3);
    }
}

TEST(MusicPerformance, AmbienceLengthensReleasesBeyondTheNote) {
    // Each case gives the release bound in beats for a one-beat note. Sustained instrument 42
    // releases exactly at the note's end with no ambience, and up to 2.5 beats with full ambience.
    // Decaying instrument 0 reaches up to 1.75 beats, or only 1.15 when drums are 0.5.
    const struct {
        int instrument;
        double ambience, drums, most;
    } cases[] = {
        {42, 0.0, 0.0, 1.0}, {42, 1.0, 0.0, 2.5}, {0, 1.0, 0.0, 1.75}, {0, 1.0, 0.5, 1.15}};
    for (const auto& c : cases) {
        SoloFixture f(c.instrument);
        f.music.m_params.m_ambience = c.ambience;
        f.music.m_params.m_drums = c.drums;
        double longest = 0.0;
        // Over 500 draws the longest release must come within 0.05 of the bound, never exceed it,
        // and never fall below the note's one beat.
        for (int i = 0; i < 500; ++i) {
            // This is reset before each call so every release is scheduled from the same one-beat
            // note.
            f.Performer().m_beatsToNextNote = 1.0;
            ScheduleRelease(f.music, f.Performer());
            longest = std::max(longest, f.Performer().m_beatsToRelease);
            ASSERT_GE(f.Performer().m_beatsToRelease, 1.0);
        }
        EXPECT_LE(longest, c.most);
        EXPECT_GE(longest, c.most - 0.05) << "instrument " << c.instrument;
    }
}

TEST(MusicPerformance, DrumIsSilencedWhenAnotherDrumStartedWithinASlot) {
    auto segment = NewSegment(24);
    CMusic& music = segment->m_music;
    music.m_params.m_orchestra.clear();
    segment->m_music.m_params.m_orchestra.clear();
    ASSERT_TRUE(ComposeMusic(music));
    // The test requires that an empty orchestra leaves exactly the five drum performers.
    ASSERT_EQ(music.m_performerCount, 5);
    ASSERT_TRUE(StartPlayback(music, nullptr, 44100));
    // Performer 0's key is replaced by -1 when performer 3 started a note 0.125 beats ago or less;
    // at 0.126 beats ago it keeps key 4.
    const struct {
        double otherStartedAgo;
        bool silenced;
    } cases[] = {{0.0, true}, {0.1, true}, {0.125, true}, {0.126, false}, {2.0, false}};
    for (const auto& c : cases) {
        music.m_beat = 10.0;
        // Every other start is set to beat 0, ten beats back, so only performer 3 can count as
        // recent.
        for (CMusicPerformer& p : music.m_performers)
            p.m_noteStartBeat = 0.0;
        music.m_performers[3].m_noteStartBeat = 10.0 - c.otherStartedAgo;
        music.m_performers[0].m_nextKey = 4;
        FilterNextKey(music, 0);
        EXPECT_EQ(music.m_performers[0].m_nextKey, c.silenced ? -1 : 4)
            << "other drum started " << c.otherStartedAgo << " beats ago";
    }
    // At the start every drum's start beat is 0: the first drum notes fall silent.
    ASSERT_TRUE(StartPlayback(music, nullptr, 44100));
    // Drums are at full level, so any silence here comes from the filter. The synth is attached
    // after StartPlayback, so it records only the first step's events and none of the program
    // changes.
    music.m_params.m_drums = 1.0;
    RecordingSynth synth;
    music.m_synth = &synth;
    ComposerStep(music);
    for (const MidiEvent& e : synth.m_events)
        EXPECT_NE(e.event, MidiSynth::kEventNote);
}

TEST(MusicPerformance, MelodicKeysAreFilteredByRangeLeaderAndChord) {
    SoloFixture f(42);
    CMusic& music = f.music;
    music.m_performers.push_back(music.m_performers[0]); // performer 1, the one filtered
    music.m_performerCount = 2;
    // Performer 0, with melody style 0, is the leader whose key performer 1 is checked against.
    music.m_performers[0].m_melodyStyle = 0; // the leader
    music.m_performers[1].m_melodyStyle = 1;
    music.m_performers[1].m_lowestKey = 48;
    music.m_performers[1].m_highestKey = 84;
    music.m_chord.Set(0, 2.0); // C E G
    // Keys outside 48..84 are dropped whatever the settings. With harmony 1.0, E (64) is kept as
    // part of C E G and D (62) is dropped. D survives beside a leader on 74, which has the same
    // pitch class 2, but only while melody is 1.0.
    const struct {
        const char* what;
        int key, leaderKey;
        double melody, harmony;
        int expected;
    } cases[] = {
        {"below the range", 47, 60, 1.0, 0.25, -1},
        {"above the range", 85, 60, 1.0, 0.25, -1},
        {"in the chord", 64, 62, 0.0, 1.0, 64},
        {"outside the chord, harmony 100 %", 62, 65, 0.0, 1.0, -1},
        {"doubles the leader's pitch class", 62, 74, 1.0, 1.0, 62},
        {"doubles the leader, melody 0 %", 62, 74, 0.0, 1.0, -1},
    };
    for (const auto& c : cases) {
        music.m_params.m_melody = c.melody;
        music.m_params.m_harmony = c.harmony;
        music.m_performers[0].m_nextKey = c.leaderKey;
        music.m_performers[1].m_nextKey = c.key;
        FilterNextKey(music, 1);
        EXPECT_EQ(music.m_performers[1].m_nextKey, c.expected) << c.what;
    }
    // Harmony 25 %: a key outside the chord survives about three times in four.
    music.m_params.m_melody = 0.0;
    music.m_params.m_harmony = 0.25;
    int kept = 0;
    // With harmony at 0.25, about 75 % of the D keys must survive over 2000 trials, within 0.05.
    for (int i = 0; i < 2000; ++i) {
        music.m_performers[1].m_nextKey = 62;
        FilterNextKey(music, 1);
        kept += music.m_performers[1].m_nextKey == 62;
    }
    EXPECT_NEAR(kept / 2000.0, 0.75, 0.05);
}

TEST(MusicPerformance, StopReleasesEverySoundingMelodicNote) {
    auto segment = NewSegment(25);
    CMusic& music = segment->m_music;
    RecordingSynth synth;
    music.m_params.m_percussions = 0.5;
    ASSERT_TRUE(StartPlayback(music, &synth, 44100));
    Steps(music, 300);
    std::set<int> sounding;
    for (const CMusicPerformer& p : music.m_performers)
        if (!p.m_drum && !p.m_released)
            sounding.insert(p.m_channel);
    // At least one melodic note must still sound after 300 steps, or the release check would be
    // empty.
    ASSERT_FALSE(sounding.empty());
    synth.m_events.clear();
    StopPlayback(music);
    std::set<int> released;
    // Stop must send only velocity-0 note events, each carrying the sounding key of the performer
    // whose index equals the channel, on exactly the channels that were sounding.
    for (const MidiEvent& e : synth.m_events) {
        EXPECT_EQ(e.event, MidiSynth::kEventNote);
        EXPECT_EQ(e.param >> 8, 0) << "velocity 0 releases";
        EXPECT_EQ(e.param, music.m_performers[e.channel].m_soundingKey);
        released.insert(e.channel);
    }
    EXPECT_EQ(released, sounding);
}

namespace {

// A session with one composed music segment, from `seed`.
void MakeSession(CVarnuDoc& doc, uint32_t seed) {
    // The segment covers 0 to 0.5 and goes onto track 1, where MusicOf looks for it.
    InstallMusicComposer();
    doc.NewSession();
    RandomSeed(seed);
    std::unique_ptr<CSegment> segment = CreateSegment(1);
    segment->m_start = 0.0;
    segment->m_end = 0.5;
    doc.m_tracks.Get(1)->m_segments.AddSegment(std::move(segment));
}

CMusic& MusicOf(CVarnuDoc& doc) {
    return static_cast<CSegmentMusic*>(doc.m_tracks.Get(1)->m_segments.Get(0))->m_music;
}

// Each play reseeds first, so two equal musics played with the same seed draw the same random
// numbers.
std::vector<MidiEvent> Play(CMusic& music, uint32_t seed, int steps) {
    RecordingSynth synth;
    RandomSeed(seed);
    music.m_params.m_drums = 0.4;
    music.m_params.m_tempo = 90.0;
    EXPECT_TRUE(StartPlayback(music, &synth, 44100));
    Steps(music, steps);
    StopPlayback(music);
    // The returned events include the releases that StopPlayback sends.
    return synth.m_events;
}

std::vector<MidiEvent> WithoutPan(const std::vector<MidiEvent>& events) {
    std::vector<MidiEvent> out;
    for (const MidiEvent& e : events)
        if (e.event != MidiSynth::kEventPan)
            out.push_back(e);
    return out;
}

} // namespace

TEST(MusicPerformance, FixedSeedReproducesTheComposition) {
    CVarnuDoc a, b, c;
    MakeSession(a, 31);
    MakeSession(b, 31);
    MakeSession(c, 32);
    // The same composition seed must give identical stored bytes, and a different seed must give
    // different bytes.
    EXPECT_EQ(a.StoreToBytes(), b.StoreToBytes());
    EXPECT_NE(a.StoreToBytes(), c.StoreToBytes());
    EXPECT_EQ(Play(MusicOf(a), 7, 3000), Play(MusicOf(b), 7, 3000));
}

TEST(MusicPerformance, SavedAndReopenedMusicPlaysTheSame) {
    CVarnuDoc original, reopened;
    MakeSession(original, 33);
    ASSERT_EQ(MusicOf(original).m_performerCount, 132);
    ASSERT_EQ(reopened.LoadFromBytes(original.StoreToBytes()), CVarnuDoc::LoadResult::Ok);
    ASSERT_EQ(MusicOf(reopened).m_performerCount, 132) << "the drums keep playing";

    // Both plays use seed 9 for 4000 steps, so any difference can only come from what the save and
    // reopen lost.
    const std::vector<MidiEvent> first = Play(MusicOf(original), 9, 4000);
    const std::vector<MidiEvent> again = Play(MusicOf(reopened), 9, 4000);
    // The pan position is not stored: a reopened performer starts in the centre.
    EXPECT_EQ(WithoutPan(first), WithoutPan(again));
    for (const MidiEvent& e : again)
        if (e.event == MidiSynth::kEventPan)
            ASSERT_EQ(e.param, 63);
    int drumHits = 0;
    for (const MidiEvent& e : again)
        drumHits += e.channel == 127 && e.event == MidiSynth::kEventNote && (e.param >> 8) > 0;
    EXPECT_GT(drumHits, 0);

    // Playing changed the music in place; that too is saved and reopened as it stands.
    CVarnuDoc third;
    // A document loaded from the music after it has played must play the same as that music under
    // one seed, which shows the changed state is stored.
    ASSERT_EQ(third.LoadFromBytes(reopened.StoreToBytes()), CVarnuDoc::LoadResult::Ok);
    EXPECT_EQ(Play(MusicOf(third), 10, 2000), Play(MusicOf(reopened), 10, 2000));
}

TEST(MusicPlayer, ComposerStepsCoverTheSegmentLength) {
    if (!std::filesystem::exists(kSoundfont))
        GTEST_SKIP() << "no soundfont at " << kSoundfont << " (build target soundfont_data)";
    // Each expected count is the smaller of the length and the 2205 rendered frames, rounded up to
    // a multiple of 240: 1000 gives 1200, 241 gives 480, and 5000 is limited by the render to
    // 2400.
    const struct {
        uint32_t length;
        uint64_t composed;
    } cases[] = {{100, 240}, {240, 240}, {241, 480}, {1000, 1200}, {5000, 2400}};
    for (const auto& c : cases) {
        auto segment = NewSegment(26);
        MusicPlayer player(std::make_unique<RecordingSynth>());
        ASSERT_TRUE(
            player.Init(segment->m_music, SharedInstrumentTable(), c.length, 44100, kSoundfont));
        // The block holds two floats per frame for 2205 frames, which is a twentieth of a second
        // at 44100.
        std::vector<float> block(2 * 2205);
        ASSERT_TRUE(player.Render(block.data(), 2205));
        EXPECT_EQ(player.FramesComposed(), c.composed) << "length " << c.length;
        EXPECT_TRUE(player.Stop());
        // Stop must also detach the synth from the music.
        EXPECT_EQ(segment->m_music.m_synth, nullptr);
    }
}

TEST(MusicPlayer, MissingSoundfontFailsInit) {
    auto segment = NewSegment(27);
    MusicPlayer player;
    EXPECT_FALSE(player.Init(segment->m_music, SharedInstrumentTable(), 44100, 44100,
                             "/nonexistent/Varnu Studio.sf2"));
    // Stop still succeeds after a failed Init.
    EXPECT_TRUE(player.Stop());
}
