// The instrument table, the random orchestra, the settings the composer takes from a segment and
// the structure of what it composes. Expected values come from the instrument table, note-length
// table and composition rules as written down for the composer, not from the code under test.

#include "model/Random.h"
#include "model/SegmentMusic.h"
#include "music/Composer.h"
#include "music/Music.h"
#include "music/MusicInstrument.h"
#include "music/PhraseBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <vector>

namespace {

// Includes both ends, so Range(0, 48) holds 49 ids.
std::vector<int32_t> Range(int from, int to) {
    std::vector<int32_t> ids(to - from + 1);
    std::iota(ids.begin(), ids.end(), from);
    return ids;
}

// Sorts after joining so the result can be compared with the sorted id list that a category
// returns.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// A new music segment composed from `seed` (the composer installed, as at program start).
std::unique_ptr<CSegmentMusic> NewSegment(uint32_t seed) {
    // Installs the composer before CreateSegment(1) builds the Music segment, and seeds the
    // generator so that its composition repeats for the same seed.
    InstallMusicComposer();
    RandomSeed(seed);
    std::unique_ptr<CSegment> segment = CreateSegment(1);
    return std::unique_ptr<CSegmentMusic>(static_cast<CSegmentMusic*>(segment.release()));
}

} // namespace

TEST(MusicInstruments, TableHoldsTheFortyNineInstrumentsInIdOrder) {
    InstrumentTable table;
    // The table must hold 49 instruments, each at the index equal to its id; the listed rows are
    // checked field by field against the expected values.
    ASSERT_TRUE(FillInstrumentTable(table));
    ASSERT_EQ(table.size(), 49u);
    for (int id = 0; id < 49; ++id)
        EXPECT_EQ(table[id].m_id, id);
    const struct {
        int id;
        const char* name;
        int lowest, highest;
        double volume;
        bool decaying;
        int classBits;
    } rows[] = {
        {0, "Grand Piano", 36, 81, 1.0, true, 13},  {4, "Jazzy Organ", 57, 72, 0.8, true, 13},
        {10, "Celesta", 60, 96, 0.9, true, 21},     {13, "Orchestral Harp", 59, 71, 0.9, true, 37},
        {19, "6-String", 43, 84, 1.0, true, 69},    {22, "Fingered Bass", 36, 64, 0.7, true, 69},
        {29, "Cello", 40, 65, 0.6, false, 131},     {38, "Solo Voice", 43, 84, 0.8, false, 259},
        {39, "Warm Pad", 48, 88, 0.8, false, 515},  {40, "Bell Pad", 48, 91, 1.0, true, 517},
        {47, "Atmosphere", 48, 96, 0.6, true, 517}, {48, "Goblin", 48, 88, 0.9, false, 515},
    };
    for (const auto& r : rows) {
        const CMusicInstrument& i = table[r.id];
        EXPECT_EQ(i.m_name, r.name);
        EXPECT_EQ(i.m_lowestKey, r.lowest) << r.name;
        EXPECT_EQ(i.m_highestKey, r.highest) << r.name;
        EXPECT_DOUBLE_EQ(i.m_volume, r.volume) << r.name;
        EXPECT_EQ(i.m_decaying, r.decaying) << r.name;
        EXPECT_EQ(i.m_classBits, r.classBits) << r.name;
        EXPECT_EQ(i.m_spare, 0);
    }
    // Every range spans at least an octave, so that fitting keys by octaves always ends.
    for (const CMusicInstrument& i : table)
        EXPECT_GE(i.m_highestKey - i.m_lowestKey, 12) << i.m_name;
}

