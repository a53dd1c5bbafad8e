// The editing commands on a new 1200-second session with seven empty tracks (Voice, Music,
// Nature, Tone, Noise, Breathwork, External Audio). Messages are recorded and answered from a
// script; the segment clipboard lives in a temporary folder.

#include "TempFolder.h"
#include "TestSupport.h"

#include "model/LibraryPaths.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNoise.h"
#include "model/SegmentPresets.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/SessionEditor.h"
#include "model/VarnuDoc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Track indices in the order of a new session; Breathwork, at 5, is not needed here.
constexpr int kVoiceTrack = 0;
constexpr int kMusicTrack = 1;
constexpr int kNatureTrack = 2;
constexpr int kToneTrack = 3;
constexpr int kNoiseTrack = 4;
constexpr int kExternalTrack = 6;

// Gives each test a new session, a sound library and a preset folder inside a temporary folder,
// and an editor that works on that document.
class EditingTest : public ::testing::Test {
protected:
    EditingTest() {
        m_doc.NewSession();
        // The library folder is reset in the destructor so that no later test sees it.
        SetSoundLibraryFolder(m_temp / "Sound Library");
    }
    ~EditingTest() override { SetSoundLibraryFolder(""); }

    CTrack& Track(int t) { return *m_doc.m_tracks.Get(t); }
    CSegment& Seg(int t, int i) { return *Track(t).m_segments.Get(i); }

    /// Adds a segment of the track's kind at [start, end]; returns its index.
    int Add(int t, double start, double end) {
        // Segments are kept ordered by start, so the returned index can lie before the end of the
        // list.
        auto s = CreateSegment(Track(t).m_kind);
        s->m_start = start;
        s->m_end = end;
        return Track(t).m_segments.AddSegment(std::move(s));
    }
    void Select(int t, int s) { m_editor.SetSelection(t, s); }

    // Only the last recorded message is checked.
    void ExpectMessage(const char* caption, const char* headline) {
        ASSERT_FALSE(m_box.shown.empty()) << headline;
        EXPECT_EQ(m_box.shown.back().caption, caption);
        EXPECT_EQ(m_box.shown.back().headline, headline);
    }

    // Members are built in declaration order: m_temp first because m_presets takes a path inside
    // it, and m_doc and m_presets before the editor that is given them.
    TempFolder m_temp;
    RecordingMessageBox m_box;
    TableMediaLength m_lengths;
    CVarnuDoc m_doc;
    CSegmentPresets m_presets{m_temp / "My Presets"};
    CSessionEditor m_editor{m_doc, m_presets};
};

} // namespace

