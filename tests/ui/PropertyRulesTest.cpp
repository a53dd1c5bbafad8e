// The UI-free rules behind the properties pane: range fields, property rows, the auto-graph
// limits, the enabling rules of the effect pages, file and orchestra lists, recomposition.

#include "PropertiesTestSupport.h"
#include "model/Random.h"
#include "model/SegmentMusic.h"
#include "model/VarnuDoc.h"
#include "music/Composer.h"
#include "music/MusicInstrument.h"
#include "ui/properties/AutoGraphLimits.h"
#include "ui/properties/EffectPageRules.h"
#include "ui/properties/FileListRules.h"
#include "ui/properties/MusicRecomposer.h"
#include "ui/properties/OrchestraRules.h"
#include "ui/properties/PropertyEditRules.h"
#include "ui/properties/SegmentRangeRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// One row of the range table: editFrom picks ApplyRangeFrom or ApplyRangeTo, in holds the typed
// values, and start and end are the expected results in whole seconds.
struct RangeCase {
    const char* name;
    bool editFrom;
    SegmentRangeInput in;
    bool accepted;
    int start; // seconds
    int end;
};

// Bounds are fractions of the session: a lower bound of 0.25 of 1200 s stops a typed From of 100
// at 300. A fixed length of 30 keeps the span, so From 500 gives an end of 530. From 1190 would
// end at 1220, past 1200, so the start moves back to 1170. A To of 20 with From 10 leaves only 10
// s, so the end moves out to 40.
class SegmentRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SegmentRange, FollowsTheFieldRules) {
    const RangeCase& c = GetParam();
    // The result is checked against the session: start and end come back as fractions of
    // sessionSeconds.
    const SegmentRangeResult r = c.editFrom ? ApplyRangeFrom(c.in) : ApplyRangeTo(c.in);
    ASSERT_EQ(r.accepted, c.accepted);
    // A refused edit has no meaningful start or end, so only the accepted flag is compared.
    if (!c.accepted)
        return;
    const double L = c.in.sessionSeconds;
    // Expected seconds are divided by the session length, e.g. 300 of 1200 gives 0.25.
    EXPECT_DOUBLE_EQ(r.start, c.start / L);
    EXPECT_DOUBLE_EQ(r.end, c.end / L);
}