TEST(MusicInstruments, CategoriesListTheirFamilies) {
    const InstrumentTable& table = SharedInstrumentTable();
    const struct {
        int category;
        const char* name;
        std::vector<int32_t> ids;
    } cases[] = {
        {0, "All Instruments", Range(0, 48)},
        {1, "Soft Instruments", Join(Range(23, 39), Join(Range(41, 44), {46, 48}))},
        {2, "Percussion Instruments", Join(Range(0, 22), {40, 45, 47})},
        {3, "Keyboards", Range(0, 4)},
        {4, "Vibes", Range(5, 12)},
        {5, "Harps", Range(13, 16)},
        {6, "Guitars", Range(17, 22)},
        {7, "Strings", Range(23, 30)},
        {8, "Choirs", Range(31, 38)},
        {9, "Pads", Range(39, 48)},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(InstrumentCategoryName(c.category), c.name);
        EXPECT_EQ(InstrumentsInCategory(table, c.category), c.ids) << c.name;
    }
    // A category number past the last one (9) gives an empty list.
    EXPECT_TRUE(InstrumentsInCategory(table, 10).empty());
    EXPECT_STREQ(DrumKitName(6), "Orchestral drum kit");
    EXPECT_STREQ(PanModeName(2), "Random position");
}

TEST(MusicInstruments, RandomOrchestraHoldsDistinctDecayingThenSustainedInstruments) {
    const InstrumentTable& table = SharedInstrumentTable();
    std::set<int> counts;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        RandomSeed(seed);
        // Each draw falls between 2 and 5, and over 300 seeds all four counts appear.
        const int a = RandomOrchestraCount();
        const int b = RandomOrchestraCount();
        counts.insert(a);
        counts.insert(b);
        ASSERT_GE(a, 2);
        ASSERT_LE(a, 5);
        ASSERT_GE(b, 2);
        ASSERT_LE(b, 5);
        // The list is prefilled to show that RandomOrchestra replaces its contents rather than
        // appending.
        std::vector<int32_t> list = {7, 7, 7}; // emptied first
        RandomOrchestra(table, a, b, list);
        ASSERT_EQ(list.size(), static_cast<size_t>(a + b));
        EXPECT_EQ(std::set<int32_t>(list.begin(), list.end()).size(), list.size()) << seed;
        // The first a entries must be decaying instruments and the remaining b sustained ones, and
        // no id repeats.
        for (int i = 0; i < a + b; ++i)
            EXPECT_EQ(table[list[i]].m_decaying, i < a) << "seed " << seed << " entry " << i;
    }
    EXPECT_EQ(counts, (std::set<int>{2, 3, 4, 5}));
    // More than a family holds cannot be drawn distinctly; the list takes the whole family.
    std::vector<int32_t> all;
    // Percussion holds ids 0 to 22 plus 40, 45 and 47, which is 26 decaying instruments, so asking
    // for 40 yields those 26.
    RandomOrchestra(table, 40, 0, all);
    EXPECT_EQ(all.size(), 26u);
}

TEST(MusicSettings, DensityChoosesTheNoteLengths) {
    auto segment = NewSegment(1);
    const struct {
        double density;
        std::set<double> shortest, longest;
    } cases[] = {
        {0.0, {1.0}, {2.0}},
        {15.0, {0.5}, {2.0}},
        {100.0, {0.125}, {0.25, 0.5}},
    };
    for (const auto& c : cases) {
        std::set<double> shortest, longest;
        // Reseeding before each case makes every density draw the same random sequence.
        RandomSeed(1);
        for (int i = 0; i < 200; ++i) {
            segment->m_density.SetValue(c.density);
            ApplyMusicSettings(*segment);
            shortest.insert(segment->m_music.m_params.m_minNoteLength);
            longest.insert(segment->m_music.m_params.m_maxNoteLength);
        }
        // Density 0 gives notes of 1 to 2 beats, 15 gives 0.5 to 2, and 100 gives a shortest of
        // 0.125 with a longest of either 0.25 or 0.5 across the draws.
        EXPECT_EQ(shortest, c.shortest) << "density " << c.density;
        EXPECT_EQ(longest, c.longest) << "density " << c.density;
    }
}

