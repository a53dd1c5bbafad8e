// Geometry of the main view, its bars and meters, and the pure texts of the frame (status time,
// screen check, export name, transcript). Expected values are worked out by hand from the
// nominal sizes at the scales given.

#include "FrameTestSupport.h"

#include "model/SegmentSuggestions.h"
#include "ui/frame/BarLayout.h"
#include "ui/frame/ExportNaming.h"
#include "ui/frame/MeterLayout.h"
#include "ui/frame/ScreenCheck.h"
#include "ui/frame/Transcript.h"
#include "ui/frame/ViewLayout.h"

#include <gtest/gtest.h>

TEST(FrameLayout, ViewPanesAtScaleOne) {
    // Worked at scale 1: the toolbar takes the top 60 px and the controlbar the bottom 60.
    // Properties take 360 px on the right (x = 1240), with a 5 px splitter at 1235. Above 940 come
    // the 20 px scroll bar (920), the 27 px ruler (893) and the 250 px graph (643), with a 5 px
    // splitter at 638. The tracks fill 60 to 638, which is 578 px.
    const ViewLayout l = ComputeViewLayout(1600, 1000, 1.0, 360, 250, true);
    EXPECT_EQ(l.toolbar, QRect(0, 0, 1600, 60));
    EXPECT_EQ(l.controlbar, QRect(0, 940, 1600, 60));
    EXPECT_EQ(l.properties, QRect(1240, 60, 360, 880));
    EXPECT_EQ(l.propertiesSplitter, QRect(1235, 60, 5, 880));
    EXPECT_EQ(l.hscroll, QRect(0, 920, 1235, 20));
    EXPECT_EQ(l.timeline, QRect(0, 893, 1235, 27));
    EXPECT_EQ(l.graph, QRect(0, 643, 1235, 250));
    EXPECT_EQ(l.graphSplitter, QRect(0, 638, 1235, 5));
    EXPECT_EQ(l.tracks, QRect(0, 60, 1235, 578));

    // With the graph hidden, the tracks reach down to the ruler at 893, giving 833 px.
    const ViewLayout hidden = ComputeViewLayout(1600, 1000, 1.0, 360, 250, false);
    EXPECT_EQ(hidden.graph.height(), 0);
    EXPECT_EQ(hidden.graphSplitter.height(), 0);
    EXPECT_EQ(hidden.tracks, QRect(0, 60, 1235, 833));
}

TEST(FrameLayout, ViewPanesAtOneAndAHalf) {
    // T = 90, K = 7, scroll 30, ruler 40.
    const ViewLayout l = ComputeViewLayout(2400, 1500, 1.5, 540, 375, true);
    EXPECT_EQ(l.toolbar.height(), 90);
    EXPECT_EQ(l.controlbar, QRect(0, 1410, 2400, 90));
    EXPECT_EQ(l.propertiesSplitter, QRect(1853, 90, 7, 1320));
    EXPECT_EQ(l.hscroll, QRect(0, 1380, 1853, 30));
    EXPECT_EQ(l.timeline, QRect(0, 1340, 1853, 40));
    EXPECT_EQ(l.graph, QRect(0, 965, 1853, 375));
    EXPECT_EQ(l.graphSplitter, QRect(0, 958, 1853, 7));
    EXPECT_EQ(l.tracks, QRect(0, 90, 1853, 868));
}

TEST(FrameLayout, SplitterDragsAreClamped) {
    // Graph: distance to the pane's bottom, between 120 x s and half the client height.
    EXPECT_EQ(GraphHeightForDrag(600, 893, 1000, 1.0), 293);
    EXPECT_EQ(GraphHeightForDrag(100, 893, 1000, 1.0), 500);
    EXPECT_EQ(GraphHeightForDrag(850, 893, 1000, 1.0), 120);
    EXPECT_EQ(GraphHeightForDrag(850, 893, 1000, 1.5), 180);
    // Properties: distance to the right edge, between 360 x s and 0.33 x client width.
    EXPECT_EQ(PropertiesWidthForDrag(1100, 1600, 1600, 1.0), 500);
    EXPECT_EQ(PropertiesWidthForDrag(100, 1600, 1600, 1.0), 528);
    EXPECT_EQ(PropertiesWidthForDrag(1500, 1600, 1600, 1.0), 360);
}