TEST_F(EditingTest, CommandsWithoutSelectionExplainAndChangeNothing) {
    std::string name;
    int32_t shape = 0;
    double seconds = 0;
    struct Case {
        std::function<bool()> run;
        const char* caption;
        const char* headline;
    } cases[] = {
        {[&] { return m_editor.PrepareSegmentName(name); }, "Segments",
         "Please select a segment to set a segment name."},
        {[&] { return m_editor.SetSegmentName("x"); }, "Segments",
         "Please select a segment to set a segment name."},
        {[&] { return m_editor.SetSegmentColour({}); }, "Segment Color",
         "Please select a segment to set a segment color."},
        {[&] { return m_editor.Align(AlignMode::Left); }, "Segments",
         "Please select a segment to align."},
        {[&] { return m_editor.AlignMatch(); }, "Segments", "Please select a segment to align."},
        {[&] { return m_editor.PrepareFade(false, shape, seconds); }, "Segments",
         "Please select a segment to set its fade setting."},
        {[&] { return m_editor.SetFade(true, 1, 2.0); }, "Segments",
         "Please select a segment to set its fade setting."},
        {[&] { return m_editor.SetTrackName("x"); }, "Track Name",
         "Please select a track to set a track name."},
        {[&] { return m_editor.SetTrackColour({}); }, "Tracks",
         "Please select a track to set a track color."},
    };
    Add(kToneTrack, 0.1, 0.2);
    Select(kToneTrack, -1); // a track but no segment
    for (const Case& c : cases) {
        // Track commands must also fail when no track is selected, so the selection is cleared
        // before each of them; the track cases come last.
        if (std::string(c.caption) != "Segments" && std::string(c.caption) != "Segment Color")
            Select(-1, -1);
        EXPECT_FALSE(c.run()) << c.headline;
        ExpectMessage(c.caption, c.headline);
        EXPECT_EQ(m_box.shown.back().icon, MessageIcon::Exclamation);
    }
    // Copy, paste and delete need a segment but have no message of their own.
    size_t shown = m_box.shown.size();
    EXPECT_FALSE(m_editor.CopySegment());
    EXPECT_FALSE(m_editor.PasteSegment());
    EXPECT_FALSE(m_editor.DeleteSegment());
    EXPECT_EQ(m_box.shown.size(), shown);
    // None of the refused commands changed the session.
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(EditingTest, CreateSegmentInsideTheSessionWithTrackColour) {
    Track(kToneTrack).m_colour = CRgbColor::FromRgb(1, 2, 3);
    struct Case {
        double centre, width, start, end;
    } cases[] = {{0.5, 0.1, 0.45, 0.55}, {0.01, 0.1, 0.0, 0.1}, {0.99, 0.1, 0.9, 1.0}};
    for (const Case& c : cases) {
        int i = m_editor.CreateSegmentAt(kToneTrack, c.centre, c.width);
        ASSERT_GE(i, 0);
        EXPECT_NEAR(Seg(kToneTrack, i).m_start, c.start, 1e-12) << c.centre;
        EXPECT_NEAR(Seg(kToneTrack, i).m_end, c.end, 1e-12) << c.centre;
        // The new segment takes the track's colour and becomes the selection.
        EXPECT_EQ(Seg(kToneTrack, i).m_colour, CRgbColor::FromRgb(1, 2, 3));
        EXPECT_EQ(m_editor.GetSelection(), (EditSelection{kToneTrack, i}));
    }
    EXPECT_EQ(Track(kToneTrack).m_segments.GetCount(), 3);
    EXPECT_EQ(Seg(kToneTrack, 0).m_start, 0.0); // kept in order of start
    EXPECT_TRUE(m_doc.IsModified());
    // Zero width, a NaN centre and an unknown track each return -1 without adding a segment.
    EXPECT_EQ(m_editor.CreateSegmentAt(kToneTrack, 0.5, 0.0), -1);
    EXPECT_EQ(m_editor.CreateSegmentAt(kToneTrack, NAN, 0.1), -1);
    EXPECT_EQ(m_editor.CreateSegmentAt(99, 0.5, 0.1), -1);
}

TEST_F(EditingTest, DeletingTheLastSegmentClearsMuteAndSolo) {
    Track(kToneTrack).m_mute = Track(kToneTrack).m_solo = true;
    Track(kNoiseTrack).m_mute = Track(kNoiseTrack).m_solo = true;
    Add(kToneTrack, 0.1, 0.2);
    Add(kNoiseTrack, 0.1, 0.2);
    Add(kNoiseTrack, 0.3, 0.4);

    Select(kNoiseTrack, 0);
    ASSERT_TRUE(m_editor.DeleteSegment());
    EXPECT_TRUE(Track(kNoiseTrack).m_mute && Track(kNoiseTrack).m_solo); // one is left
    // Deleting a segment clears the selection.
    EXPECT_EQ(m_editor.GetSelection(), EditSelection{});

    Select(kToneTrack, 0);
    ASSERT_TRUE(m_editor.DeleteSegment());
    EXPECT_EQ(Track(kToneTrack).m_segments.GetCount(), 0);
    // With its last segment gone, mute and solo are cleared on that track only.
    EXPECT_FALSE(Track(kToneTrack).m_mute);
    EXPECT_FALSE(Track(kToneTrack).m_solo);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(EditingTest, CopyAndPasteThroughTheClipboard) {
    Add(kToneTrack, 0.1, 0.2);
    Add(kToneTrack, 0.5, 0.7);
    Add(kNoiseTrack, 0.1, 0.2);
    auto& first = static_cast<CSegmentTone&>(Seg(kToneTrack, 0));
    auto& second = static_cast<CSegmentTone&>(Seg(kToneTrack, 1));

    // Nothing copied yet.
    Select(kToneTrack, 1);
    // Pasting before any copy fails with a message.
    EXPECT_FALSE(m_editor.PasteSegment());
    ExpectMessage("Segments", "Failed to paste the segment.");

    first.m_carrier.SetValue(300);
    first.m_name = "First";
    Select(kToneTrack, 0);
    ASSERT_TRUE(m_editor.CopySegment());
    // Changed after the first copy, so the 432 that arrives below shows that the second copy
    // replaced the first.
    first.m_carrier.SetValue(432); // a second copy replaces the first
    ASSERT_TRUE(m_editor.CopySegment());
    // Copying does not modify the session.
    EXPECT_FALSE(m_doc.IsModified());

    // Into a noise segment: refused, unchanged.
    auto& noise = static_cast<CSegmentNoise&>(Seg(kNoiseTrack, 0));
    noise.m_noiseType = 2;
    Select(kNoiseTrack, 0);
    // A copied tone is not pasted into a noise segment.
    EXPECT_FALSE(m_editor.PasteSegment());
    ExpectMessage("Segments", "Failed to paste the segment.");
    EXPECT_EQ(noise.m_noiseType, 2);
    EXPECT_FALSE(m_doc.IsModified());

    // Into another tone: all settings, its own place.
    Select(kToneTrack, 1);
    // The paste takes the settings and the name but keeps the target's own start and end.
    ASSERT_TRUE(m_editor.PasteSegment());
    EXPECT_DOUBLE_EQ(second.m_carrier.m_value, 432);
    EXPECT_EQ(second.m_name, "First");
    EXPECT_DOUBLE_EQ(second.m_start, 0.5);
    EXPECT_DOUBLE_EQ(second.m_end, 0.7);
    EXPECT_TRUE(m_doc.IsModified());

    // A broken clipboard file fails without touching the target.
    m_presets.Save(static_cast<int32_t>(SegmentKind::Tone), "", first);
    std::filesystem::resize_file(m_presets.FilePath(3, ""), 40);
    second.m_carrier.SetValue(99);
    // The damaged file makes the paste fail before anything in the target changes.
    EXPECT_FALSE(m_editor.PasteSegment());
    EXPECT_DOUBLE_EQ(second.m_carrier.m_value, 99);
}

TEST_F(EditingTest, PasteFitsMediaSegmentsToTheirLength) {
    m_lengths.seconds["/media/take.wav"] = 60;
    Add(kExternalTrack, 0.0, 0.01);
    Add(kExternalTrack, 0.5, 0.9);
    auto& source = static_cast<CSegmentMusicExt&>(Seg(kExternalTrack, 0));
    source.m_path = "/media/take.wav";
    // Measured at 60 seconds in a 1200-second session.
    source.UpdateMedia(1200, 44100);
    Select(kExternalTrack, 0);
    ASSERT_TRUE(m_editor.CopySegment());
    Select(kExternalTrack, 1);
    // Pasting a media segment refits the target's end to the media length, counted from the
    // target's own start.
    ASSERT_TRUE(m_editor.PasteSegment());
    EXPECT_DOUBLE_EQ(Seg(kExternalTrack, 1).m_start, 0.5);
    EXPECT_DOUBLE_EQ(Seg(kExternalTrack, 1).m_end, 0.55); // 60 s of 1200
}

TEST_F(EditingTest, NameColourAndFades) {
    Add(kToneTrack, 0.1, 0.2);
    Select(kToneTrack, 0);
    std::string initial;
    Seg(kToneTrack, 0).m_name = "Old";
    ASSERT_TRUE(m_editor.PrepareSegmentName(initial));
    EXPECT_EQ(initial, "Old");
    ASSERT_TRUE(m_editor.SetSegmentName("New"));
    EXPECT_EQ(Seg(kToneTrack, 0).m_name, "New");
    ASSERT_TRUE(m_editor.SetSegmentColour(CRgbColor::FromRgb(9, 8, 7)));
    EXPECT_EQ(Seg(kToneTrack, 0).m_colour, CRgbColor::FromRgb(9, 8, 7));

    ASSERT_TRUE(m_editor.PrepareTrackName(initial));
    EXPECT_EQ(initial, "Tone"); // an unnamed track shows its kind
    ASSERT_TRUE(m_editor.SetTrackName("Carrier"));
    EXPECT_EQ(Track(kToneTrack).m_name, "Carrier");

    // SetFade(false, ...) sets the fade-in and SetFade(true, ...) the fade-out, as the checks
    // below show.
    ASSERT_TRUE(m_editor.SetFade(false, 4, 2.5));
    ASSERT_TRUE(m_editor.SetFade(true, 7, 0.0));
    EXPECT_EQ(Seg(kToneTrack, 0).m_fadeInShape, 4);
    EXPECT_DOUBLE_EQ(Seg(kToneTrack, 0).m_fadeInSeconds, 2.5);
    EXPECT_EQ(Seg(kToneTrack, 0).m_fadeOutShape, 7);
    EXPECT_DOUBLE_EQ(Seg(kToneTrack, 0).m_fadeOutSeconds, 0.0);
    struct Bad {
        int32_t shape;
        double seconds;
    } bad[] = {{8, 1.0}, {-1, 1.0}, {1, -0.5}, {1, NAN}, {1, INFINITY}};
    for (const Bad& b : bad)
        EXPECT_FALSE(m_editor.SetFade(false, b.shape, b.seconds)) << b.shape << " " << b.seconds;
    EXPECT_DOUBLE_EQ(Seg(kToneTrack, 0).m_fadeInSeconds, 2.5);

    // Not while playing, and silently.
    size_t shown = m_box.shown.size();
    // While playing, the fade commands fail without any message.
    m_editor.SetPlaying(true);
    int32_t shape = 0;
    double seconds = 0;
    EXPECT_FALSE(m_editor.PrepareFade(false, shape, seconds));
    EXPECT_FALSE(m_editor.SetFade(false, 1, 9.0));
    EXPECT_DOUBLE_EQ(Seg(kToneTrack, 0).m_fadeInSeconds, 2.5);
    EXPECT_EQ(m_box.shown.size(), shown);
}

TEST_F(EditingTest, TrackColourAsksAboutTheSegments) {
    const CRgbColor red = CRgbColor::FromRgb(255, 0, 0);
    const CRgbColor segmentColour = CRgbColor::FromRgb(1, 1, 1);
    struct Case {
        int answer;
        bool trackChanges;
        bool segmentsChange;
    } cases[] = {{MB_Yes, true, true}, {MB_No, true, false}, {MB_Cancel, false, false}};
    for (const Case& c : cases) {
        // Each case starts from a new session so that earlier cases leave no segments or colours
        // behind.
        m_doc.NewSession();
        const CRgbColor trackColour = Track(kToneTrack).m_colour;
        Add(kToneTrack, 0.1, 0.2);
        Add(kToneTrack, 0.3, 0.4);
        Seg(kToneTrack, 0).m_colour = Seg(kToneTrack, 1).m_colour = segmentColour;
        // Only the track is selected; no segment needs to be.
        Select(kToneTrack, -1);
        m_box.answers = {c.answer};
        EXPECT_EQ(m_editor.SetTrackColour(red), c.trackChanges);
        ExpectMessage("Tracks", "Do you want to set the new color to all segments of the current "
                                "track?");
        EXPECT_EQ(m_box.shown.back().buttons, MB_Yes | MB_No | MB_Cancel);
        EXPECT_EQ(Track(kToneTrack).m_colour, c.trackChanges ? red : trackColour);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Seg(kToneTrack, i).m_colour, c.segmentsChange ? red : segmentColour);
        EXPECT_EQ(m_doc.IsModified(), c.trackChanges);
    }
    // A track given directly (the header swatch) needs no selection; nothing while playing.
    Select(-1, -1);
    m_box.answers = {MB_No};
    // The second argument names the track, so no selection is needed.
    EXPECT_TRUE(m_editor.SetTrackColour(red, kMusicTrack));
    EXPECT_EQ(Track(kMusicTrack).m_colour, red);
    m_editor.SetPlaying(true);
    size_t shown = m_box.shown.size();
    // While playing, no question is asked and the colour stays red.
    EXPECT_FALSE(m_editor.SetTrackColour(segmentColour, kMusicTrack));
    EXPECT_EQ(m_box.shown.size(), shown);
    EXPECT_EQ(Track(kMusicTrack).m_colour, red);
}

// Reference segments sit on the Nature track, the aligned segment on the Tone track below it
// (with the Music track above both).
TEST_F(EditingTest, AlignToTheSegmentAbove) {
    const char* kBlocked = "Cannot align due to another segment on the track.";
    const char* kNoReference = "There is no segment above the current segment.";
    // The reference is the first segment, in start order, on the nearest track above that overlaps
    // or touches the aligned one; Left takes its start, Right its end, and AlignMatch both.
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> above; // Nature track
        std::vector<std::pair<double, double>> own;   // Tone track; the last one is aligned
        int mode;                                     // 0 left, 1 right, 2 match
        const char* message;                          // nullptr: succeeds
        double start, end;
    } cases[] = {
        {"left", {{0.3, 0.6}}, {{0.35, 0.5}}, 0, nullptr, 0.3, 0.5},
        {"right", {{0.3, 0.6}}, {{0.35, 0.5}}, 1, nullptr, 0.35, 0.6},
        {"match", {{0.3, 0.6}}, {{0.35, 0.5}}, 2, nullptr, 0.3, 0.6},
        {"touching counts", {{0.1, 0.3}}, {{0.3, 0.5}}, 0, nullptr, 0.1, 0.5},
        {"first overlapping segment in order",
         {{0.0, 0.36}, {0.4, 0.6}},
         {{0.35, 0.5}},
         0,
         nullptr,
         0.0,
         0.5},
        {"nothing above overlaps", {{0.7, 0.8}}, {{0.35, 0.5}}, 0, kNoReference, 0.35, 0.5},
        {"previous segment ends after the target",
         {{0.3, 0.6}},
         {{0.1, 0.32}, {0.35, 0.5}},
         0,
         kBlocked,
         0.35,
         0.5},
        {"next segment starts before the target",
         {{0.3, 0.6}},
         {{0.55, 0.7}, {0.35, 0.5}},
         1,
         kBlocked,
         0.35,
         0.5},
        {"right onto its own start", {{0.1, 0.3}}, {{0.3, 0.5}}, 1, kBlocked, 0.3, 0.5},
        {"left onto its own end", {{0.5, 0.7}}, {{0.3, 0.5}}, 0, kBlocked, 0.3, 0.5},
    };
    for (const Case& c : cases) {
        m_doc.NewSession();
        for (auto [s, e] : c.above)
            Add(kNatureTrack, s, e);
        int index = -1;
        for (auto [s, e] : c.own)
            index = Add(kToneTrack, s, e);
        CSegment* aligned = &Seg(kToneTrack, index);
        Select(kToneTrack, index);
        // Cleared so that a success can be checked as showing no message.
        m_box.shown.clear();
        // A move is refused when the new span would overlap a neighbour on its own track or leave
        // no length, as with right onto its own start, which would give 0.3..0.3.
        bool ok = c.mode == 2 ? m_editor.AlignMatch()
                              : m_editor.Align(c.mode == 0 ? AlignMode::Left : AlignMode::Right);
        EXPECT_EQ(ok, c.message == nullptr) << c.what;
        if (c.message)
            ExpectMessage("Segments", c.message);
        else
            EXPECT_TRUE(m_box.shown.empty()) << c.what;
        EXPECT_DOUBLE_EQ(aligned->m_start, c.start) << c.what;
        EXPECT_DOUBLE_EQ(aligned->m_end, c.end) << c.what;
        // Only a successful alignment modifies the session, and the selection stays on the same
        // segment either way.
        EXPECT_EQ(m_doc.IsModified(), c.message == nullptr) << c.what;
        EXPECT_EQ(m_editor.SelectedSegment(), aligned) << c.what;
    }
}