TEST(MusicSettings, PhraseModeAndLengthSetTheParameters) {
    auto segment = NewSegment(2);
    const struct {
        int phraseMode, phraseLength, variationMode, bars;
    } cases[] = {{0, 0, 2, 1}, {1, 1, 2, 2}, {2, 2, 3, 4}, {3, 3, 1, 8}, {0, 4, 2, 16}};
    // Phrase mode 0 or 1 gives variation mode 2, mode 2 gives 3 and mode 3 gives 1, while phrase
    // length n gives 2^n bars (0 to 4 map to 1, 2, 4, 8, 16).
    for (const auto& c : cases) {
        segment->m_phraseMode = c.phraseMode;
        segment->m_phraseLength = c.phraseLength;
        segment->m_drumKit = 5;
        segment->m_panMode = 1;
        segment->m_phrases.SetValue(7.9);
        segment->m_repetitions.SetValue(3.5);
        segment->m_intervals.SetValue(50.0);
        ApplyMusicSettings(*segment);
        const CMusicParams& p = segment->m_music.m_params;
        EXPECT_EQ(p.m_variationMode, c.variationMode) << "mode " << c.phraseMode;
        EXPECT_EQ(p.m_barsPerPhrase, c.bars);
        EXPECT_EQ(p.m_phraseMode, c.phraseMode);
        // Phrases 7.9 and repetitions 3.5 are truncated to 7 and 3, and intervals at 50 become a
        // range of 6.0.
        EXPECT_EQ(p.m_phraseCount, 7);
        EXPECT_EQ(p.m_repetitions, 3);
        EXPECT_DOUBLE_EQ(p.m_intervalRange, 6.0);
        EXPECT_EQ(p.m_drumKit, 5);
        EXPECT_EQ(p.m_panMode, 1);
        EXPECT_EQ(p.m_performerLimit, 127);
        EXPECT_EQ(p.m_drumLimit, 1);
    }
}

TEST(MusicComposer, NewSegmentGetsDefaultsAndAFullOrchestra) {
    auto segment = NewSegment(3);
    const CMusic& music = segment->m_music;
    const CMusicParams& p = music.m_params;
    EXPECT_EQ(p.m_scale.m_key, 0);
    // A phrase of 4 beats per bar over 4 bars is 16 beats, and at 0.125 beats per slot that makes
    // 128 slots.
    EXPECT_EQ(p.m_beatsPerBar, 4);
    EXPECT_EQ(p.m_barsPerPhrase, 4);
    EXPECT_DOUBLE_EQ(p.m_slotLength, 0.125);
    EXPECT_DOUBLE_EQ(p.m_twoChordProbability, 0.8);
    EXPECT_EQ(p.m_spare22, 1);
    EXPECT_GE(p.m_orchestra.size(), 4u);
    EXPECT_LE(p.m_orchestra.size(), 10u);
    // 132 performers is 127 melodic channels plus 5 drums. The orchestra joins two draws of 2 to
    // 5, so it holds 4 to 10 instruments.
    ASSERT_EQ(music.m_performers.size(), 132u);
    EXPECT_EQ(music.m_performerCount, 132);
    ASSERT_EQ(music.m_pattern.m_phrases.size(), 4u);
    for (const CMusicPhrase& phrase : music.m_pattern.m_phrases)
        EXPECT_EQ(phrase.m_slotCount, 128);
}