TEST(FrameLayout, ToolbarButtonsAndGroups) {
    const std::vector<QRect> one = ToolbarButtonRects(1.0);
    ASSERT_EQ(one.size(), 16u);
    EXPECT_EQ(one[0], QRect(7, 0, 34, 59)); // " New " = int(12 x 6.05 x 0.48)
    EXPECT_EQ(one[1].x(), 41);
    EXPECT_EQ(one[1].width(), 40);
    EXPECT_EQ(one[3].width(), 46);
    // 7 + 34 + 40 + 40 + 46 = 167, and the 32 px group gap gives 199.
    EXPECT_EQ(one[4].x(), 7 + 34 + 40 + 40 + 46 + 32); // " Undo " after the first gap
    // Buttons touch within a group and are 32 px apart between groups; at scale 1.5 that gap
    // becomes 48.
    for (size_t i = 1; i < one.size(); ++i) {
        const int gap = one[i].x() - (one[i - 1].x() + one[i - 1].width());
        const bool newGroup = ToolbarButtons()[i].group != ToolbarButtons()[i - 1].group;
        EXPECT_EQ(gap, newGroup ? 32 : 0) << ToolbarButtons()[i].text;
    }
    const std::vector<QRect> big = ToolbarButtonRects(1.5);
    EXPECT_EQ(big[0], QRect(7, 0, 52, 89));
    EXPECT_EQ(big[4].x() - (big[3].x() + big[3].width()), 48);
}

TEST(FrameLayout, ControlbarAtScaleOne) {
    const ControlbarLayout l = ComputeControlbarLayout(1600, 60, 1.0, 136, 136, 360);
    // The level meter starts 6 px in, and the sound meter ends 6 px before the right edge (1238 +
    // 356 = 1594). The buttons are 36 px squares: three at 154, 190 and 226, three more after a 16
    // px gap, and four from 1074.
    EXPECT_EQ(l.levelMeter, QRect(6, 0, 131, 60));
    EXPECT_EQ(l.soundMeter, QRect(1238, 0, 356, 60));
    const int expectedX[] = {154, 190, 226, 278, 314, 350, 1074, 1110, 1146, 1182};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(l.buttons[i].x(), expectedX[i]) << "button " << i;
        EXPECT_EQ(l.buttons[i].size(), QSize(36, 36));
    }
    EXPECT_EQ(l.status, QRect(635, 0, 190, 60));
    EXPECT_EQ(ControlbarButtons()[0].command, ViewCommand::Play);
    EXPECT_EQ(ControlbarButtons()[2].id, 20033);
}

TEST(FrameLayout, LevelAndSoundMeters) {
    const LevelMeterLayout level = ComputeLevelMeterLayout(131, 60, 1.0, 50);
    // The text is 50 px wide, and the load bar takes the rest up to 125 (56 + 69). Both channel
    // bars are 119 px wide, 6 px in from each side of 131.
    EXPECT_EQ(level.text, QRect(6, 42, 50, 12));
    EXPECT_EQ(level.loadBar, QRect(56, 42, 69, 12));
    EXPECT_EQ(level.rightBar, QRect(6, 6, 119, 13));
    EXPECT_EQ(level.leftBar, QRect(6, 23, 119, 13));

    const SoundMeterLayout sound = ComputeSoundMeterLayout(356, 60, 1.0);
    // There are 24 bands, 8 px wide every 12 px from 62, so the last ends at 346, which is 10 px
    // from the right. A full band is 44 px high (52 − 8); a level of 0.5 gives 27 px, which is
    // more than half of that.
    EXPECT_EQ(sound.leftBar, QRect(10, 8, 10, 44));
    EXPECT_EQ(sound.rightBar, QRect(22, 8, 10, 44));
    EXPECT_EQ(sound.baseLine, 52);
    EXPECT_EQ(sound.top, 8);
    EXPECT_EQ(sound.bands[0], QRect(62, 8, 8, 44));
    EXPECT_EQ(sound.bands[23], QRect(338, 8, 8, 44));
    EXPECT_EQ(sound.bands[23].x() + sound.bands[23].width(), 356 - 10);
    EXPECT_EQ(SpectrumBandHeight(60, 1.0, 1.0), 44);
    EXPECT_EQ(SpectrumBandHeight(60, 1.0, 0.5), 27);
    EXPECT_EQ(SpectrumBandHeight(60, 1.0, 0.0), 0);
}

TEST(FrameLayout, StatusTimeTexts) {
    // A negative hover fraction while not playing means there is no time to show.
    const StatusTime unknown = StatusTimeText(false, 12.0, -1.0, 0.0, 1.0, 1200);
    EXPECT_FALSE(unknown.known);
    EXPECT_EQ(unknown.main, "\u2013\u2013:\u2013\u2013:--");
    EXPECT_EQ(unknown.small, "");

    // 0.25 of a full 1200 s view is 300 s, which gives 00:05:00.
    const StatusTime hover = StatusTimeText(false, 0.0, 0.25, 0.0, 1.0, 1200);
    EXPECT_EQ(hover.main, "00:05:00");
    EXPECT_EQ(hover.small, ".000");

    // The hover fraction maps into the view: 0.5 + 0.5 × (0.75 − 0.5) = 0.625, and 0.625 × 1200 =
    // 750 s, which gives 00:12:30.
    const StatusTime zoomed = StatusTimeText(false, 0.0, 0.5, 0.5, 0.75, 1200);
    EXPECT_EQ(zoomed.main, "00:12:30");

    // While playing the mixer position counts, even with the mouse over a time area.
    const StatusTime playing = StatusTimeText(true, 3725.5, 0.25, 0.0, 1.0, 1200);
    // 3725.5 s is 1 h 2 min 5.5 s, and the half second shows as ".500".
    EXPECT_EQ(playing.main, "01:02:05");
    EXPECT_EQ(playing.small, ".500");
}

