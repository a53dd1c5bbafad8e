// The scale, chord and chord-progression operations the composer builds on. Expected values
// come from the major scale and the progression table as written down for the composer, not
// from the code under test.

#include "model/Random.h"
#include "music/MusicChord.h"
#include "music/MusicScale.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// Snap keeps the octave and raises the pitch class to the next major-scale tone. For example, 61
// (class 1) becomes 62 and 126 (class 6) becomes 127, while scale tones such as 11 stay.
TEST(MusicScale, SnapRaisesToTheNextScaleToneInTheSameOctave) {
    const CMusicScale scale;
    const struct {
        int key;
        int snapped;
    } cases[] = {
        {61, 62}, {71, 71}, {66, 67}, {60, 60}, {63, 64},   {68, 69},   {70, 71},
        {65, 65}, {0, 0},   {1, 2},   {13, 14}, {127, 127}, {126, 127}, {11, 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scale.Snap(c.key), c.snapped) << "key " << c.key;
}

// Set only records the key and mode. The degrees stay C major, so 66 still snaps to 67.
TEST(MusicScale, KeyAndModeAreStoredButNeverChangeTheDegrees) {
    const std::vector<int16_t> major = {0, 2, 4, 5, 7, 9, 11};
    CMusicScale scale;
    EXPECT_EQ(scale.m_degrees, major);
    scale.Set(5, 3);
    EXPECT_EQ(scale.m_key, 5);
    EXPECT_EQ(scale.m_mode, 3);
    EXPECT_EQ(scale.m_degrees, major);
    EXPECT_EQ(scale.Snap(66), 67) << "a scale on key 5 still snaps to C major";
}

// The degree is taken modulo 7 before the semitone is looked up. So 11 acts as 4 (7 semitones) and
// -1 as 6 (11 semitones).
TEST(MusicScale, DegreeSemitoneWrapsAroundTheOctave) {
    const struct {
        int degree;
        int semitone;
    } cases[] = {{0, 0}, {1, 2}, {3, 5}, {4, 7}, {6, 11}, {7, 0}, {11, 7}, {-1, 11}, {-7, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CMusicScale::DegreeSemitone(c.degree), c.semitone) << "degree " << c.degree;
}

TEST(MusicChord, NewChordIsTheTonicTriadWithoutLength) {
    const CMusicChord chord;
    EXPECT_EQ(chord.m_degree, 0);
    EXPECT_EQ(chord.m_length, 0.0);
    EXPECT_EQ(chord.m_triad, (std::vector<int16_t>{0, 2, 4}));
}

// Contains compares pitch classes, so the A, C and E of any octave match. 21 and 0 count, but -1
// does not.
TEST(MusicChord, TriadOfTheSixthDegreeWrapsAndContainsAcE) {
    CMusicChord chord;
    chord.Set(5, 2.0);
    EXPECT_EQ(chord.m_degree, 5);
    EXPECT_EQ(chord.m_length, 2.0);
    EXPECT_EQ(chord.m_triad, (std::vector<int16_t>{5, 0, 2}));
    for (int key : {69, 60, 64, 57, 72, 76, 21, 0})
        EXPECT_TRUE(chord.Contains(key)) << "key " << key;
    for (int key : {62, 65, 67, 71, 61, 70, -1})
        EXPECT_FALSE(chord.Contains(key)) << "key " << key;
}

// The triad 4, 6, 1 is G, B and D. D comes from the next octave, while C is outside the chord.
TEST(MusicChord, DominantTriadCrossesTheOctave) {
    const CMusicChord chord(4, 4.0);
    EXPECT_EQ(chord.m_triad, (std::vector<int16_t>{4, 6, 1}));
    EXPECT_TRUE(chord.Contains(67));  // G
    EXPECT_TRUE(chord.Contains(71));  // B
    EXPECT_TRUE(chord.Contains(74));  // D
    EXPECT_FALSE(chord.Contains(72)); // C
}

// Reseeding after each test keeps the random sequence that other tests see independent of these
// draws.
class NextDegreeTest : public ::testing::Test {
protected:
    void TearDown() override { RandomSeed(1); }
};

// The dominant's row in the table holds only the tonic, so any seed gives 0.
TEST_F(NextDegreeTest, DominantAlwaysResolvesToTheTonic) {
    RandomSeed(12345);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(CMusicChord::NextDegree(4), 0);
}

// Over 5000 draws with no previous degree, each of the seven degrees must appear and none may fall
// outside 0 to 6.
TEST_F(NextDegreeTest, WithoutPreviousEveryDegreeOccursAndNeverSeven) {
    RandomSeed(777);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int degree = CMusicChord::NextDegree(CMusicChord::kNoDegree);
        ASSERT_GE(degree, 0);
        ASSERT_LE(degree, 6);
        seen.insert(degree);
    }
    EXPECT_EQ(seen.size(), 7u);
}

// The expected degree is the row entry at index floor(u × row size). Reseeding makes NextDegree
// draw the same u. For example, with the row 3, 4, 6 and u = 0.5, the index is 1, giving 4.
TEST_F(NextDegreeTest, TheDrawPicksTheTableEntryInStoredRowOrder) {
    // Row order matters: the same random draw must give the same degree as the stored table.
    const std::vector<std::vector<int>> rows = {
        {1, 2, 3, 4, 5, 6}, {3, 4, 6}, {1, 3, 5}, {0, 2, 4, 6}, {0}, {1, 3, 4, 0}, {0, 2},
    };
    for (int previous = 0; previous < 7; ++previous) {
        std::set<int> seen;
        for (uint32_t i = 1; i < 400; ++i) {
            // Multiplying by a large odd constant spreads consecutive i over the 32-bit seed
            // range.
            const uint32_t seed = i * 2654435761u; // spread over the whole state
            RandomSeed(seed);
            const double u = RandomUnit();
            const auto& row = rows[previous];
            const int expected = row[static_cast<size_t>(u * row.size())];
            RandomSeed(seed);
            ASSERT_EQ(CMusicChord::NextDegree(previous), expected)
                << "previous " << previous << " seed " << seed;
            seen.insert(expected);
        }
        // Every entry of each row must turn up in 399 seeds, so no entry is unreachable.
        EXPECT_EQ(seen.size(), rows[previous].size()) << "previous " << previous;
    }
}

// Previous degrees outside 0 to 6 must still give a degree from 0 to 6.
TEST_F(NextDegreeTest, PreviousOutsideTheScaleCountsAsNone) {
    RandomSeed(99);
    for (int previous : {7, 100, -2, -1000}) {
        for (int i = 0; i < 200; ++i) {
            const int degree = CMusicChord::NextDegree(previous);
            ASSERT_GE(degree, 0);
            ASSERT_LE(degree, 6);
        }
    }
}