// Fields: from, to, L, lower bound, upper bound, fixed length.
INSTANTIATE_TEST_SUITE_P(
    Table, SegmentRange,
    ::testing::Values(
        RangeCase{"FromAfterToRefused", true, {700, 600, 1200, 0, 1, 0}, false, 0, 0},
        RangeCase{"ToBeforeFromRefused", false, {700, 600, 1200, 0, 1, 0}, false, 0, 0},
        RangeCase{"FromFree", true, {100, 600, 1200, 0, 1, 0}, true, 100, 600},
        RangeCase{"FromStopsAtPrevious", true, {100, 600, 1200, 0.25, 1, 0}, true, 300, 600},
        RangeCase{"ToStopsAtNext", false, {100, 900, 1200, 0, 0.5, 0}, true, 100, 600},
        RangeCase{"TrimmedFileKeepsSpanOnFrom", true, {500, 600, 1200, 0, 1, 30}, true, 500, 530},
        RangeCase{
            "TrimmedFileNearEndMovesStart", true, {1190, 1200, 1200, 0, 1, 30}, true, 1170, 1200},
        RangeCase{"TrimmedFileOnToMovesStart", false, {100, 400, 1000, 0, 1, 30}, true, 370, 400},
        RangeCase{"TrimmedFileShortToMovesEnd", false, {10, 20, 1200, 0, 1, 30}, true, 10, 40},
        RangeCase{"TruncatesToWholeSeconds", true, {100, 600, 1200, 0.1, 1, 0}, true, 120, 600},
        // The typed From decides the end (130) while the start stops at the previous segment
        // (300): the segment is kept from ending before it starts.
        RangeCase{"FixedLengthUsesTypedFrom", true, {100, 600, 1200, 0.25, 1, 30}, true, 300, 300},
        RangeCase{"StaysInsideSession", false, {0, 20, 1200, 0, 1, 30}, true, 0, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// Every row uses Value mode with the label Level and unit %; only precision, range and starting
// value vary. Returns the same property so a call can be chained.
CSmartProperty& MakeProperty(CSmartProperty& p, bool precise, double min, double max,
                             double value) {
    p.Init(PropertyMode::Value, "Level", "%", precise, min, max);
    p.SetValue(value);
    return p;
}

// 150 is clamped to the maximum 100, "abc" leaves the value at 0 (the range minimum), and
// committing "0" again changes nothing and returns false.
TEST(PropertyRow, TypedTextIsClampedAndUnchangedTextDoesNothing) {
    CSmartProperty p;
    MakeProperty(p, false, 0, 100, 40);
    EXPECT_TRUE(CommitPropertyText(p, "150"));
    EXPECT_EQ(p.m_value, 100);
    EXPECT_EQ(FormatPropertyValue(p, p.m_value), "100");
    EXPECT_TRUE(CommitPropertyText(p, "abc"));
    EXPECT_EQ(p.m_value, 0);
    EXPECT_FALSE(CommitPropertyText(p, "0"));

    // A rounded display ("90" for 90.17) committed unchanged keeps the exact value.
    CSmartProperty performers;
    MakeProperty(performers, false, 1, 127, 90.17);
    EXPECT_FALSE(CommitPropertyText(performers, "90"));
    EXPECT_DOUBLE_EQ(performers.m_value, 90.17);
    // -5 lies below the minimum of 1 and is raised to it.
    EXPECT_TRUE(CommitPropertyText(performers, "-5"));
    EXPECT_EQ(performers.m_value, 1);
}

// For the range 0.5..20.5 the slider runs over the truncated whole numbers 0..20. A slider
// position is taken as a whole value and then clamped to the real range, so position 0 becomes
// 0.5.
TEST(PropertyRow, PreciseSliderTakesWholeNumbers) {
    CSmartProperty p;
    MakeProperty(p, true, 0.5, 20.5, 3.25);
    EXPECT_EQ(FormatPropertyValue(p, p.m_value), "3.2500");
    EXPECT_EQ(SliderMinimum(p), 0);
    EXPECT_EQ(SliderMaximum(p), 20);
    EXPECT_TRUE(CommitSliderPosition(p, 7));
    EXPECT_EQ(p.m_value, 7.0);
    EXPECT_TRUE(CommitSliderPosition(p, 0)); // below the minimum: clamped
    EXPECT_EQ(p.m_value, 0.5);
}

// The loop walks through every mode and back again, and after each switch checks that the value,
// graph points and auto-graph settings are unchanged.
TEST(PropertyRow, SwitchingModesKeepsValueGraphAndAutoGraph) {
    CSmartProperty p;
    MakeProperty(p, false, 0, 100, 42);
    p.m_graph.InsertPoint({0.5, 0.7});
    // The points are copied before any switch so that each mode change can be compared against
    // them.
    const std::vector<CDPoint> points = p.m_graph.GetPoints();
    p.m_autoGraph.m_lowerLimit = 10;
    p.m_autoGraph.m_upperLimit = 60;
    p.m_autoGraph.m_changeRate = 5;
    for (PropertyMode mode : {PropertyMode::Graph, PropertyMode::AutoGraph, PropertyMode::Value,
                              PropertyMode::AutoGraph, PropertyMode::Graph}) {
        SetPropertyMode(p, mode);
        EXPECT_EQ(p.GetMode(), mode);
        EXPECT_EQ(p.m_value, 42);
        EXPECT_EQ(p.m_graph.GetPoints(), points);
        EXPECT_EQ(p.m_autoGraph.m_lowerLimit, 10);
        EXPECT_EQ(p.m_autoGraph.m_upperLimit, 60);
        EXPECT_EQ(p.m_autoGraph.m_changeRate, 5);
    }
    EXPECT_STREQ(ModeButtonText(PropertyMode::Value), "V");
    EXPECT_STREQ(ModeButtonText(PropertyMode::Graph), "G");
    EXPECT_STREQ(ModeButtonText(PropertyMode::AutoGraph), "A");
    EXPECT_STREQ(WideButtonText(PropertyMode::Graph), "Select Graph");
    EXPECT_STREQ(WideButtonText(PropertyMode::AutoGraph), "Edit Auto-Graph");
    // An empty unit leaves the bare name; any other unit is added in parentheses.
    EXPECT_EQ(PropertyLabel("Gap", ""), "Gap");
    EXPECT_EQ(PropertyLabel("Rate", "CPM"), "Rate (CPM)");
}

// CAutoGraphLimits works in whole numbers, so the range 0.5..99.9 becomes 0..99. Moving one limit
// past the other drags the other along, as 70 and 30 show. Only Store writes to the graph, and a
// lower limit of 0 below the real range is stored as 0.5.
TEST(AutoGraphDialog, LimitsDragEachOtherAndOkStoresInsideTheRange) {
    CAutoGraph g;
    g.m_rangeLow = 0.5;
    g.m_rangeHigh = 99.9;
    g.m_lowerLimit = 20;
    g.m_upperLimit = 40;
    CAutoGraphLimits limits(g);
    EXPECT_EQ(limits.RangeLow(), 0);
    EXPECT_EQ(limits.RangeHigh(), 99);
    limits.SetLower(70);
    EXPECT_EQ(limits.Upper(), 70);
    limits.SetUpper(30);
    EXPECT_EQ(limits.Lower(), 30);
    EXPECT_EQ(g.m_lowerLimit, 20); // nothing stored before OK
    limits.SetLower(0);
    limits.SetUpper(99);
    limits.Store(g);
    EXPECT_EQ(g.m_lowerLimit, 0.5);
    EXPECT_EQ(g.m_upperLimit, 99);
}

// The inputs come first, then the four expected enabled flags in the order they are checked.
struct BrainwavesCase {
    int choice;
    int beat;
    bool tone;
    bool playing;
    bool frequency, strength, swap, lists;
};

TEST(EffectPages, BrainwavesEnablingRules) {
    // Reading the rows: strength is on only for choice 2. Frequency is off for choice 0 and for
    // choice 1 with a tone. Swap is on only for a nonzero choice with beat 0 while not playing.
    // The mode lists are off only while playing.
    const BrainwavesCase cases[] = {
        {0, 0, false, false, false, false, false, true},
        {1, 0, false, false, true, false, true, true},
        {2, 0, false, false, true, true, true, true},
        {2, 1, false, false, true, true, false, true},
        {1, 0, true, false, false, false, true, true},
        {2, 2, true, false, true, true, false, true},
        {2, 0, false, true, true, true, false, false},
    };
    for (const BrainwavesCase& c : cases) {
        // The trace prints the inputs, so a failing row can be identified in the output.
        SCOPED_TRACE(testing::Message()
                     << c.choice << "/" << c.beat << "/" << c.tone << "/" << c.playing);
        const BrainwavesEnabling e = BrainwavesRules(c.choice, c.beat, c.tone, c.playing);
        EXPECT_EQ(e.frequency, c.frequency);
        EXPECT_EQ(e.strength, c.strength);
        EXPECT_EQ(e.swapChannels, c.swap);
        EXPECT_EQ(e.modeLists, c.lists);
    }
}

// Mode 0 enables neither rate nor strength, mode 1 only rate, and mode 2 strength as well; true as
// the second argument turns the mode controls off.
TEST(EffectPages, BilateralEnablingRules) {
    EXPECT_FALSE(BilateralRules(0, false).rate);
    EXPECT_FALSE(BilateralRules(0, false).strength);
    EXPECT_TRUE(BilateralRules(1, false).rate);
    EXPECT_FALSE(BilateralRules(1, false).strength);
    EXPECT_TRUE(BilateralRules(2, false).strength);
    EXPECT_TRUE(BilateralRules(2, false).modeControls);
    EXPECT_FALSE(BilateralRules(2, true).modeControls);
}

// Builds entries with the flag false, so whole lists can be compared with == to check their order.
std::vector<CFileEntry> Files(std::initializer_list<const char*> names) {
    std::vector<CFileEntry> files;
    for (const char* n : names)
        files.push_back({n, false});
    return files;
}

// The return value is the index to select next. It is -1 when the list becomes empty and the
// previous entry when the last one goes (2 of three gives 1). Otherwise the same index is
// returned, since the next entry moves into place (1 of four gives 1). Indexes -1 and 3, with
// three entries left, remove nothing.
TEST(FileList, RemoveSelectsTheNeighbourOrNothing) {
    auto one = Files({"a"});
    EXPECT_EQ(RemoveFileEntry(one, 0), -1);
    EXPECT_TRUE(one.empty());
    auto two = Files({"a", "b"});
    EXPECT_EQ(RemoveFileEntry(two, 1), 0);
    EXPECT_EQ(two, Files({"a"}));
    auto three = Files({"a", "b", "c"});
    EXPECT_EQ(RemoveFileEntry(three, 2), 1);
    EXPECT_EQ(three, Files({"a", "b"}));
    auto four = Files({"a", "b", "c", "d"});
    EXPECT_EQ(RemoveFileEntry(four, 1), 1);
    EXPECT_EQ(four, Files({"a", "c", "d"}));
    EXPECT_EQ(RemoveFileEntry(four, -1), -1);
    EXPECT_EQ(RemoveFileEntry(four, 3), 3);
    EXPECT_EQ(four.size(), 3u);
}

// Each move returns the entry's new index; at either end, or with an index out of range, the list
// is left alone and the index comes back unchanged.
TEST(FileList, UpAndDownStopAtTheEnds) {
    auto files = Files({"a", "b", "c"});
    EXPECT_EQ(MoveFileEntryUp(files, 0), 0);
    EXPECT_EQ(MoveFileEntryDown(files, 0), 1);
    EXPECT_EQ(files, Files({"b", "a", "c"}));
    EXPECT_EQ(MoveFileEntryDown(files, 1), 2);
    EXPECT_EQ(MoveFileEntryDown(files, 2), 2);
    EXPECT_EQ(files, Files({"b", "c", "a"}));
    EXPECT_EQ(MoveFileEntryUp(files, 2), 1);
    EXPECT_EQ(files, Files({"b", "a", "c"}));
    EXPECT_EQ(MoveFileEntryUp(files, 5), 5);
}

// Adding refuses a repeated id and ids such as 49 and -1, while 5 and 30 are accepted. Removing
// returns the entry to select next, as in the file list, and -1 once the list is empty.
TEST(Orchestra, AddRemoveClearAndRandomizeKeepTheListValid) {
    std::vector<int32_t> list;
    EXPECT_TRUE(AddOrchestraInstrument(list, 5));
    EXPECT_FALSE(AddOrchestraInstrument(list, 5));
    EXPECT_FALSE(AddOrchestraInstrument(list, 49));
    EXPECT_FALSE(AddOrchestraInstrument(list, -1));
    EXPECT_TRUE(AddOrchestraInstrument(list, 30));
    EXPECT_EQ(list, (std::vector<int32_t>{5, 30}));
    EXPECT_EQ(RemoveOrchestraEntry(list, 1), 0);
    EXPECT_EQ(RemoveOrchestraEntry(list, 0), -1);
    EXPECT_EQ(RemoveOrchestraEntry(list, 0), -1);
    EXPECT_TRUE(list.empty());

    const InstrumentTable& table = SharedInstrumentTable();
    // 200 runs are checked for no repeated ids and for two to five each of decaying and sustained
    // instruments, using the decaying flag from the shared table.
    for (int run = 0; run < 200; ++run) {
        RandomizeOrchestra(list);
        const std::set<int32_t> distinct(list.begin(), list.end());
        ASSERT_EQ(distinct.size(), list.size());
        const auto decaying = std::count_if(list.begin(), list.end(), [&](int32_t id) {
            return FindInstrument(table, id)->m_decaying;
        });
        // The size is cast so the subtraction stays signed, like the count_if result.
        const auto sustained = static_cast<long>(list.size()) - decaying;
        ASSERT_GE(decaying, 2);
        ASSERT_LE(decaying, 5);
        ASSERT_GE(sustained, 2);
        ASSERT_LE(sustained, 5);
    }
}

// Installs the music composer and puts one music segment on track 1, spanning 0.1..0.5 of the
// session. It then clears the modified flag, so a later IsModified shows that recomposition
// changed the document.
class Recompose : public ::testing::Test {
protected:
    void SetUp() override {
        InstallMusicComposer();
        doc.NewSession();
        auto created = CreateSegment(static_cast<int32_t>(SegmentKind::Music));
        // The raw pointer is taken before the segment is moved into the track, which then owns it.
        segment = static_cast<CSegmentMusic*>(created.get());
        segment->m_start = 0.1;
        segment->m_end = 0.5;
        doc.m_tracks.Get(1)->m_segments.AddSegment(std::move(created));
        doc.SetModified(false);
        recomposer.SetDocument(&doc);
    }

    CVarnuDoc doc;
    CSegmentMusic* segment = nullptr;
    FakePropertiesHost host;
    CMusicRecomposer recomposer{&host};
};

// Request only schedules the work: with a 500 ms interval nothing happens until Flush. Flush then
// stops playback, composes from the segment's settings (one phrase, an orchestra of instrument 3)
// and starts playback again.
TEST_F(Recompose, DelayedRecompositionStopsAndRestartsPlayback) {
    host.playing = true;
    segment->m_music.m_params.m_orchestra = {3};
    segment->m_phrases.SetValue(1);
    recomposer.Request(segment);
    EXPECT_TRUE(recomposer.IsPending());
    EXPECT_EQ(recomposer.Interval(), 500);
    EXPECT_TRUE(host.transport.empty()); // nothing before the timer fires
    recomposer.Flush();                  // the timer fired
    EXPECT_FALSE(recomposer.IsPending());
    EXPECT_EQ(host.transport, (std::vector<std::string>{"stop", "start"}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(segment->m_music.m_params.m_phraseCount, 1);
    ASSERT_FALSE(segment->m_music.m_performers.empty());
    EXPECT_EQ(segment->m_music.m_performers.front().m_instrument, 3);
}

// With the host not playing, recomposition still marks the document modified but sends no stop or
// start.
TEST_F(Recompose, NotPlayingComposesWithoutTouchingTheTransport) {
    recomposer.Request(segment);
    recomposer.Request(segment); // a second change restarts the same wait
    recomposer.Flush();
    EXPECT_TRUE(host.transport.empty());
    EXPECT_TRUE(doc.IsModified());
}

// The segment is removed between the request and Flush; the request is then dropped, so playback
// is untouched and the document stays unmodified.
TEST_F(Recompose, RequestForADeletedSegmentIsDropped) {
    host.playing = true;
    recomposer.Request(segment);
    doc.m_tracks.Get(1)->m_segments.RemoveSegment(0);
    recomposer.Flush();
    EXPECT_TRUE(host.transport.empty());
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