TEST(FrameLayout, ScreenCheckTexts) {
    const ScreenCheckResult small = CheckScreen(1920, 1080, 1.5);
    EXPECT_FALSE(small.passed);
    EXPECT_EQ(small.message,
              "The display settings are too small to run Varnu Studio.\n\nYour display settings "
              "are:\n\n\tResolution: 1920 x 1080\n\tDPI: 150%\n\nPlease increase your screen "
              "resolution or decrease your DPI setting. With the current screen resolution, you "
              "should set the DPI not higher than 140%.");
    EXPECT_EQ(small.logLine, "Screen resolution error - width=1920, height=1080, dpi=1.50");

    struct Case {
        int width, height;
        double scale;
        bool passes;
    };
    // The minimum is 1180 × 768 at scale 1. At 1.5 it becomes 1770 × 1152, which is the same size
    // times 1.5. At 2.0, 1440 is below 768 × 2.
    const Case cases[] = {{1920, 1080, 1.0, true},  {1180, 768, 1.0, true},
                          {1179, 768, 1.0, false},  {1180, 767, 1.0, false},
                          {1920, 1200, 1.5, true},  {1770, 1152, 1.5, true},
                          {1769, 1152, 1.5, false}, {2560, 1440, 2.0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckScreen(c.width, c.height, c.scale).passed, c.passes)
            << c.width << "x" << c.height << " at " << c.scale;
    EXPECT_TRUE(CheckScreen(1920, 1080, 1.0).message.empty());
}

TEST(FrameLayout, DefaultExportName) {
    // tm_year counts from 1900 and tm_mon from 0, so 4 is May.
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 1;
    when.tm_hour = 9;
    when.tm_min = 3;
    when.tm_sec = 5;
    // Only the last extension is dropped ("a.b.vsx" becomes "a.b"), and a name without one stays
    // whole. Format index 0–3 picks wav, mp3, ogg or flac; index 4 falls back to wav.
    EXPECT_EQ(DefaultExportName("My Session.vsx", 1, when),
              "My Session - export 2026-05-01 09-03-05.mp3");
    EXPECT_EQ(DefaultExportName("Untitled", 0, when), "Untitled - export 2026-05-01 09-03-05.wav");
    EXPECT_EQ(DefaultExportName("a.b.vsx", 2, when), "a.b - export 2026-05-01 09-03-05.ogg");
    EXPECT_EQ(DefaultExportName("x", 3, when), "x - export 2026-05-01 09-03-05.flac");
    EXPECT_EQ(DefaultExportName("x", 4, when), "x - export 2026-05-01 09-03-05.wav");
}

TEST(FrameLayout, TranscriptListsVoiceFilesAndScripts) {
    CVarnuDoc doc;
    doc.NewSession();
    auto first = CreateSegment(static_cast<int32_t>(SegmentKind::Voice));
    auto* voice = static_cast<CSegmentSuggestions*>(first.get());
    voice->m_files = {{"/home/me/voices/intro.wav", false}, {"deep.relax.mp3", true}};
    voice->m_script = "Breathe in.";
    voice->m_start = 0.0;
    voice->m_end = 0.2;
    doc.m_tracks.Get(0)->m_segments.AddSegment(std::move(first));
    auto second = CreateSegment(static_cast<int32_t>(SegmentKind::Voice));
    second->m_start = 0.5;
    second->m_end = 0.6;
    doc.m_tracks.Get(0)->m_segments.AddSegment(std::move(second));
    doc.m_tracks.Get(0)->m_mute = true; // muted tracks count as well
    AddToneSegment(doc, 0.0, 0.5);      // other kinds do not

    // File entries lose their folder and last extension ("deep.relax.mp3" becomes "deep.relax").
    // Each line ends with "\r\n". The tone segment on another track adds nothing.
    EXPECT_EQ(TranscriptText(doc.m_tracks), "Scripts and Suggestions\r\n"
                                            "=======================\r\n"
                                            "\r\n"
                                            "intro\r\n"
                                            "deep.relax\r\n"
                                            "Breathe in.\r\n"
                                            "\r\n"
                                            "\r\n");
}