TEST(MusicComposer, PhraseModesDecideWhichStoredPhrasesAreComposed) {
    for (int mode = 0; mode < 4; ++mode) {
        auto segment = NewSegment(10 + mode);
        segment->m_phraseMode = mode;
        segment->m_phrases.SetValue(5.0);
        ASSERT_TRUE(ComposeMusicSegment(*segment));
        const std::vector<CMusicPhrase>& phrases = segment->m_music.m_pattern.m_phrases;
        ASSERT_EQ(phrases.size(), 5u);
        for (size_t i = 0; i < phrases.size(); ++i) {
            // Modes 0 and 1 compose all five stored phrases, and modes 2 and 3 compose only the
            // first.
            const bool composed = mode < 2 || i == 0;
            EXPECT_EQ(phrases[i].m_notes.empty(), !composed) << "mode " << mode << " phrase " << i;
            if (composed)
                EXPECT_EQ(phrases[i].m_melodyMode, mode == 1 ? 1 : 3) << "mode " << mode;
        }
        EXPECT_EQ(segment->m_music.m_pattern.m_current.m_notes.size(), phrases[0].m_notes.size());
    }
}

TEST(MusicComposer, OneInstrumentFillsEveryMelodicChannelThenTheDrumsFollow) {
    auto segment = NewSegment(4);
    segment->m_music.m_params.m_orchestra = {10}; // "Celesta", 60..96
    ASSERT_TRUE(ComposeMusicSegment(*segment));
    const CMusic& music = segment->m_music;
    ASSERT_EQ(music.m_performers.size(), 132u);
    std::set<int> motifs;
    // With one instrument in the orchestra, every one of the 127 melodic channels plays it, on the
    // channel equal to its index.
    for (int i = 0; i < 127; ++i) {
        const CMusicPerformer& p = music.m_performers[i];
        EXPECT_FALSE(p.m_drum);
        EXPECT_EQ(p.m_channel, i);
        EXPECT_EQ(p.m_instrument, 10);
        // Drawn register clamped to the instrument: low is at least 60, high at most 71.
        EXPECT_EQ(p.m_lowestKey, 60);
        EXPECT_GE(p.m_highestKey, 48);
        EXPECT_LE(p.m_highestKey, 71);
        EXPECT_LE(p.m_centreKey, p.m_highestKey);
        EXPECT_GE(p.m_baseDynamic, 0.14);
        EXPECT_LE(p.m_baseDynamic, 0.56);
        EXPECT_GE(p.m_pan, 0.0);
        EXPECT_LT(p.m_pan, 1.0);
        EXPECT_GE(p.m_melodyStyle, 0);
        EXPECT_LE(p.m_melodyStyle, 3);
        EXPECT_LE(p.m_shortestNote, p.m_longestNote);
        EXPECT_GE(p.m_shortestNote, 1);
        EXPECT_LE(p.m_longestNote, 16);
        motifs.insert(p.m_motifLength);
        EXPECT_FALSE(p.m_notes.empty() && p.m_currentPhrase.m_notes.empty());
    }
    // Every melodic motif length drawn must be one of 2, 4, 8 or 16.
    EXPECT_TRUE(std::includes(std::set<int>{2, 4, 8, 16}.begin(), std::set<int>{2, 4, 8, 16}.end(),
                              motifs.begin(), motifs.end()));
    const std::vector<std::set<int>> drumKeys = {
        {35, 36}, {37, 38, 40}, {41, 43, 45, 47}, {41, 43, 45, 47}, {41, 43, 45, 47}};
    const int motif[] = {2, 4, 2, 2, 2};
    // The drums follow on channels 127 to 131, each drawing from its own key set with fixed motif
    // lengths 2, 4, 2, 2, 2. None of them has a key register.
    for (int d = 0; d < 5; ++d) {
        const CMusicPerformer& p = music.m_performers[127 + d];
        EXPECT_TRUE(p.m_drum);
        EXPECT_EQ(p.m_channel, 127 + d);
        EXPECT_TRUE(drumKeys[d].count(p.m_instrument)) << "drum " << d;
        EXPECT_EQ(p.m_rhythmStyle, 2);
        EXPECT_NE(p.m_melodyStyle, 0) << "a drum must never lead";
        EXPECT_EQ(p.m_motifLength, motif[d]);
        EXPECT_EQ(p.m_centreKey, 0);
        EXPECT_EQ(p.m_lowestKey, 0);
        EXPECT_EQ(p.m_highestKey, 0);
    }
    // Default density: 0.5 .. 2 beats. Bass drum 1..2 beats, snare 0.25..2, toms 0.5..2.
    EXPECT_EQ(music.m_performers[127].m_shortestNote, 8);
    EXPECT_EQ(music.m_performers[127].m_longestNote, 16);
    EXPECT_EQ(music.m_performers[128].m_shortestNote, 2);
    EXPECT_EQ(music.m_performers[128].m_longestNote, 16);
    EXPECT_EQ(music.m_performers[129].m_shortestNote, 4);
}