TEST_F(EditingTest, AlignSearchesTheNearestTrackAboveFirst) {
    Add(kMusicTrack, 0.2, 0.6);
    Add(kNatureTrack, 0.25, 0.6);
    Add(kToneTrack, 0.3, 0.5);
    Select(kToneTrack, 0);
    ASSERT_TRUE(m_editor.Align(AlignMode::Left));
    // The segment on Nature, the track directly above, is used, not the one on Music that starts
    // earlier at 0.2.
    EXPECT_DOUBLE_EQ(Seg(kToneTrack, 0).m_start, 0.25);
    // The top track has nothing above it.
    Add(kVoiceTrack, 0.2, 0.3);
    Select(kVoiceTrack, 0);
    EXPECT_FALSE(m_editor.Align(AlignMode::Left));
    ExpectMessage("Segments", "There is no segment above the current segment.");
}

TEST_F(EditingTest, MatchKeepsTheLengthOfAMediaSegment) {
    // A voice list of 60 s: 0.05 of the session.
    m_lengths.seconds["/voice/one.wav"] = 60;
    // MoveTrack counts the destination before removal: moving track 0 to 3 puts it at index 2.
    m_doc.m_tracks.MoveTrack(kVoiceTrack, 3); // Music, Nature, Voice, Tone, ...
    Add(1, 0.2, 0.5);                         // Nature
    int i = Add(2, 0.25, 0.3);
    auto& voice = static_cast<CSegmentSuggestions&>(Seg(2, i));
    voice.m_files = {{"/voice/one.wav", false}};
    voice.UpdateMedia(1200, 44100);
    ASSERT_DOUBLE_EQ(voice.m_mediaSeconds, 60.001);
    Select(2, i);
    ASSERT_TRUE(m_editor.AlignMatch());
    EXPECT_DOUBLE_EQ(voice.m_start, 0.2);
    // AlignMatch takes the reference start but keeps the media length, 60.001 s of 1200 s, instead
    // of taking the reference end 0.5.
    EXPECT_NEAR(voice.m_end, 0.2 + 60.001 / 1200, 1e-12);
}

