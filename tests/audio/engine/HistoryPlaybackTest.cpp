// Undo and redo while a mixer renders the session: value edits are taken back in place, so the
// running mixer keeps its segments and hears the restored value in the next block. Frequencies
// are counted from the rising zero crossings of the left channel.

#include "../ToneSession.h"

#include "model/history/SessionHistory.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kRate = 44100;

/// One second of the running mixer; returns the left channel's frequency.
double NextSecondHz(CAudioMixer& mixer) {
    std::vector<float> block(2 * kRate);
    unsigned n = mixer.PullFrames(block.data(), kRate);
    int rising = 0;
    for (unsigned i = 1; i < n; ++i)
        rising += block[2 * (i - 1)] < 0 && block[2 * i] >= 0;
    return rising * static_cast<double>(kRate) / n;
}

TEST(HistoryPlaybackTest, UndoAndRedoOfAValueAreHeardWhileTheMixerRuns) {
    CVarnuDoc doc;
    tone_session::Build(doc, 30, 0.0, 1.0, 200);
    auto* tone = static_cast<CSegmentTone*>(doc.m_tracks.Get(3)->m_segments.Get(0));
    SessionHistory history;
    history.Reset(doc);

    CAudioMixer mixer;
    ASSERT_TRUE(mixer.StartExport(tone_session::StartInfo(doc, kRate)));
    EXPECT_NEAR(NextSecondHz(mixer), 200, 2);
    tone->m_carrier.SetValue(400);
    history.Record(doc, "Carrier");
    NextSecondHz(mixer); // the change takes effect within the block
    EXPECT_NEAR(NextSecondHz(mixer), 400, 2);

    EXPECT_EQ(history.Undo(doc, true), SessionHistory::Result::InPlace);
    NextSecondHz(mixer);
    EXPECT_NEAR(NextSecondHz(mixer), 200, 2);
    EXPECT_EQ(history.Redo(doc, true), SessionHistory::Result::InPlace);
    NextSecondHz(mixer);
    EXPECT_NEAR(NextSecondHz(mixer), 400, 2);

    // Taking back a new segment has to wait for a stop.
    auto s = CreateSegment(static_cast<int32_t>(SegmentKind::Tone));
    s->m_start = 0.5;
    s->m_end = 0.6;
    doc.m_tracks.Get(3)->m_segments.AddSegment(std::move(s));
    history.Record(doc, "Add segment");
    EXPECT_EQ(history.Undo(doc, true), SessionHistory::Result::Refused);
    EXPECT_TRUE(mixer.IsRunning());
    EXPECT_NEAR(NextSecondHz(mixer), 400, 2);
    mixer.StopExport();
    EXPECT_EQ(history.Undo(doc, false), SessionHistory::Result::Rebuilt);
    EXPECT_EQ(doc.m_tracks.Get(3)->m_segments.GetCount(), 1);
}

} // namespace
