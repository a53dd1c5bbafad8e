// The music records as stored in session files: exact bytes of small records, the field order
// of every record against an independent encoder (MusicLayout.h, written from the file format's
// tables), the older layouts, round trips and copies. Fixtures are built in code
// (MusicFixtures.h); there are no data files to regenerate.

#include "model/Archive.h"
#include "music/Music.h"
#include "music/RecordLists.h"

#include "MusicFixtures.h"
#include "MusicLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace music_test;

namespace {
using Bytes = std::vector<uint8_t>;
} // namespace

// The chord is written as an int16 degree, its length as a little-endian double (2.0 is
// 0x4000000000000000), then a two-byte count and the int16 triad. Degree 5 wraps past the seventh
// degree, so the triad is 5, 0, 2.
TEST(MusicRecordBytes, ChordAndNoteAreEncodedExactly) {
    CMusicChord chord(5, 2.0);
    EXPECT_EQ(Store(chord), (Bytes{0x05, 0x00,                                     // degree
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, // 2.0
                                   0x03, 0x00,                                     // count
                                   0x05, 0x00, 0x00, 0x00, 0x02, 0x00}));          // triad

    // The note is written as an int32 key (62 = 0x3E), then three doubles: the length 0.5 and the
    // two spares, 28 bytes in all.
    CMusicNote note(62, 0.5);
    // A non-zero second spare shows that it is written, and that it comes last, after the zero
    // first spare.
    note.m_spare2 = -1.0;
    EXPECT_EQ(Store(note), (Bytes{0x3E, 0x00, 0x00, 0x00,                         // key
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, // 0.5
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // spare 1
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF}));

    // A default note has the same 28 bytes, and its key -1 is written as 0xFF bytes.
    CMusicNote rest;
    EXPECT_EQ(Store(rest).size(), 28u);
    EXPECT_EQ(Store(rest)[0], 0xFF) << "a new note is the rest -1";
}

// Counts below 0xFFFF take two bytes. From 0xFFFF on, the 0xFFFF marker is followed by a 32-bit
// count, so 0x10000 is written FF FF 00 00 01 00.
TEST(MusicRecordBytes, ListCountSwitchesToSixBytesAt0xFFFF) {
    // An otherwise empty phrase: 3 int32 + two empty int32 lists + two empty counts = 24 bytes,
    // then the onset count.
    const struct {
        size_t n;
        Bytes count;
    } cases[] = {
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        CMusicPhrase phrase;
        // Each onset takes one byte, so the record is 24 bytes plus the count plus n. For n =
        // 0xFFFE that is 24 + 2 + 65534.
        phrase.m_slotOnsets.assign(c.n, 1);
        const Bytes bytes = Store(phrase);
        ASSERT_EQ(bytes.size(), 24 + c.count.size() + c.n) << c.n;
        EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 24 + c.count.size()), c.count) << c.n;

        CMusicPhrase read;
        // Load returns the number of bytes left unread, so 0 means the reader took the count in
        // the same width the writer chose.
        EXPECT_EQ(Load(read, bytes), 0u);
        EXPECT_EQ(read.m_slotOnsets.size(), c.n);
    }
}

// Each record, from the parameters up to the whole music, must match the encoding of the same
// object byte for byte. A field out of order therefore already fails at the smallest record that
// holds it.
TEST(MusicRecordBytes, EveryRecordFollowsTheFileLayout) {
    CMusic music;
    FillMusic(music, 3);
    EXPECT_EQ(Store(music.m_params),
              Encode([&](CArchive& ar) { EncodeParams(ar, music.m_params); }));
    EXPECT_EQ(Store(music.m_performers[1]),
              Encode([&](CArchive& ar) { EncodePerformer(ar, music.m_performers[1]); }));
    EXPECT_EQ(Store(music.m_pattern.m_current),
              Encode([&](CArchive& ar) { EncodePhrase(ar, music.m_pattern.m_current); }));
    EXPECT_EQ(Store(music), Encode([&](CArchive& ar) { EncodeMusic(ar, music); }));
}

// A new music object must also match the encoder, so the defaults it stores are the ones the
// layout expects.
TEST(MusicRecordBytes, NewMusicIsStoredWithItsDefaults) {
    CMusic music;
    const Bytes bytes = Store(music);
    EXPECT_EQ(bytes, Encode([&](CArchive& ar) { EncodeMusic(ar, music); }));
    // Performer count 0, then the scale key 0 and mode 0, 4 beats per bar, 4 bars.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 18),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0}));
    const CMusicParams& p = music.m_params;
    EXPECT_EQ(p.m_twoChordProbability, 0.8);
    EXPECT_EQ(p.m_slotLength, 0.125);
    EXPECT_EQ(p.m_performerLimit, 127);
    EXPECT_EQ(p.m_spare22, 1);
    EXPECT_EQ(p.m_panMode, 0);
    EXPECT_TRUE(p.m_orchestra.empty());
    EXPECT_TRUE(music.m_performers.empty());
    EXPECT_TRUE(music.m_pattern.m_phrases.empty());
}

