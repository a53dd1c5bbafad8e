// The undo and redo history on sessions built in memory: steps are checked by comparing the
// session's file bytes with those taken before and after each edit.

#include "TempFolder.h"

#include "model/SegmentMusic.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"
#include "model/history/SessionHistory.h"

#include <gtest/gtest.h>

namespace {

// Index of the track that AddTone fills with tone segments.
constexpr int kToneTrack = 3;

// Keeps a raw pointer to the new tone before ownership moves into the track, so tests can edit the
// segment the track now holds.
CSegmentTone* AddTone(CVarnuDoc& doc, double start, double end) {
    auto s = CreateSegment(static_cast<int32_t>(SegmentKind::Tone));
    s->m_start = start;
    s->m_end = end;
    auto* tone = static_cast<CSegmentTone*>(s.get());
    doc.m_tracks.Get(kToneTrack)->m_segments.AddSegment(std::move(s));
    return tone;
}

class HistoryTest : public ::testing::Test {
protected:
    // Reset runs after the tone is added, so the tone belongs to the starting state and is not an
    // undoable step.
    void SetUp() override {
        doc.NewSession();
        tone = AddTone(doc, 0.1, 0.5);
        history.Reset(doc);
    }
    // The session's serialized bytes. Tests compare them before and after edits to prove a state
    // was restored exactly.
    std::vector<uint8_t> Bytes() { return session_restore::Snapshot(doc); }

    CVarnuDoc doc;
    CSegmentTone* tone = nullptr;
    SessionHistory history;
};

// Undo at the oldest state returns Nothing, and recording an unchanged session returns false
// without adding a step. After an undo, a new edit drops the redo branch, and undo then goes back
// through the earlier named steps.
TEST_F(HistoryTest, UndoAndRedoWalkNamedStepsAndANewEditClearsRedo) {
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.UndoName(), "");
    std::vector<uint8_t> s0 = Bytes();
    tone->m_carrier.SetValue(300);
    ASSERT_TRUE(history.Record(doc, "Carrier"));
    std::vector<uint8_t> s1 = Bytes();
    tone->m_name = "Deep";
    ASSERT_TRUE(history.Record(doc, "Rename segment"));
    std::vector<uint8_t> s2 = Bytes();
    EXPECT_FALSE(history.Record(doc, "Nothing")) << "an unchanged session makes no step";

    EXPECT_EQ(history.UndoName(), "Rename segment");
    EXPECT_EQ(history.Undo(doc, false), SessionHistory::Result::InPlace);
    EXPECT_EQ(Bytes(), s1);
    EXPECT_EQ(history.RedoName(), "Rename segment");
    EXPECT_EQ(history.Undo(doc, false), SessionHistory::Result::InPlace);
    EXPECT_EQ(Bytes(), s0);
    EXPECT_EQ(history.Undo(doc, false), SessionHistory::Result::Nothing);
    EXPECT_EQ(history.Redo(doc, false), SessionHistory::Result::InPlace);
    EXPECT_EQ(history.Redo(doc, false), SessionHistory::Result::InPlace);
    EXPECT_EQ(Bytes(), s2);
    EXPECT_FALSE(history.CanRedo());

    history.Undo(doc, false);
    tone->m_overtones.SetValue(5);
    history.Record(doc, "Overtones");
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoName(), "Overtones");
    history.Undo(doc, false);
    EXPECT_EQ(history.UndoName(), "Carrier");
    EXPECT_EQ(Bytes(), s1);
}

// The modified flag follows whichever step matches the saved state. MarkSaved moves that mark to
// the current step, and SetModified(false) brings the document flag in line with it.
TEST_F(HistoryTest, ModifiedFlagFollowsTheSavedState) {
    EXPECT_FALSE(doc.IsModified());
    tone->m_volume.SetValue(80);
    history.Record(doc, "Volume");
    EXPECT_TRUE(doc.IsModified());
    history.Undo(doc, false);
    EXPECT_FALSE(doc.IsModified()) << "back at the state the session was opened in";
    history.Redo(doc, false);
    EXPECT_TRUE(doc.IsModified());

    history.MarkSaved(); // saved after the volume change
    doc.SetModified(false);
    history.Undo(doc, false);
    EXPECT_TRUE(doc.IsModified());
    history.Redo(doc, false);
    EXPECT_FALSE(doc.IsModified());

    // Undo past the save, then a new edit: the saved state can no longer be reached.
    history.Undo(doc, false);
    tone->m_volume.SetValue(10);
    history.Record(doc, "Volume");
    history.Undo(doc, false);
    EXPECT_TRUE(doc.IsModified());
    history.Redo(doc, false);
    EXPECT_TRUE(doc.IsModified());
}