TEST(MusicComposer, EmptyOrchestraLeavesOnlyTheFiveDrums) {
    auto segment = NewSegment(5);
    segment->m_music.m_params.m_orchestra.clear();
    ASSERT_TRUE(ComposeMusicSegment(*segment));
    const CMusic& music = segment->m_music;
    // With no melodic performers, the five drums take channels 0 to 4 instead of 127 onward.
    ASSERT_EQ(music.m_performers.size(), 5u);
    EXPECT_EQ(music.m_performerCount, 5);
    for (int d = 0; d < 5; ++d) {
        EXPECT_TRUE(music.m_performers[d].m_drum);
        EXPECT_EQ(music.m_performers[d].m_channel, d);
    }
}

TEST(MusicComposer, FreshPhrasesFollowTheGrid) {
    auto segment = NewSegment(6);
    CMusicParams& params = segment->m_music.m_params;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomSeed(seed);
        CMusicPhrase phrase;
        MakeFreshPhrase(params, 0.5, 2.0, phrase);
        ASSERT_EQ(phrase.m_slotCount, 128);
        ASSERT_EQ(phrase.m_slotPitches.size(), 128u);
        ASSERT_EQ(phrase.m_slotOnsets.size(), 128u);
        // Each bar holds one chord of 4 beats or two of 2, and the chords follow the table.
        double beats = 0.0;
        std::set<double> boundaries;
        for (const CMusicChord& chord : phrase.m_chords) {
            EXPECT_TRUE(chord.m_length == 4.0 || chord.m_length == 2.0);
            beats += chord.m_length;
            boundaries.insert(beats);
        }
        for (double bar : {4.0, 8.0, 12.0, 16.0})
            EXPECT_TRUE(boundaries.count(bar)) << "no chord crosses bar line " << bar;
        EXPECT_DOUBLE_EQ(beats, 16.0);
        for (size_t i = 1; i < phrase.m_chords.size(); ++i) {
            // Wherever degree 4 appears, the next chord must be degree 0.
            if (phrase.m_chords[i - 1].m_degree == 4)
                EXPECT_EQ(phrase.m_chords[i].m_degree, 0) << "V resolves to I";
        }
        // Notes: scale tones, lengths 0.5..2 beats, covering the phrase.
        double noteBeats = 0.0;
        for (const CMusicNote& note : phrase.m_notes) {
            // Snap must leave each key unchanged, so every note is already a scale tone.
            EXPECT_EQ(params.m_scale.Snap(note.m_key), note.m_key);
            EXPECT_GE(note.m_length, 0.5);
            EXPECT_LE(note.m_length, 2.0);
            noteBeats += note.m_length;
        }
        EXPECT_DOUBLE_EQ(noteBeats, 16.0);
    }
}

