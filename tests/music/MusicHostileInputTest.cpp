// Damaged and hostile music records: every failure must be a CArchiveException, and no list may
// be allocated beyond what the bytes left can back. This executable replaces the global
// operator new to record the largest single allocation made while a record is being read.

#include "model/Archive.h"
#include "music/Music.h"

#include "MusicFixtures.h"
#include "MusicLayout.h"

#include "../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

using namespace music_test;

namespace {

using Bytes = std::vector<uint8_t>;

enum class Outcome { Loaded, ArchiveError };

/// Loads a `Record` from `bytes` and returns how it ended; fails the test on any other
/// exception or on an allocation far beyond what the input could back.
template <typename Record = CMusic> Outcome GuardedLoad(const Bytes& bytes, int version = 7012) {
    Record record;
    allocation_counter::Largest() = 0;
    allocation_counter::Armed() = true;
    Outcome outcome = Outcome::Loaded;
    try {
        Load(record, bytes, version);
    } catch (const CArchiveException&) {
        outcome = Outcome::ArchiveError;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected exception: " << e.what();
    }
    allocation_counter::Armed() = false;
    // Every element costs at least a few encoded bytes; allow a generous in-memory factor.
    const size_t bound = 8 * sizeof(CMusicPerformer) * (bytes.size() / 100 + 1) + 4096;
    EXPECT_LE(allocation_counter::Largest().load(), bound)
        << "input of " << bytes.size() << " bytes";
    return outcome;
}

Bytes SmallMusic() {
    CMusic music;
    FillMusic(music, 2);
    return Store(music);
}

void PutInt32(Bytes& bytes, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

} // namespace

TEST(MusicHostileInput, EveryTruncationThrows) {
    const Bytes full = SmallMusic();
    ASSERT_EQ(GuardedLoad(full), Outcome::Loaded);
    for (size_t n = 0; n < full.size(); ++n)
        ASSERT_EQ(GuardedLoad(Bytes(full.begin(), full.begin() + n)), Outcome::ArchiveError) << n;
}

TEST(MusicHostileInput, CountsTheFileCannotBackAreRefusedBeforeAllocating) {
    CMusic music;
    FillMusic(music, 1);
    const Bytes good = Store(music);
    const size_t params = Store(music.m_params).size();
    const size_t performerList = 4 + params;
    const size_t firstPhraseChords = performerList + 4 + 4 + 1 + 4 * 9 + 12;
    // Scale key and mode, beats, bars, six doubles, phrase count, theme variation, repetitions,
    // phrase mode, improvisation, variation mode, drum limit, spare.
    const size_t orchestraCount = 2 + 4 + 4 + 4 + 8 * 6 + 4 + 8 + 4 + 4 + 8 + 4 + 4 + 4;
    ASSERT_EQ(good[4 + orchestraCount], 4u) << "orchestra count where the layout puts it";

    struct Case {
        const char* what;
        size_t at;
        Bytes patch;
    };
    const Case cases[] = {
        {"performer count 2^31-1", performerList, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"negative performer count", performerList, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"huge chord count", firstPhraseChords, {0x00, 0x00, 0x00, 0x40}},
        {"negative chord count", firstPhraseChords, {0x00, 0x00, 0x00, 0x80}},
        {"16-bit orchestra count", 4 + orchestraCount, {0xFE, 0xFF}},
        {"32-bit orchestra count", 4 + orchestraCount, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + c.at);
        EXPECT_EQ(GuardedLoad(bytes), Outcome::ArchiveError) << c.what;
    }
}

TEST(MusicHostileInput, HugeCountsInSmallRecordsThrow) {
    // A chord claiming 0xFFFFFFFF triad degrees, a phrase claiming 2^30 onsets, a music whose
    // performers claim 2^31-1 notes each: all must stop at the count.
    Bytes chord = {0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0};
    EXPECT_EQ(GuardedLoad<CMusicChord>(chord), Outcome::ArchiveError);

    CMusicPhrase phrase;
    Bytes onsets = Store(phrase);
    onsets.resize(onsets.size() - 2);
    for (uint8_t b : {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 0x01})
        onsets.push_back(b);
    EXPECT_EQ(GuardedLoad<CMusicPhrase>(onsets), Outcome::ArchiveError);

    CMusicPerformer performer;
    Bytes notes = Store(performer);
    PutInt32(notes, notes.size() - 28, 0x7FFFFFFF);
    EXPECT_EQ(GuardedLoad<CMusicPerformer>(notes), Outcome::ArchiveError);
}

TEST(MusicHostileInput, RandomDamageNeverEscapesAsAnotherError) {
    const Bytes good = SmallMusic();
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<size_t> position(0, good.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    int loaded = 0;
    for (int round = 0; round < 1500; ++round) {
        Bytes bytes = good;
        const int edits = 1 + round % 4;
        for (int e = 0; e < edits; ++e)
            bytes[position(rng)] = static_cast<uint8_t>(round % 3 == 0 ? 0xFF : value(rng));
        if (GuardedLoad(bytes, round % 2 ? 7012 : 6035) == Outcome::Loaded)
            ++loaded;
    }
    EXPECT_GT(loaded, 0) << "some damage (in doubles, keys) still reads";
}
