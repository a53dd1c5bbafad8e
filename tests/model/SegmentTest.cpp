/*
 * Checks what CreateSegment builds for each kind and how segments behave once made. It covers the
 * default settings, the start ordering kept by a CSegments list, move limits and fitting to media
 * length, media length taken from the table-backed length query, the graphs a segment lists and
 * what CopyFrom carries over. Times on a segment are fractions of the session, so a 600-second
 * session maps 30 s to 0.05. Make and At only wrap CreateSegment: one casts the result to a
 * concrete class, the other places it in time.
 */
#include "TestSupport.h"

#include "model/Segment.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusic.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/Segments.h"

#include <gtest/gtest.h>

namespace {
// Releases the base pointer into a unique_ptr of T with an unchecked static_cast, so the kind
// passed must be one whose CreateSegment object really is a T.
template <class T> std::unique_ptr<T> Make(SegmentKind kind) {
    return std::unique_ptr<T>(static_cast<T*>(CreateSegment(static_cast<int32_t>(kind)).release()));
}

// Gives a new segment of the kind its start and end as session fractions, ready for AddSegment.
std::unique_ptr<CSegment> At(SegmentKind kind, double start, double end) {
    auto s = CreateSegment(static_cast<int32_t>(kind));
    s->m_start = start;
    s->m_end = end;
    return s;
}
} // namespace

TEST(Segment, DefaultsPerKind) {
    struct Case {
        SegmentKind kind;
        double fadeSeconds;
    } cases[] = {{SegmentKind::Voice, 0},      {SegmentKind::Music, 3},
                 {SegmentKind::Nature, 3},     {SegmentKind::Tone, 3},
                 {SegmentKind::Noise, 3},      {SegmentKind::Breathwork, 0},
                 {SegmentKind::ExternalAudio, 0}};
    // Every kind starts at volume and stereo 50 with fade-in shape 1. Music, Nature, Tone and
    // Noise fade for 3 s and the other kinds for 0. Only Tone sets the brainwave tone flag, and
    // only Music starts with reverb at 50.
    for (const Case& c : cases) {
        auto s = CreateSegment(static_cast<int32_t>(c.kind));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetKind(), c.kind);
        EXPECT_EQ(s->m_kind, static_cast<int32_t>(c.kind));
        EXPECT_DOUBLE_EQ(s->m_volume.m_value, 50);
        EXPECT_DOUBLE_EQ(s->m_stereo.m_value, 50);
        EXPECT_EQ(s->m_fadeInShape, 1);
        EXPECT_DOUBLE_EQ(s->m_fadeInSeconds, c.fadeSeconds);
        EXPECT_DOUBLE_EQ(s->m_fadeOutSeconds, c.fadeSeconds);
        EXPECT_EQ(s->m_brainwaves.m_toneFlag, c.kind == SegmentKind::Tone);
        double reverb = s->m_effects.m_effects[CEffectsLocal::Reverb].m_value;
        EXPECT_DOUBLE_EQ(reverb, c.kind == SegmentKind::Music ? 50 : 0);
    }
    // Only the seven kinds listed above are built; 7 and -1 give a null pointer.
    EXPECT_FALSE(CreateSegment(7));
    EXPECT_FALSE(CreateSegment(-1));

    auto voice = Make<CSegmentSuggestions>(SegmentKind::Voice);
    EXPECT_DOUBLE_EQ(voice->m_gap.m_value, 8);
    auto music = Make<CSegmentMusic>(SegmentKind::Music);
    EXPECT_DOUBLE_EQ(music->m_performers.m_value, 90.17);
    // The stored value keeps its fraction, 90.17, while FormatValue shows it with no decimals as
    // "90".
    EXPECT_EQ(music->m_performers.FormatValue(music->m_performers.m_value), "90");
    EXPECT_DOUBLE_EQ(music->m_harmony.m_minimum, 25);
    EXPECT_EQ(music->m_phraseLength, 2);
    auto noise = Make<CSegmentNoise>(SegmentKind::Noise);
    EXPECT_EQ(noise->m_noiseType, 1);
    EXPECT_DOUBLE_EQ(noise->m_frequency.m_value, 1000);
    auto breath = Make<CSegmentBreathwork>(SegmentKind::Breathwork);
    EXPECT_DOUBLE_EQ(breath->m_heartbeatRate.m_value, 72);
    EXPECT_EQ(breath->m_heartbeatRate.m_unit, "BPM");
    EXPECT_STREQ(BreathPatternName(9), "Pattern 1 : 1 : 1 : 1  Square Breath");
}