TEST_F(EditingTest, AlignedSegmentStaysInStartOrder) {
    // The free span of a segment overlapped by its predecessor reaches back to 0, so a left
    // alignment may move it before that predecessor; the list must stay ordered by start.
    Add(kNatureTrack, 0.05, 0.5);
    Add(kToneTrack, 0.1, 0.4);
    Add(kToneTrack, 0.35, 0.45);
    Select(kToneTrack, 1);
    CSegment* moved = m_editor.SelectedSegment();
    ASSERT_TRUE(m_editor.Align(AlignMode::Left));
    EXPECT_DOUBLE_EQ(moved->m_start, 0.05);
    EXPECT_EQ(m_editor.SelectedSegment(), moved);
    // The list is reordered so that the moved segment, now starting at 0.05, comes before the one
    // at 0.1.
    EXPECT_EQ(Track(kToneTrack).m_segments.IndexOf(moved), 0);
}

TEST_F(EditingTest, AddDuplicateRemoveTracks) {
    // Add: after the selected track, or at the end; the selection stays.
    Select(kMusicTrack, -1);
    // Inserted after the selected Music track at index 2; Nature and the tracks below it shift
    // down by one.
    EXPECT_EQ(m_editor.AddTrack(4), kMusicTrack + 1);
    EXPECT_EQ(Track(kMusicTrack + 1).m_kind, 4);
    EXPECT_EQ(m_editor.GetSelection().track, kMusicTrack);
    Select(-1, -1);
    // With no selection the track is appended: there are eight tracks, so it gets index 8.
    EXPECT_EQ(m_editor.AddTrack(0), 8);
    // Kind 7 is outside the seven kinds and is refused.
    EXPECT_EQ(m_editor.AddTrack(7), -1);
    EXPECT_EQ(m_doc.m_tracks.GetCount(), 9);

    // Duplicate: directly below.
    Add(kToneTrack + 1, 0.1, 0.2); // the Tone track moved down by one
    Select(kToneTrack + 1, 0);
    // The copy goes directly below the selected track and takes its segments.
    EXPECT_EQ(m_editor.DuplicateTrack(), kToneTrack + 2);
    EXPECT_EQ(Track(kToneTrack + 2).m_segments.GetCount(), 1);
    EXPECT_EQ(m_doc.m_tracks.GetCount(), 10);

    // Remove: a track with segments asks (Yes / Cancel); an empty one goes at once.
    m_box.answers = {MB_Cancel};
    EXPECT_FALSE(m_editor.RemoveTrack());
    ExpectMessage("Tracks",
                  "Are you sure you want to remove the selected track with its segments?");
    EXPECT_EQ(m_box.shown.back().buttons, MB_Yes | MB_Cancel);
    EXPECT_EQ(m_doc.m_tracks.GetCount(), 10);
    m_box.answers = {MB_Yes};
    EXPECT_TRUE(m_editor.RemoveTrack());
    EXPECT_EQ(m_doc.m_tracks.GetCount(), 9);
    // Removing a track clears the selection.
    EXPECT_EQ(m_editor.GetSelection(), EditSelection{});
    size_t shown = m_box.shown.size();
    Select(0, -1);
    // An empty track is removed without a question.
    EXPECT_TRUE(m_editor.RemoveTrack());
    EXPECT_EQ(m_box.shown.size(), shown);
    EXPECT_EQ(m_doc.m_tracks.GetCount(), 8);

    // Remove all empty tracks: the selection follows its track.
    const CTrack* kept = &Track(kToneTrack); // the duplicate, with its segment
    ASSERT_EQ(kept->m_segments.GetCount(), 1);
    Select(kToneTrack, 0);
    // Returns true when at least one track was removed; the selection's track index follows the
    // kept track to 0.
    EXPECT_TRUE(m_editor.RemoveEmptyTracks());
    ASSERT_EQ(m_doc.m_tracks.GetCount(), 1);
    EXPECT_EQ(m_doc.m_tracks.Get(0), kept);
    EXPECT_EQ(m_editor.GetSelection(), (EditSelection{0, 0}));
    EXPECT_FALSE(m_editor.RemoveEmptyTracks()); // nothing left to remove
}

