// The tone-set schedule reader and its import into a session, on small schedules written here.
// What the imported session sounds like is checked by the render test in tests/audio.

#include "model/schedule/Schedule.h"
#include "model/SegmentNoise.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"
#include "model/schedule/ScheduleImport.h"

#include <gtest/gtest.h>

namespace {

// True when any warning contains the text anywhere, so tests can match a fragment of a message.
bool AnyWarningHas(const std::vector<std::string>& warnings, const std::string& text) {
    for (const auto& w : warnings)
        if (w.find(text) != std::string::npos)
            return true;
    return false;
}

// Seconds count from the first time line. "NOW" is 0, and "NOW+01:00:30" is 3630. A leading "+"
// adds to the previous line, and chained parts add up: 3630 + 5 + 60 = 3695. A clock time earlier
// than the previous one wraps past midnight: 23:50 then 00:10 is 1200. Comments, blank lines and
// extra spaces are ignored.
TEST(ScheduleParseTest, TimeLinesCountFromTheStartAndAcrossMidnight) {
    struct Case {
        const char* text;
        std::vector<double> seconds;
    };
    const Case cases[] = {
        {"a: 200/10\nNOW a\n+00:10 a\nNOW+01:00:30 a\n+00:00:05+00:01 a\n", {0, 600, 3630, 3695}},
        {"a: 200/10\n23:50 a\n00:10 a\n00:20:30 a\n", {0, 1200, 1830}},
        {"a: 200/10 # comment\n# whole line\n\n  NOW   a  \n", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Schedule s;
        ASSERT_TRUE(ParseSchedule(c.text, s, nullptr));
        ASSERT_EQ(s.lines.size(), c.seconds.size());
        for (size_t i = 0; i < c.seconds.size(); ++i)
            EXPECT_DOUBLE_EQ(s.lines[i].seconds, c.seconds[i]);
        EXPECT_TRUE(s.warnings.empty());
    }
}

// "-F" gives milliseconds (30000 is 30 s). In "200+10/20" the carrier is 200, the beat 10 and the
// level 20, and "+" sets leftHigher while "-" clears it. A voice with no beat has beat 0. A lone
// "-" is an empty slot. Pink, white and brown give noise types 1, 2 and 0.
TEST(ScheduleParseTest, VoicesMarkersAndOptions) {
    Schedule s;
    ASSERT_TRUE(ParseSchedule("-SE -F 30000 -L 00:05:00\n"
                              "set-1: 200+10/20 150.5-4.25/15 300/5 - pink/30 white/2 brown/7\n"
                              "NOW == set-1 ->\n"
                              "+00:02 <> set-1\n"
                              "+00:03 -= alloff\n",
                              s, nullptr));
    EXPECT_TRUE(s.warnings.empty()) << s.warnings.front();
    EXPECT_DOUBLE_EQ(s.transitionSeconds, 30.0);
    EXPECT_DOUBLE_EQ(*s.lengthSeconds, 300.0);
    const auto& v = s.toneSets["set-1"].voices;
    ASSERT_EQ(v.size(), 7u);
    using K = ScheduleVoice::Kind;
    EXPECT_EQ(v[0].kind, K::Tone);
    EXPECT_DOUBLE_EQ(v[0].carrier, 200);
    EXPECT_DOUBLE_EQ(v[0].beat, 10);
    EXPECT_TRUE(v[0].leftHigher);
    EXPECT_DOUBLE_EQ(v[0].level, 20);
    EXPECT_DOUBLE_EQ(v[1].carrier, 150.5);
    EXPECT_DOUBLE_EQ(v[1].beat, 4.25);
    EXPECT_FALSE(v[1].leftHigher);
    EXPECT_DOUBLE_EQ(v[2].beat, 0);
    EXPECT_EQ(v[3].kind, K::Empty);
    EXPECT_EQ(v[4].kind, K::Noise);
    EXPECT_EQ(v[4].noiseType, 1);
    EXPECT_EQ(v[5].noiseType, 2);
    EXPECT_EQ(v[6].noiseType, 0);
    ASSERT_EQ(s.lines.size(), 3u);
    // "->" sets glideWholePeriod; the "<>" and "-=" markers are stored as the enter and leave
    // characters the test expects.
    EXPECT_TRUE(s.lines[0].glideWholePeriod);
    EXPECT_EQ(s.lines[1].enter, '<');
    EXPECT_EQ(s.lines[1].leave, '>');
    EXPECT_EQ(s.lines[2].enter, '<');
    EXPECT_EQ(s.lines[2].leave, '=');
}

// Unsupported options and voices are named in warnings by their text, quoted source or kind; an
// undefined set and an unparsable line are warned about too, and parsing still succeeds.
TEST(ScheduleParseTest, WhatCannotBeUsedIsNamedInAWarning) {
    Schedule s;
    ASSERT_TRUE(ParseSchedule("-r 44100 -Q\n"
                              "x: bell+400/20 spin:300+4.2/20 mix/50 200@10/20 wave01:200+4/10 "
                              "100+5/10\n"
                              "NOW x\n+00:10 nowhere\nthis is nonsense\n",
                              s, nullptr));
    for (const char* text :
         {"-r 44100", "-Q", "\"bell+400/20\" (bell)", "(spinning noise)", "(mix input)",
          "(isochronic tone)", "(waveform voice)", "\"nowhere\" is not defined", "nonsense"})
        EXPECT_TRUE(AnyWarningHas(s.warnings, text)) << text << "\n" << s.warnings.front();
    // The usable voice keeps its place: the sixth.
    const auto& v = s.toneSets["x"].voices;
    // Unusable voices become Empty slots, so the usable one keeps its position.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].kind, ScheduleVoice::Kind::Empty);
    EXPECT_EQ(v[5].kind, ScheduleVoice::Kind::Tone);

    std::string error;
    // A schedule with no time lines is refused, and the reason is written to error.
    EXPECT_FALSE(ParseSchedule("a: 200/10\n", s, &error));
    EXPECT_EQ(error, "The schedule has no time lines.");
}

// The session runs to the last line's time, or to the "-L" length. A final line other than alloff
// plays 20 minutes more and warns. A 4-second schedule is raised to 10 seconds.
TEST(ScheduleImportTest, SessionLengthFollowsTheSchedule) {
    struct Case {
        const char* text;
        int seconds;
        bool endlessWarning;
    };
    const Case cases[] = {
        {"a: 200+4/20\nNOW a\n+00:30 alloff\n", 1800, false},
        {"a: 200+4/20\nNOW a\n+00:30 a\n", 1800 + 1200, true},
        {"-L 00:10:00\na: 200+4/20\nNOW a\n+00:30 alloff\n", 600, false},
        {"a: 200+4/20\nNOW a\n+00:00:04 alloff\n", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CVarnuDoc doc;
        ScheduleImportResult r = ImportSchedule(c.text, doc);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(doc.m_sessionSeconds, c.seconds);
        EXPECT_EQ(AnyWarningHas(r.warnings, "20 minutes after"), c.endlessWarning);
        // Importing leaves the document unmodified.
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST(ScheduleImportTest, VoicePositionsBecomeTracksAndStretchesSegments) {
    CVarnuDoc doc;
    // "-F 60000" gives one-minute transitions, which set the overlaps traced below.
    ScheduleImportResult r = ImportSchedule("-F 60000\n"
                                            "a: 200+10/40 pink/20\n"
                                            "b: 300-6/20 white/30\n"
                                            "c: 150/30 bell+100/10\n"
                                            "NOW a\n"
                                            "+00:10 b\n"
                                            "+00:10 -- c\n"
                                            "+00:10 alloff\n",
                                            doc);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(AnyWarningHas(r.warnings, "bell"));
    EXPECT_EQ(doc.m_sessionSeconds, 1800);
    ASSERT_EQ(doc.m_tracks.GetCount(), 2);
    const CTrack& tones = *doc.m_tracks.Get(0);
    const CTrack& noise = *doc.m_tracks.Get(1);
    EXPECT_EQ(tones.m_kind, static_cast<int32_t>(SegmentKind::Tone));
    EXPECT_EQ(tones.m_name, "Tone 1");
    EXPECT_EQ(noise.m_name, "Noise 2");

    // "+" and "-" beats have opposite channels, so a and b are two tones that cross-fade in
    // 9..10 min; c comes after a fade through silence in 19..20 min, and leaves through silence
    // too ("--"): it has faded out half-way through the last minute.
    ASSERT_EQ(tones.m_segments.GetCount(), 3);
    auto* a = static_cast<CSegmentTone*>(tones.m_segments.Get(0));
    auto* b = static_cast<CSegmentTone*>(tones.m_segments.Get(1));
    auto* c = static_cast<CSegmentTone*>(tones.m_segments.Get(2));
    EXPECT_EQ(a->m_name, "a");
    EXPECT_DOUBLE_EQ(a->m_start, 0);
    EXPECT_DOUBLE_EQ(a->m_end, 600.0 / 1800);
    // Positions are fractions of the 1800-second session: b starts 60 s before a ends, 540 / 1800
    // = 0.3.
    EXPECT_DOUBLE_EQ(b->m_start, 540.0 / 1800);
    EXPECT_DOUBLE_EQ(b->m_end, 1170.0 / 1800);
    EXPECT_DOUBLE_EQ(c->m_start, 1170.0 / 1800);
    EXPECT_DOUBLE_EQ(c->m_end, 1770.0 / 1800);
    EXPECT_TRUE(a->m_brainwaves.m_swapChannels);
    EXPECT_FALSE(b->m_brainwaves.m_swapChannels);
    // c has no beat, so it gets no entrainment.
    EXPECT_EQ(c->m_brainwaves.GetChoice(), CBrainwavesLocal::NoEntrainment);
    EXPECT_EQ(a->m_carrier.GetMode(), PropertyMode::Value);
    EXPECT_DOUBLE_EQ(a->m_carrier.m_value, 200);
    // Fades live in the volume graph (40 mid-segment, 0 at the end), not in the fade fields.
    EXPECT_EQ(a->m_volume.GetMode(), PropertyMode::Graph);
    EXPECT_NEAR(a->m_volume.ValueAt(0.5), 40, 1e-9);
    EXPECT_NEAR(a->m_volume.ValueAt(1.0), 0, 1e-9);
    EXPECT_NEAR(a->m_brainwaves.m_frequency.ValueAt(0.5), 10, 1e-9);
    EXPECT_DOUBLE_EQ(a->m_fadeInSeconds, 0);
    EXPECT_DOUBLE_EQ(a->m_fadeOutSeconds, 0);

    // Pink then white: two noise segments of their colours.
    ASSERT_EQ(noise.m_segments.GetCount(), 2);
    EXPECT_EQ(static_cast<CSegmentNoise*>(noise.m_segments.Get(0))->m_noiseType, 1);
    EXPECT_EQ(static_cast<CSegmentNoise*>(noise.m_segments.Get(1))->m_noiseType, 2);
}

TEST(ScheduleImportTest, LongSchedulesSplitSegmentsBeforeTheirGraphsFillUp) {
    std::string text = "-F 1000\n";
    // 300 sets a minute apart on one track with 1-second transitions would need more volume points
    // than one graph holds, so the import must split segments.
    for (int i = 0; i < 300; ++i)
        text += "s" + std::to_string(i) + ": " + std::to_string(100 + i) + "+4/20\n";
    for (int i = 0; i < 300; ++i)
        text += "+00:01 s" + std::to_string(i) + "\n";
    text += "+00:01 alloff\n";
    CVarnuDoc doc;
    ASSERT_TRUE(ImportSchedule(text, doc).ok);
    const CSegments& segments = doc.m_tracks.Get(0)->m_segments;
    EXPECT_GT(segments.GetCount(), 1);
    for (int i = 0; i < segments.GetCount(); ++i)
        EXPECT_LE(segments.Get(i)->m_volume.m_graph.GetPointCount(), CGraph::kMaxPoints);
    // The pieces join up: each starts where the one before ended.
    for (int i = 1; i < segments.GetCount(); ++i)
        EXPECT_DOUBLE_EQ(segments.Get(i)->m_start, segments.Get(i - 1)->m_end);
}

// Mangled schedules (characters dropped, doubled or replaced, deterministic draws) must import
// or be refused without harm: every imported session has valid segments and graphs and reads
// back from its own file bytes.
TEST(ScheduleImportTest, MangledSchedulesImportSoundlyOrNotAtAll) {
    // The seed text covers options, extreme values, markers, a midnight wrap and a zero-length
    // step, so edits land near each of them.
    const std::string seed = "-SE -F 20000 -L 01:00:00\n"
                             "a: 200+10/40 pink/20 150-4/10 -\n"
                             "b: 9999999+999/900 white/100 30/5 brown/3\n"
                             "NOW a\n+00:10 == b ->\n23:59:59 <> a\n00:00:01 -- b\n"
                             "+00:00:00 alloff\n";
    const std::string alphabet = "0123456789:+-/=<>. \nabNOWpinkalloff#";
    // A linear congruential generator with its own fixed state, so every run mangles the same 400
    // texts whatever the program's generator does; below(n) takes 15 bits of state modulo n.
    uint32_t state = 12345;
    auto below = [&](size_t n) {
        state = state * 214013u + 2531011u;
        return static_cast<size_t>((state >> 16) & 0x7FFF) % n;
    };
    for (int round = 0; round < 400; ++round) {
        std::string text = seed;
        // One to six edits per round: erase one to four characters, duplicate up to eight in
        // place, or replace one with a character from alphabet.
        for (int edits = 1 + static_cast<int>(below(6)); edits > 0; --edits) {
            size_t at = below(text.size());
            switch (below(3)) {
            case 0:
                text.erase(at, 1 + below(4));
                break;
            case 1:
                text.insert(at, text.substr(at, 1 + below(8)));
                break;
            default:
                text[at] = alphabet[below(alphabet.size())];
            }
        }
        SCOPED_TRACE(text);
        CVarnuDoc doc;
        // A refused import is acceptable; only accepted sessions are checked.
        if (!ImportSchedule(text, doc).ok)
            continue;
        ASSERT_GE(doc.m_sessionSeconds, CVarnuDoc::kMinSessionSeconds);
        ASSERT_LE(doc.m_sessionSeconds, CVarnuDoc::kMaxSessionSeconds);
        for (int t = 0; t < doc.m_tracks.GetCount(); ++t) {
            const CSegments& segments = doc.m_tracks.Get(t)->m_segments;
            for (int i = 0; i < segments.GetCount(); ++i) {
                const CSegment& seg = *segments.Get(i);
                ASSERT_LE(0.0, seg.m_start);
                ASSERT_LT(seg.m_start, seg.m_end);
                ASSERT_LE(seg.m_end, 1.0);
                // Only graph-mode volumes have points to check.
                if (seg.m_volume.GetMode() != PropertyMode::Graph)
                    continue;
                std::vector<CDPoint> points = seg.m_volume.m_graph.GetPoints();
                ASSERT_GE(points.size(), 2u);
                ASSERT_LE(points.size(), size_t(CGraph::kMaxPoints));
                ASSERT_EQ(points.front().x, 0.0);
                ASSERT_EQ(points.back().x, 1.0);
                for (size_t k = 1; k < points.size(); ++k) {
                    ASSERT_LE(points[k - 1].x, points[k].x);
                    ASSERT_TRUE(points[k].y >= 0 && points[k].y <= 1);
                }
            }
        }
        // An accepted session must load back from its own stored bytes.
        CVarnuDoc reread;
        ASSERT_EQ(reread.LoadFromBytes(doc.StoreToBytes()), CVarnuDoc::LoadResult::Ok);
    }
}

} // namespace