// A segment whose start ties with an existing one goes in front of it, so the later insert comes
// first.
TEST(Segments, AddKeepsStartOrderWithLaterTiesFirst) {
    CSegments list;
    auto a = At(SegmentKind::Tone, 0.5, 0.6);
    auto b = At(SegmentKind::Tone, 0.2, 0.3);
    auto c = At(SegmentKind::Tone, 0.2, 0.4);
    CSegment *pa = a.get(), *pb = b.get(), *pc = c.get();
    list.AddSegment(std::move(a));
    list.AddSegment(std::move(b));
    // c ties with b at 0.2 and is added after it, so it lands at index 0 ahead of b, and
    // AddSegment returns that index.
    EXPECT_EQ(list.AddSegment(std::move(c)), 0);
    EXPECT_EQ(list.Get(0), pc);
    EXPECT_EQ(list.Get(1), pb);
    EXPECT_EQ(list.Get(2), pa);
}

TEST(Segments, MoveLimitsAndFitToMedia) {
    CSegments list;
    list.AddSegment(At(SegmentKind::ExternalAudio, 0.1, 0.9));
    // With no other segment on the list, the segment may move across the whole session, 0 to 1.
    EXPECT_EQ(list.GetMoveLimits(0, 600), (std::pair<double, double>{0.0, 1.0}));

    // 60-second file in a 600-second session, trimmed to 10..40 s, last on its track.
    auto* ext = static_cast<CSegmentMusicExt*>(list.Get(0));
    ext->m_mediaSeconds = 60;
    ext->m_trimStartSeconds = 10;
    ext->m_trimEndSeconds = 40;
    // The trimmed part is 40 - 10 = 30 s, which is 30 / 600 = 0.05 of the session, so the end
    // becomes 0.1 + 0.05 = 0.15.
    list.FitToMediaLength(0, 600);
    EXPECT_DOUBLE_EQ(ext->m_end, 0.15);

    // A neighbour: limits respect its fade and overlap length.
    auto next = At(SegmentKind::ExternalAudio, 0.12, 0.5);
    // A 60 s fade is 60 / 600 = 0.1 of the session.
    next->m_fadeOutSeconds = 60;
    list.AddSegment(std::move(next));
    auto [low, high] = list.GetMoveLimits(0, 600);
    EXPECT_DOUBLE_EQ(low, 0.0);
    // The upper limit is the smaller of 0.4 (the neighbour's end 0.5 less its 0.1 fade) and 0.17
    // (its start 0.12 plus 0.05), so it is 0.17.
    EXPECT_DOUBLE_EQ(high, std::min(0.5 - 0.1, 0.12 + 0.05));
    list.FitToMediaLength(0, 600);
    // The fitted end 0.1 + 0.05 = 0.15 stays below the limit 0.17, so the media length decides it.
    EXPECT_DOUBLE_EQ(ext->m_end, 0.15); // min(start + L, high)

    auto [low1, high1] = list.GetMoveLimits(1, 600);
    (void)high1;
    // For the neighbour, the lower limit is max(0.1, 0.15 - 0.38) = max(0.1, -0.23) = 0.1, where
    // 0.38 is its own length 0.5 - 0.12.
    EXPECT_DOUBLE_EQ(low1, std::max(0.1 + 0.0, 0.15 - 0.38));
}

// The TableMediaLength object installs itself as the length query for this test, so file lengths
// come from its map and unknown paths read as 0.
TEST(Segments, UpdateMediaOfVoiceAndExternalAudio) {
    TableMediaLength lengths;
    lengths.seconds = {{"/a.wav", 20}, {"/b.wav", 30}, {"/c.wav", 10}, {"/x.ogg", 60}};
    auto voice = Make<CSegmentSuggestions>(SegmentKind::Voice);
    voice->m_files = {{"/a.wav", false}, {"/b.wav", false}, {"/c.wav", false}};
    // The three files add up to 20 + 30 + 10 = 60 s, and two default gaps of 8 s add 16, giving 76
    // plus 0.001. The end trim follows that total.
    voice->UpdateMedia(600, 44100);
    EXPECT_DOUBLE_EQ(voice->m_mediaSeconds, 76.001);
    EXPECT_DOUBLE_EQ(voice->m_trimEndSeconds, 76.001);
    // With m_order set to 1, the same files give a media length of 0.
    voice->m_order = 1;
    voice->UpdateMedia(600, 44100);
    EXPECT_DOUBLE_EQ(voice->m_mediaSeconds, 0);
    voice->m_order = 0;
    voice->m_gap.SetValue(2.7);
    voice->UpdateMedia(600, 44100);
    EXPECT_DOUBLE_EQ(voice->m_mediaSeconds, 5 + 60 + 0.001); // 2 gaps of 2.7 s truncate to 5

    auto ext = Make<CSegmentMusicExt>(SegmentKind::ExternalAudio);
    // With no path set, the length stays 0.
    ext->UpdateMedia(600, 44100);
    EXPECT_DOUBLE_EQ(ext->m_mediaSeconds, 0);
    ext->m_path = "/x.ogg";
    ext->UpdateMedia(600, 44100);
    EXPECT_DOUBLE_EQ(ext->m_mediaSeconds, 60);
    EXPECT_DOUBLE_EQ(ext->m_trimEndSeconds, 60);
    ext->m_trimStartSeconds = 5;
    ext->m_trimEndSeconds = 30;
    ext->m_loopMode = 2;
    // With loop mode 2, the media length reads 0 while the trims are left as they were set.
    ext->UpdateMedia(600, 44100);
    EXPECT_DOUBLE_EQ(ext->m_mediaSeconds, 0);
    EXPECT_DOUBLE_EQ(ext->m_trimStartSeconds, 5); // kept while the end trim is set
    ext->m_path = "/missing.wav";
    ext->m_loopMode = 0;
    // A path missing from the table yields 0 seconds.
    ext->UpdateMedia(600, 44100);
    EXPECT_DOUBLE_EQ(ext->m_mediaSeconds, 0);
}