TEST(MusicComposer, VariationWithoutImprovisationKeepsMelodyAndRhythm) {
    auto segment = NewSegment(7);
    CMusicParams& params = segment->m_music.m_params;
    const CMusicPhrase& source = segment->m_music.m_pattern.m_phrases[0];
    std::set<int> keptBars;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RandomSeed(seed);
        // Variation probability 0 keeps the source's slot pitches and onsets exactly, which the
        // next two checks compare.
        params.m_variationProbability = 0.0;
        CMusicPhrase varied;
        MakeVariation(params, source, varied);
        EXPECT_EQ(varied.m_slotPitches, source.m_slotPitches) << seed;
        EXPECT_EQ(varied.m_slotOnsets, source.m_slotOnsets) << seed;
        EXPECT_EQ(varied.m_melodyMode, 1);
        // Kept bars repeat the source's first bar.
        std::vector<CMusicChord> firstBar;
        // Collects the source's opening chords until they fill 4 beats, either one chord of 4 or
        // two of 2.
        for (double beats = 0; beats < 4.0; beats += source.m_chords[firstBar.size()].m_length)
            firstBar.push_back(source.m_chords[firstBar.size()]);
        int bars = 0;
        size_t c = 0;
        // Counts how many whole bars at the start of the variation repeat that first bar, capped
        // at the phrase's 4 bars.
        while (c + firstBar.size() <= varied.m_chords.size() &&
               std::equal(firstBar.begin(), firstBar.end(), varied.m_chords.begin() + c,
                          [](const CMusicChord& a, const CMusicChord& b) {
                              return a.m_degree == b.m_degree && a.m_length == b.m_length;
                          })) {
            ++bars;
            c += firstBar.size();
        }
        keptBars.insert(std::min(bars, 4));
    }
    // Over 60 seeds, at least three different kept-bar counts must occur.
    EXPECT_GE(keptBars.size(), 3u) << "the number of kept bars is drawn";
}

TEST(MusicComposer, VariationOfItselfAndOfAnEmptyPhraseStayWellFormed) {
    auto segment = NewSegment(8);
    CMusicParams& params = segment->m_music.m_params;
    CMusicPhrase& phrase = segment->m_music.m_pattern.m_phrases[0];
    // Source and output are the same object here; the in-place result must still hold 128 slots
    // and some notes.
    MakeVariation(params, phrase, phrase);
    EXPECT_EQ(phrase.m_slotPitches.size(), 128u);
    EXPECT_FALSE(phrase.m_notes.empty());
    CMusicPhrase empty, out;
    // Even an empty source yields a full 128-slot grid with chords and notes.
    MakeVariation(params, empty, out);
    EXPECT_EQ(out.m_slotOnsets.size(), 128u);
    EXPECT_FALSE(out.m_chords.empty());
    EXPECT_FALSE(out.m_notes.empty());
}

TEST(MusicComposer, UnusableGridComposesNothing) {
    auto segment = NewSegment(9);
    const size_t performers = segment->m_music.m_performers.size();
    segment->m_music.m_params.m_slotLength = 0.0; // only a damaged file holds this
    // A slot length of 0 leaves no usable grid, so ComposeMusic returns false and the performers
    // stay as they were.
    EXPECT_FALSE(ComposeMusic(segment->m_music));
    EXPECT_EQ(segment->m_music.m_performers.size(), performers);
}

TEST(MusicComposer, ComposingAgainKeepsTheChosenOrchestra) {
    auto segment = NewSegment(12);
    segment->m_music.m_params.m_orchestra = {13, 31};
    const std::vector<int32_t> pitches = segment->m_music.m_pattern.m_phrases[0].m_slotPitches;
    // Recomposing draws new pitches, but it keeps the orchestra set above, so every melodic
    // performer plays instrument 13 or 31.
    segment->ComposeMusic(); // the Compose command and the recomposition after old files
    const CMusic& music = segment->m_music;
    EXPECT_EQ(music.m_params.m_orchestra, (std::vector<int32_t>{13, 31}));
    EXPECT_NE(music.m_pattern.m_phrases[0].m_slotPitches, pitches);
    for (int i = 0; i < 127; ++i)
        EXPECT_TRUE(music.m_performers[i].m_instrument == 13 ||
                    music.m_performers[i].m_instrument == 31);
}