// Each list is a four-byte count of 3 followed by three copies of one stored element. A reader
// that rejected counts too large for the remaining bytes would wrongly refuse this exact fit.
TEST(MusicRecordBytes, ListsOfSmallestElementsThatExactlyFillTheFileAreAccepted) {
    // The per-element minimum used to refuse impossible counts must never refuse a real list.
    auto loadList = [](auto element, const Bytes& oneEncoded, int version) {
        Bytes bytes = {3, 0, 0, 0};
        for (int i = 0; i < 3; ++i)
            bytes.insert(bytes.end(), oneEncoded.begin(), oneEncoded.end());
        // The file version picks the element layout the reader expects.
        CArchive ar(bytes);
        ar.SetFileVersion(version);
        std::vector<decltype(element)> list;
        music_records::SerializeRecordList(ar, list);
        EXPECT_EQ(list.size(), 3u);
        // Nothing left over proves that the three elements used exactly the bytes given.
        EXPECT_EQ(ar.Remaining(), 0u);
    };
    CMusicChord chord;
    // An empty triad makes this the shortest chord encoding.
    chord.m_triad.clear();
    loadList(chord, Store(chord), 7012);
    loadList(CMusicNote{}, Store(CMusicNote{}), 7012);
    loadList(CMusicPhrase{}, Store(CMusicPhrase{}), 7012);
    const CMusicPerformer performer;
    // The pre-7000 performer layout has no register, so it is shorter. Version 6999 makes the
    // reader expect that layout.
    loadList(performer, Encode([&](CArchive& ar) {
                 EncodePerformer(ar, performer, {.performerBefore7000 = true});
             }),
             6999);
}

// The trailing int32 must be the only thing unread, so Load returns 4 for both old versions.
TEST(MusicRecordVersions, ParamsBefore6036SkipFourBytesAndKeepTheNewPanMode) {
    CMusicParams source;
    FillParams(source);
    const Bytes old = Encode([&](CArchive& ar) {
        EncodeParams(ar, source, {.paramsBefore6036 = true});
        ar.WriteInt32(0x7777); // whatever follows must stay unread
    });

    for (int version : {6027, 6035}) {
        CMusicParams read;
        // The degrees are cleared so that the check on the size of 7 can only pass if reading
        // rebuilt them.
        read.m_scale.m_degrees.clear();
        EXPECT_EQ(Load(read, old, version), 4u) << version;
        // The old layout leaves the pan mode at a new object's 0, so the expected bytes are the
        // source with the pan mode reset.
        EXPECT_EQ(read.m_panMode, 0) << "absent in old files: a new object's value";
        CMusicParams expected;
        expected.CopyFrom(source);
        expected.m_panMode = 0;
        EXPECT_EQ(Store(read), Store(expected)) << version;
        EXPECT_EQ(read.m_scale.m_degrees.size(), 7u) << "degrees rebuilt on reading";
    }

    // From 6036 on the pan mode is read, so the source's value of 2 comes back.
    CMusicParams current;
    EXPECT_EQ(Load(current, Store(source), 6036), 0u);
    EXPECT_EQ(current.m_panMode, 2);
}

// Files before 7000 have no lowest or highest key. Reading sets 30 and 85 in place of the source's
// 44 and 77.
TEST(MusicRecordVersions, PerformerBefore7000HasNoRegister) {
    CMusicPerformer source = MakePerformer(9, false);
    source.m_lowestKey = 44;
    source.m_highestKey = 77;
    const Bytes old =
        Encode([&](CArchive& ar) { EncodePerformer(ar, source, {.performerBefore7000 = true}); });

    CMusicPerformer read;
    EXPECT_EQ(Load(read, old, 6999), 0u);
    EXPECT_EQ(read.m_lowestKey, 30);
    EXPECT_EQ(read.m_highestKey, 85);
    EXPECT_EQ(read.m_channel, 9);
    EXPECT_EQ(read.m_dynamicLevel, source.m_dynamicLevel);
    // Once the source takes the filled-in register, equal bytes show that no other field was lost.
    source.m_lowestKey = 30;
    source.m_highestKey = 85;
    EXPECT_EQ(Store(read), Store(source));

    CMusicPerformer current;
    // At 7000 the same bytes must be read completely with the register present.
    EXPECT_EQ(Load(current, Store(source), 7000), 0u);
}

// Version 6035 is below both 6036 and 7000, so the parameters and every performer use their old
// layouts. Four melodic performers plus five drums give 9.
TEST(MusicRecordVersions, WholeMusicOfA6035FileUsesBothOldLayouts) {
    CMusic source;
    FillMusic(source, 4);
    const Bytes old = Encode([&](CArchive& ar) {
        EncodeMusic(ar, source, {.paramsBefore6036 = true, .performerBefore7000 = true});
    });
    CMusic read;
    EXPECT_EQ(Load(read, old, 6035), 0u);
    ASSERT_EQ(read.m_performers.size(), 9u);
    EXPECT_EQ(read.m_performers[3].m_highestKey, 85);
    EXPECT_EQ(read.m_pattern.m_phrases.size(), 3u);
}