TEST_F(EditingTest, MuteSoloActivateAndMove) {
    EXPECT_TRUE(m_editor.ToggleMute(2));
    EXPECT_TRUE(m_editor.ToggleSolo(3));
    EXPECT_TRUE(Track(2).m_mute);
    EXPECT_TRUE(Track(3).m_solo);
    // With track 3 soloed, track 0, which is not soloed, is not audible.
    EXPECT_FALSE(m_doc.m_tracks.IsTrackAudible(0));
    EXPECT_TRUE(m_editor.ToggleSolo(3));
    EXPECT_FALSE(Track(3).m_solo);
    // An index outside the tracks returns false.
    EXPECT_FALSE(m_editor.ToggleMute(42));
    Track(5).m_solo = true;
    // Clears both mute and solo on all tracks.
    EXPECT_TRUE(m_editor.ActivateAllTracks());
    for (int t = 0; t < m_doc.m_tracks.GetCount(); ++t)
        EXPECT_FALSE(Track(t).m_mute || Track(t).m_solo) << t;
    EXPECT_TRUE(m_doc.IsModified());

    // Move: the selection stays with its track.
    const CTrack* voice = &Track(kVoiceTrack);
    const CTrack* music = &Track(kMusicTrack);
    Select(kMusicTrack, -1);
    // Voice moves from 0 to index 2, the selected Music track moves up to 0, and the selection
    // follows it.
    EXPECT_TRUE(m_editor.MoveTrack(kVoiceTrack, 3));
    EXPECT_EQ(m_doc.m_tracks.Get(2), voice);
    EXPECT_EQ(m_editor.SelectedTrack(), music);
    EXPECT_EQ(m_editor.GetSelection().track, 0);
    Select(2, -1);
    // 7 is one past the last index and means the end.
    EXPECT_TRUE(m_editor.MoveTrack(2, 7)); // to the end
    EXPECT_EQ(m_doc.m_tracks.Get(6), voice);
    EXPECT_EQ(m_editor.GetSelection().track, 6);
    // Moving a track onto its own place is refused, and 8 lies beyond the end.
    EXPECT_FALSE(m_editor.MoveTrack(6, 7)); // already there
    EXPECT_FALSE(m_editor.MoveTrack(6, 8));
}