// Records sharing one gesture id merge into a single step, so 20 volume changes undo together. The
// second gesture returns the volume to 70, the value it started from, so it leaves no step. After
// EndGesture, the same id starts a new step, giving 3.
TEST_F(HistoryTest, AGestureIsOneStep) {
    std::vector<uint8_t> s0 = Bytes();
    uint64_t drag = history.NewGesture();
    for (int v = 51; v <= 70; ++v) {
        tone->m_volume.SetValue(v);
        history.Record(doc, "Volume", drag);
    }
    EXPECT_EQ(history.StepCount(), 1u);
    std::vector<uint8_t> s1 = Bytes();
    history.Undo(doc, false);
    EXPECT_EQ(Bytes(), s0);
    history.Redo(doc, false);
    EXPECT_EQ(Bytes(), s1);

    // A gesture that ends where it began leaves no step behind it.
    uint64_t back = history.NewGesture();
    tone->m_volume.SetValue(20);
    history.Record(doc, "Volume", back);
    tone->m_volume.SetValue(70);
    history.Record(doc, "Volume", back);
    EXPECT_EQ(history.StepCount(), 1u);

    // After EndGesture the same id starts a new step.
    uint64_t typing = history.NewGesture();
    tone->m_name = "A";
    history.Record(doc, "Rename segment", typing);
    history.EndGesture();
    tone->m_name = "AB";
    history.Record(doc, "Rename segment", typing);
    EXPECT_EQ(history.StepCount(), 3u);
}

// Carrier values 100..349 give 250 steps well under 1 MiB. Undoing all 250 returns to the starting
// carrier of 240 and an unmodified document. In the small histories, 8 records of 500..507 are cut
// to the step limit (5), or to 1 when the byte budget is 1. Undoing everything then leaves 507 -
// kept, that is 502 or 506.
TEST_F(HistoryTest, StepsAreBoundedByCountAndBytesOldestFirst) {
    // The default history keeps more than 200 small steps.
    for (int i = 0; i < 250; ++i) {
        tone->m_carrier.SetValue(100 + i);
        history.Record(doc, "Carrier");
    }
    EXPECT_EQ(history.StepCount(), 250u);
    EXPECT_LT(history.MemoryBytes(), size_t(1) << 20);
    for (int i = 0; i < 250; ++i)
        ASSERT_NE(history.Undo(doc, false), SessionHistory::Result::Nothing);
    EXPECT_DOUBLE_EQ(tone->m_carrier.m_value, 240.0);
    EXPECT_FALSE(doc.IsModified());

    struct Case {
        size_t maxSteps, budget, expectedSteps;
    };
    for (Case c : {Case{5, size_t(1) << 20, 5}, Case{100, 1, 1}}) {
        SCOPED_TRACE(c.maxSteps);
        SessionHistory small(c.maxSteps, c.budget);
        small.Reset(doc);
        for (int i = 0; i < 8; ++i) {
            tone->m_carrier.SetValue(500 + i);
            small.Record(doc, "Carrier");
        }
        EXPECT_EQ(small.StepCount(), c.expectedSteps);
        while (small.CanUndo())
            small.Undo(doc, false);
        EXPECT_DOUBLE_EQ(tone->m_carrier.m_value, 507.0 - c.expectedSteps);
        EXPECT_TRUE(doc.IsModified()) << "the saved state was dropped with the oldest steps";
    }
}