TEST(Segment, ListGraphsNamesAndOrder) {
    auto tone = Make<CSegmentTone>(SegmentKind::Tone);
    std::vector<CGraphInfo> list;
    // The return value is the index of the given property in the filled list, or -1 when it is not
    // listed; with no property in graph mode, nothing is listed.
    EXPECT_EQ(tone->ListGraphs(list, &tone->m_carrier), -1);
    EXPECT_TRUE(list.empty());

    tone->m_carrier.SetMode(PropertyMode::Graph);
    tone->m_volume.SetMode(PropertyMode::Graph);
    tone->m_overtones.SetMode(PropertyMode::Graph);
    tone->m_brainwaves.m_strength.SetMode(PropertyMode::Graph);
    tone->m_bilateral.m_rate.SetMode(PropertyMode::Graph);
    tone->m_effects.m_effects[CEffectsLocal::LowFilter].SetMode(PropertyMode::Graph);
    tone->m_start = 0.25;
    // The entries come in a fixed order with Volume first, so the carrier is index 1. m_overtones
    // in graph mode adds no entry here.
    EXPECT_EQ(tone->ListGraphs(list, &tone->m_carrier), 1);
    std::vector<std::string> names;
    for (const CGraphInfo& g : list)
        names.push_back(g.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Volume (%)", "Tone Carrier (Hz)",
                                               "FX Low filter (%)", "BWE Stength (%)",
                                               "Bilateral Rate (CPM)"}));
    // Each entry carries the property's minimum, the segment's start and a pointer to the
    // property's own graph, not to a copy.
    EXPECT_DOUBLE_EQ(list[1].minimum, 20);
    EXPECT_DOUBLE_EQ(list[1].start, 0.25);
    EXPECT_EQ(list[1].graph, &tone->m_carrier.m_graph);

    auto music = Make<CSegmentMusic>(SegmentKind::Music);
    for (CSmartProperty* p : {&music->m_phrases, &music->m_density, &music->m_performers,
                              &music->m_tempo})
        p->SetMode(PropertyMode::Graph);
    list.clear();
    // Phrases and density in graph mode are not listed for music, so asking for m_phrases gives -1
    // and only performers and tempo appear.
    EXPECT_EQ(music->ListGraphs(list, &music->m_phrases), -1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Music Performers");
    EXPECT_EQ(list[1].name, "Music Tempo (BPM)");
}

TEST(Segment, CopyFromCarriesSettingsButNotTheNote) {
    auto a = Make<CSegmentNoise>(SegmentKind::Noise);
    a->m_name = "Rain";
    a->m_note = "private";
    a->m_colour = CRgbColor::FromRgb(1, 2, 3);
    a->m_start = 0.1;
    a->m_end = 0.4;
    a->m_noiseType = 2;
    a->m_sharpness.SetValue(77);
    a->m_bilateral.m_enabled = true;
    auto b = Make<CSegmentNoise>(SegmentKind::Noise);
    b->CopyFrom(*a);
    EXPECT_EQ(b->m_name, "Rain");
    // The note is left empty even though the source has one, while name, colour, timing, noise
    // type, property values and the bilateral flag are copied.
    EXPECT_EQ(b->m_note, "");
    EXPECT_EQ(b->m_colour, a->m_colour);
    EXPECT_DOUBLE_EQ(b->m_end, 0.4);
    EXPECT_EQ(b->m_noiseType, 2);
    EXPECT_DOUBLE_EQ(b->m_sharpness.m_value, 77);
    EXPECT_TRUE(b->m_bilateral.m_enabled);
}