TEST_F(EditingTest, RecordingAddedToTheSelectedSegment) {
    const std::string library = SoundLibraryFolder();
    m_lengths.seconds[library + "Voices/take.wav"] = 30;
    m_lengths.seconds["/home/me/take.wav"] = 120;

    // No voice or external audio segment selected.
    Add(kToneTrack, 0.1, 0.2);
    Select(kToneTrack, 0);
    // A tone segment is neither voice nor external audio, so the file is refused, with a hint in
    // the message text.
    EXPECT_FALSE(m_editor.RecordedFile(RecordedFileAction::AddToSegment, "/home/me/take.wav"));
    ExpectMessage("Sound Recorder", "No voice or external audio segment is currently selected.");
    EXPECT_EQ(m_box.shown.back().text,
              "Select a command to add the recorded file to a new segment on a new track.");
    EXPECT_FALSE(m_doc.IsModified());

    // Voice: appended, library files stored relative; full volume; media measured and fitted.
    Add(kVoiceTrack, 0.1, 0.9);
    Select(kVoiceTrack, 0);
    ASSERT_TRUE(
        m_editor.RecordedFile(RecordedFileAction::AddToSegment, library + "Voices/take.wav"));
    auto& voice = static_cast<CSegmentSuggestions&>(Seg(kVoiceTrack, 0));
    ASSERT_EQ(voice.m_files.size(), 1u);
    // A file inside the sound library is stored relative to it and marked as a library file.
    EXPECT_EQ(voice.m_files[0], (CFileEntry{"Voices/take.wav", true}));
    // The recording is set to full volume.
    EXPECT_DOUBLE_EQ(voice.m_volume.m_value, 100);
    EXPECT_DOUBLE_EQ(voice.m_mediaSeconds, 30.001);
    // The end is refitted from the start: 0.1 + 30.001/1200.
    EXPECT_NEAR(voice.m_end, 0.1 + 30.001 / 1200, 1e-12);
    EXPECT_TRUE(m_doc.IsModified());
    // A second recording is appended after the first and, being outside the library, keeps its
    // full path.
    ASSERT_TRUE(m_editor.RecordedFile(RecordedFileAction::AddToSegment, "/home/me/take.wav"));
    EXPECT_EQ(voice.m_files[1], (CFileEntry{"/home/me/take.wav", false}));

    // External audio: takes the path (as it is) and is measured afresh.
    Add(kExternalTrack, 0.2, 0.3);
    auto& external = static_cast<CSegmentMusicExt&>(Seg(kExternalTrack, 0));
    external.m_trimStartSeconds = 10; // trims of a previous file
    external.m_trimEndSeconds = 20;
    Select(kExternalTrack, 0);
    ASSERT_TRUE(
        m_editor.RecordedFile(RecordedFileAction::AddToSegment, library + "Voices/take.wav"));
    // External audio keeps the path as given, even inside the library.
    EXPECT_EQ(external.m_path, library + "Voices/take.wav");
    // Old trims are replaced by the new file's full range, 0 to its 30 seconds.
    EXPECT_DOUBLE_EQ(external.m_trimStartSeconds, 0);
    EXPECT_DOUBLE_EQ(external.m_trimEndSeconds, 30);
    // This end uses the plain 30 seconds: 0.2 + 30/1200.
    EXPECT_NEAR(external.m_end, 0.2 + 30.0 / 1200, 1e-12);
}