// The second record puts a track mute and a volume-graph move into one step. Neither is
// structural, so undo works while playing and restores values into the same segment and graph
// objects. m_tuneToMusic is not serialized, so it survives the restore.
TEST_F(HistoryTest, ValueEditsRestoreInPlaceWhilePlaying) {
    tone->m_tuneToMusic = 1; // not in the file: an in-place restore keeps it
    std::vector<uint8_t> s0 = Bytes();
    CGraph* carrierGraph = &tone->m_carrier.m_graph;
    uint64_t drag = history.NewGesture();
    tone->m_carrier.SetMode(PropertyMode::Graph);
    carrierGraph->InsertPoint({0.5, 0.9});
    history.Record(doc, "Carrier graph", drag);
    doc.m_tracks.Get(kToneTrack)->m_mute = true;
    doc.m_volumeGraph.MovePoint(1, 1.0, 0.8);
    history.Record(doc, "Mute track");
    EXPECT_FALSE(history.UndoNeedsStop());

    EXPECT_EQ(history.Undo(doc, true), SessionHistory::Result::InPlace);
    EXPECT_EQ(history.Undo(doc, true), SessionHistory::Result::InPlace);
    EXPECT_EQ(doc.m_tracks.Get(kToneTrack)->m_segments.Get(0), tone) << "same segment object";
    EXPECT_EQ(&tone->m_carrier.m_graph, carrierGraph);
    EXPECT_EQ(carrierGraph->GetPointCount(), 2);
    EXPECT_EQ(tone->m_tuneToMusic, 1);
    EXPECT_EQ(Bytes(), s0);
}

// Playback changes a music segment's composed music itself; undoing a live setting while it
// plays leaves that music alone, and only a stopped session gets the recorded music back.
TEST_F(HistoryTest, ComposedMusicBelongsToPlaybackWhileItRuns) {
    auto s = CreateSegment(static_cast<int32_t>(SegmentKind::Music));
    s->m_start = 0;
    s->m_end = 1;
    auto* music = static_cast<CSegmentMusic*>(s.get());
    doc.m_tracks.Get(1)->m_segments.AddSegment(std::move(s));
    history.Reset(doc);
    music->m_tempo.SetValue(90);
    history.Record(doc, "Tempo");
    music->m_music.m_params.m_improvisation = 0.9; // as a playing composer would

    // Undo while playing restores the tempo of 30 but keeps the improvisation value set by
    // playback. Redo and undo while stopped bring back the recorded 0.4.
    EXPECT_EQ(history.Undo(doc, true), SessionHistory::Result::InPlace);
    EXPECT_DOUBLE_EQ(music->m_tempo.m_value, 30);
    EXPECT_DOUBLE_EQ(music->m_music.m_params.m_improvisation, 0.9);
    history.Redo(doc, false);
    history.Undo(doc, false);
    EXPECT_DOUBLE_EQ(music->m_music.m_params.m_improvisation, 0.4);
}

// Adding a segment changes the session's structure. While playing, undo is refused and the bytes
// stay the same. While stopped, the session is rebuilt and keeps its saved path, and it is
// unmodified because s0 was the saved state. A session-length change also needs a stop, and undo
// restores 1200 seconds.
TEST_F(HistoryTest, StructuralStepsWaitForAStopAndRebuildTheSession) {
    TempFolder folder;
    ASSERT_TRUE(doc.SaveSession(folder / "s.vsx"));
    history.MarkSaved();
    std::vector<uint8_t> s0 = Bytes();
    AddTone(doc, 0.6, 0.9);
    history.Record(doc, "Add segment");
    std::vector<uint8_t> s1 = Bytes();
    EXPECT_TRUE(history.UndoNeedsStop());

    EXPECT_EQ(history.Undo(doc, true), SessionHistory::Result::Refused);
    EXPECT_EQ(Bytes(), s1) << "nothing changes while playing";
    EXPECT_EQ(history.Undo(doc, false), SessionHistory::Result::Rebuilt);
    EXPECT_EQ(Bytes(), s0);
    EXPECT_EQ(doc.GetPath(), folder / "s.vsx");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(history.RedoNeedsStop());
    EXPECT_EQ(history.Redo(doc, false), SessionHistory::Result::Rebuilt);
    EXPECT_EQ(Bytes(), s1);

    // The session length is part of what playback cannot take over.
    ASSERT_TRUE(doc.SetSessionLength(600));
    history.Record(doc, "Session length");
    EXPECT_TRUE(history.UndoNeedsStop());
    history.Undo(doc, false);
    EXPECT_EQ(doc.m_sessionSeconds, 1200);
}

// Reset after NewSession drops both undo and redo. Snapshots taken by the history leave
// m_fileVersion at 0.
TEST(HistoryResetTest, ResetForgetsEveryStep) {
    CVarnuDoc doc;
    doc.NewSession();
    SessionHistory history;
    history.Reset(doc);
    AddTone(doc, 0, 1);
    history.Record(doc, "Add segment");
    doc.NewSession();
    history.Reset(doc);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(doc.m_fileVersion, 0) << "taking a snapshot leaves the file version alone";
}

} // namespace
