/*
 * Checks HSL-to-RGB colour conversion and the track list: the seven default tracks, audibility
 * under solo and mute, moving, inserting near a track, duplicating with deep copies of segments,
 * and removing empty tracks. Names and MakeABCD let each case build four named tracks and compare
 * the resulting order as one short string.
 */
#include "model/RgbColor.h"
#include "model/Tracks.h"

#include <gtest/gtest.h>

namespace {
// Joins the one-letter track names, so an order reads as a string such as "BCAD".
std::string Names(const CTracks& t) {
    std::string s;
    for (int i = 0; i < t.GetCount(); ++i)
        s += t.Get(i)->m_name;
    return s;
}

// Clears the list, then appends four tracks of kind 3 at position -1 (the end), named A to D in
// order.
void MakeABCD(CTracks& t) {
    t.RemoveAll();
    for (const char* n : {"A", "B", "C", "D"}) {
        int i = t.InsertTrack(-1, 3);
        t.SetTrackName(i, n);
    }
}
} // namespace

TEST(Colour, HslConversionAndReferenceOrder) {
    EXPECT_EQ(HslToRgb(0.0, 1.0, 0.5), CRgbColor::FromRgb(255, 0, 0));
    // Zero saturation gives grey whatever the hue, and lightness 0.5 gives 127 in each channel.
    EXPECT_EQ(HslToRgb(0.3, 0.0, 0.5), CRgbColor::FromRgb(127, 127, 127));
    CRgbColor tone = HslToRgb(0.5, 0.5, 0.5); // cyan-ish: (63, 191, 191)
    EXPECT_EQ(tone, CRgbColor::FromRgb(63, 191, 191));
    // Value packs red in the low byte and blue in the third: 1 + 2·256 + 3·65536.
    EXPECT_EQ(CRgbColor::FromRgb(1, 2, 3).Value(), 3u * 65536 + 2 * 256 + 1);
}

TEST(Tracks, ResetGivesOneEmptyTrackPerKind) {
    CTracks t;
    t.ResetTracks();
    ASSERT_EQ(t.GetCount(), 7);
    const char* names[] = {"Voice", "Music", "Nature", "Tone", "Noise", "Breathwork",
                           "External Audio"};
    for (int i = 0; i < 7; ++i) {
        // The reset tracks take kinds 0 to 6 in order, and each one's colour comes from its kind's
        // hue at saturation and lightness 0.5.
        EXPECT_EQ(t.Get(i)->m_kind, i);
        EXPECT_EQ(t.Get(i)->DisplayName(), names[i]);
        EXPECT_EQ(t.Get(i)->m_segments.GetCount(), 0);
        EXPECT_EQ(t.Get(i)->m_colour, HslToRgb(KindHue(i), 0.5, 0.5));
    }
}

TEST(Tracks, AudibilityFollowsSoloThenMute) {
    CTracks t;
    t.ResetTracks();
    EXPECT_TRUE(t.IsTrackAudible(0));
    t.Get(2)->m_solo = true;
    t.Get(3)->m_mute = true;
    t.Get(3)->m_solo = true;
    // Once any track is soloed, only soloed tracks sound. Track 3 is both muted and soloed and
    // still sounds, so solo outranks mute.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(t.IsTrackAudible(i), i == 2 || i == 3) << i;
    t.ClearMuteSolo();
    EXPECT_TRUE(t.IsTrackAudible(3));
    // An index past the last track (9 of 7) reads as not audible.
    EXPECT_FALSE(t.IsTrackAudible(9));
}

TEST(Tracks, MoveTrack) {
    struct Case {
        int from, to;
        const char* result;
    } cases[] = {{0, 3, "BCAD"}, {3, 0, "DABC"}, {0, 4, "BCDA"},
                 {1, 1, "ABCD"}, {0, 5, "ABCD"}, {2, 1, "ACBD"}};
    for (const Case& c : cases) {
        CTracks t;
        MakeABCD(t);
        t.MoveTrack(c.from, c.to);
        EXPECT_EQ(Names(t), c.result) << c.from << "->" << c.to;
    }
}

TEST(Tracks, InsertNearAndDuplicate) {
    CTracks t;
    MakeABCD(t);
    t.Get(3)->m_colour = CRgbColor::FromRgb(9, 9, 9);
    // Inserting before track 3 returns 3, and the new track takes that neighbour's colour with the
    // requested kind 0. With the flag true, the insert goes after index 4, at 5.
    EXPECT_EQ(t.InsertTrackNear(3, 0, false), 3);
    EXPECT_EQ(t.Get(3)->m_colour, CRgbColor::FromRgb(9, 9, 9));
    EXPECT_EQ(t.Get(3)->m_kind, 0);
    EXPECT_EQ(t.InsertTrackNear(4, 0, true), 5);
    EXPECT_EQ(t.GetCount(), 6);

    CTracks d;
    MakeABCD(d);
    CTrack* b = d.Get(1);
    b->m_mute = true;
    b->m_colour = CRgbColor::FromRgb(4, 5, 6);
    for (double start : {0.1, 0.5}) {
        auto s = CreateSegment(3);
        s->m_start = start;
        s->m_end = start + 0.2;
        s->m_name = "seg";
        b->m_segments.AddSegment(std::move(s));
    }
    // The copy goes right after the original, with the same name, mute and colour, and new segment
    // objects holding the same times.
    EXPECT_EQ(d.DuplicateTrack(1), 2);
    CTrack* copy = d.Get(2);
    EXPECT_EQ(copy->m_name, "B");
    EXPECT_TRUE(copy->m_mute);
    EXPECT_EQ(copy->m_colour, CRgbColor::FromRgb(4, 5, 6));
    ASSERT_EQ(copy->m_segments.GetCount(), 2);
    EXPECT_NE(copy->m_segments.Get(0), b->m_segments.Get(0));
    EXPECT_DOUBLE_EQ(copy->m_segments.Get(1)->m_start, 0.5);

    // Only the two B tracks hold segments, so they are the only ones kept.
    d.RemoveEmptyTracks();
    EXPECT_EQ(Names(d), "BB");
}