// 127 melodic performers plus five drums give 132. Storing what was read must reproduce the first
// bytes exactly.
TEST(MusicRoundTrip, FullOrchestraWritesIdenticalBytesAfterReading) {
    CMusic source;
    FillMusic(source, 127);
    const Bytes first = Store(source);

    CMusic read;
    EXPECT_EQ(Load(read, first), 0u);
    EXPECT_EQ(Store(read), first);
    EXPECT_EQ(read.m_performerCount, 132) << "the five drums stay in playback after a reload";
    EXPECT_EQ(read.m_params.m_orchestra, source.m_params.m_orchestra);
    EXPECT_EQ(read.m_params.m_scale.m_key, 5);
    EXPECT_EQ(read.m_performers.back().m_drum, true);
    EXPECT_EQ(read.m_pattern.m_current.m_notes.back().m_spare1, 5.25);
}

// After reading, every phrase and performer points at the music's own parameters rather than
// anything from the file. Each performer's note index is reset to -1.
TEST(MusicRoundTrip, ReadingLinksEveryPartToTheOwnParameters) {
    CMusic source;
    FillMusic(source, 2);
    CMusic read;
    Load(read, Store(source));
    const CMusicParams* own = &read.m_params;
    EXPECT_EQ(read.m_pattern.m_params, own);
    EXPECT_EQ(read.m_pattern.m_current.m_params, own);
    for (const auto& phrase : read.m_pattern.m_phrases)
        EXPECT_EQ(phrase.m_params, own);
    for (const auto& p : read.m_performers) {
        EXPECT_EQ(p.m_params, own);
        EXPECT_EQ(p.m_basePhrase.m_params, own);
        EXPECT_EQ(p.m_currentPhrase.m_params, own);
        EXPECT_EQ(p.m_noteIndex, -1);
    }
}

// Reading sets the count to the number of performers read, capped at 132, and caps the limit at
// 127. For example, 3 melodic plus 5 drums gives 8 whatever count was stored, and 140 melodic plus
// 5 drums gives 145, capped to 132.
TEST(MusicRoundTrip, ReadingLimitsPerformerCountAndLimit) {
    const struct {
        int melodic;
        int32_t storedCount;
        int32_t storedLimit;
        int32_t count;
        int32_t limit;
    } cases[] = {
        {3, 500, 300, 8, 127},     // the count follows the performers actually read
        {3, 2, 50, 8, 50},         //
        {127, 132, 127, 132, 127}, // a full orchestra keeps its drums
        {140, 145, 128, 132, 127}, // more than composing can make: capped
        {0, 5, 127, 5, 127},       // empty orchestra: drums only
    };
    for (const auto& c : cases) {
        CMusic source;
        FillMusic(source, c.melodic);
        source.m_performerCount = c.storedCount;
        source.m_params.m_performerLimit = c.storedLimit;
        CMusic read;
        EXPECT_EQ(Load(read, Store(source)), 0u);
        EXPECT_EQ(read.m_performerCount, c.count) << c.melodic << " " << c.storedCount;
        EXPECT_EQ(read.m_params.m_performerLimit, c.limit) << c.storedLimit;
    }
}

// The limits are applied only on reading. Storing twice gives the same bytes and leaves a count of
// 3 and a limit of 200 untouched.
TEST(MusicRoundTrip, StoringDoesNotChangeTheMusic) {
    CMusic music;
    FillMusic(music, 1);
    music.m_performerCount = 3;
    music.m_params.m_performerLimit = 200;
    const Bytes first = Store(music);
    EXPECT_EQ(Store(music), first);
    EXPECT_EQ(music.m_performerCount, 3);
    EXPECT_EQ(music.m_params.m_performerLimit, 200);
}

// The stored bytes of the copy must equal the source's, while its parameter pointers lead to the
// copy's own parameters.
TEST(MusicCopy, CopyIsDeepAndLinkedToItsOwnParameters) {
    CMusic source;
    FillMusic(source, 3);
    source.m_beat = 17.0;
    CMusic copy;
    copy.CopyFrom(source);
    EXPECT_EQ(Store(copy), Store(source));
    EXPECT_EQ(copy.m_beat, 0.0) << "playback position is not copied";

    EXPECT_EQ(copy.m_performers[0].m_params, &copy.m_params);
    EXPECT_EQ(copy.m_performers[0].m_currentPhrase.m_params, &copy.m_params);
    EXPECT_EQ(copy.m_pattern.m_phrases[2].m_params, &copy.m_params);

    // Changing a note, a chord and the orchestra in the copy must leave the source untouched,
    // which shows that none of them is shared.
    copy.m_performers[0].m_notes[0].m_key = 1;
    copy.m_pattern.m_current.m_chords[0].Set(6, 1.0);
    copy.m_params.m_orchestra.push_back(48);
    EXPECT_NE(source.m_performers[0].m_notes[0].m_key, 1);
    EXPECT_NE(source.m_pattern.m_current.m_chords[0].m_degree, 6);
    EXPECT_EQ(source.m_params.m_orchestra.size(), 4u);

    // Copying onto itself must keep the content: 3 melodic performers plus 5 drums remain 8.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.m_performers.size(), 8u);
}