TEST_F(EditingTest, RecordingOnANewTrack) {
    m_lengths.seconds["/rec/a.wav"] = 60;
    // Only Voice track is the last one: the new track goes directly above it.
    m_doc.m_tracks.MoveTrack(kVoiceTrack, 7);
    ASSERT_EQ(Track(6).m_kind, 0);
    Track(6).m_colour = CRgbColor::FromRgb(5, 6, 7);
    m_editor.SetPlayMarker(0.25);
    // The new track goes directly above that voice track at 6 and takes its colour, and the old
    // one moves to 7.
    ASSERT_TRUE(m_editor.RecordedFile(RecordedFileAction::NewVoiceTrack, "/rec/a.wav"));
    ASSERT_EQ(m_doc.m_tracks.GetCount(), 8);
    EXPECT_EQ(Track(6).m_kind, 0);
    EXPECT_EQ(Track(7).m_kind, 0);
    EXPECT_EQ(Track(7).m_segments.GetCount(), 0); // the old voice track, now last
    ASSERT_EQ(Track(6).m_segments.GetCount(), 1);
    EXPECT_EQ(Track(6).m_colour, CRgbColor::FromRgb(5, 6, 7));
    auto& voice = static_cast<CSegmentSuggestions&>(Seg(6, 0));
    EXPECT_EQ(voice.m_order, 0);
    EXPECT_EQ(voice.m_files, (std::vector<CFileEntry>{{"/rec/a.wav", false}}));
    EXPECT_EQ(voice.m_colour, Track(6).m_colour);
    // The segment starts at the play marker.
    EXPECT_DOUBLE_EQ(voice.m_start, 0.25);
    EXPECT_NEAR(voice.m_end, 0.25 + 60.001 / 1200, 1e-12);
    EXPECT_DOUBLE_EQ(voice.m_volume.m_value, 100);
    EXPECT_EQ(m_editor.GetSelection(), (EditSelection{6, 0}));
    EXPECT_TRUE(m_doc.IsModified());

    // External audio above the first External Audio track; a marker at the very end keeps the
    // length, ending with the session.
    m_editor.SetPlayMarker(1.0);
    // The External Audio track sat at 5 after the insertion above; the new track takes 5 and
    // pushes it to 6.
    ASSERT_TRUE(m_editor.RecordedFile(RecordedFileAction::NewExternalTrack, "/rec/a.wav"));
    ASSERT_EQ(Track(5).m_kind, 6);
    auto& external = static_cast<CSegmentMusicExt&>(Seg(5, 0));
    EXPECT_EQ(external.m_path, "/rec/a.wav");
    EXPECT_NEAR(external.m_start, 0.95, 1e-12);
    EXPECT_DOUBLE_EQ(external.m_end, 1.0);
    EXPECT_EQ(m_editor.GetSelection(), (EditSelection{5, 0}));

    // A file that cannot be measured spans from the marker to the session end.
    m_editor.SetPlayMarker(0.5);
    // This path has no length in the table.
    ASSERT_TRUE(m_editor.RecordedFile(RecordedFileAction::NewVoiceTrack, "/rec/unknown.wav"));
    EXPECT_DOUBLE_EQ(m_editor.SelectedSegment()->m_start, 0.5);
    EXPECT_DOUBLE_EQ(m_editor.SelectedSegment()->m_end, 1.0);

    // Editing the file leaves the session alone.
    m_doc.SetModified(false);
    EXPECT_TRUE(m_editor.RecordedFile(RecordedFileAction::Edit, "/rec/a.wav"));
    EXPECT_FALSE(m_doc.IsModified());
}
