// The auto-graph dialog and the external audio page, driven through their actions without
// running their event loops.

#include "PropertiesTestSupport.h"
#include "model/SegmentMusicExt.h"
#include "model/TestSupport.h"
#include "model/VarnuDoc.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/properties/DlgAutoGraph.h"
#include "ui/properties/DlgSegmentMusicExt.h"
#include "ui/properties/UiProperty.h"

#include <gtest/gtest.h>

namespace {

// Two dialogs work on one property: the first is destroyed without Ok, the second is confirmed
// with Ok. Each row pushes the other, so the limits can never cross.
TEST(AutoGraphDialog, RowsFollowEachOtherAndOnlyOkStoresTheLimits) {
    CSmartProperty p;
    p.Init(PropertyMode::AutoGraph, "Frequency", "Hz", true, 0.5, 40.5);
    p.m_autoGraph.m_rangeLow = 0.5;
    p.m_autoGraph.m_rangeHigh = 40.5;
    p.m_autoGraph.m_lowerLimit = 4;
    p.m_autoGraph.m_upperLimit = 8;
    {
        CDlgAutoGraph dialog(p, nullptr);
        EXPECT_EQ(dialog.TitleLine(), QStringLiteral("Auto-Graph settings for property: "
                                                     "Frequency (Hz)"));
        EXPECT_EQ(dialog.LowerRow()->Label()->Text(), QStringLiteral("Lower limit (Hz)"));
        EXPECT_TRUE(dialog.LowerRow()->ModeButton()->isHidden());
        // 12 passes the upper limit of 8, so the upper row is raised to 12 as well.
        dialog.LowerRow()->CommitText(QStringLiteral("12"));
        EXPECT_EQ(dialog.UpperRow()->Edit()->Text(), QStringLiteral("12"));
        dialog.UpperRow()->CommitText(QStringLiteral("99")); // clamped to int(40.5)
        EXPECT_EQ(dialog.UpperRow()->Edit()->Text(), QStringLiteral("40"));
        // An upper limit of 2 falls below the lower limit of 12, so the lower row is pulled down
        // to 2.
        dialog.UpperRow()->CommitText(QStringLiteral("2"));
        EXPECT_EQ(dialog.LowerRow()->Edit()->Text(), QStringLiteral("2"));
        dialog.RateList()->SetSelected(6);
        // The signal is emitted by hand after selecting index 6; the check after the scope shows
        // the rate reaches the property at once, not on Ok.
        emit dialog.RateList()->SelectionChanged(6);
        // Closed without OK: the limits stay, the change rate is already stored.
    }
    EXPECT_EQ(p.m_autoGraph.m_lowerLimit, 4);
    EXPECT_EQ(p.m_autoGraph.m_upperLimit, 8);
    EXPECT_EQ(p.m_autoGraph.m_changeRate, 6);

    CDlgAutoGraph dialog(p, nullptr);
    // 0 lies below the range low of 0.5, so Ok stores 0.5; 40 lies inside 40.5 and is stored as
    // typed.
    dialog.LowerRow()->CommitText(QStringLiteral("0"));
    dialog.UpperRow()->CommitText(QStringLiteral("40"));
    dialog.Ok();
    EXPECT_EQ(p.m_autoGraph.m_lowerLimit, 0.5); // raised to the range
    EXPECT_EQ(p.m_autoGraph.m_upperLimit, 40);
}

TEST(ExternalAudioPage, ChoosingAFileMeasuresItAndTrimNeedsTheEditor) {
    RecordingMessageBox messages;
    TableMediaLength lengths;
    // The table maps the path the chooser returns to 95.25 s, and the checks expect that value as
    // both the trim end and the media length.
    lengths.seconds["/m/song.ogg"] = 95.25;
    CVarnuDoc doc;
    doc.NewSession();
    auto created = CreateSegment(static_cast<int32_t>(SegmentKind::ExternalAudio));
    auto* ext = static_cast<CSegmentMusicExt*>(created.get());
    // These trims are set beforehand so the test can show that choosing a file resets the trim to
    // the whole file.
    ext->m_trimStartSeconds = 3;
    ext->m_trimEndSeconds = 4;
    FakePropertiesHost host;
    FakeFileChooser files;
    files.files = {"/m/song.ogg"};
    PropertiesContext context;
    context.doc = &doc;
    context.host = &host;
    context.files = &files;
    CDlgSegmentMusicExt page(context);
    page.SetSegment(ext);

    page.ChooseFile();
    EXPECT_EQ(ext->m_path, "/m/song.ogg");
    EXPECT_EQ(ext->m_trimStartSeconds, 0);
    EXPECT_EQ(ext->m_trimEndSeconds, 95.25);
    EXPECT_EQ(ext->m_mediaSeconds, 95.25);
    EXPECT_EQ(page.FileLabel()->Text(), QStringLiteral("song.ogg"));
    // 95.25 s is 1 min 35 s 250 ms, shown as 00:01:35.250.
    EXPECT_EQ(page.LengthLabel()->Text(), QStringLiteral("Length: 00:01:35.250"));
    EXPECT_EQ(page.TrimLabel()->Text(), QStringLiteral("00:00:00.000 - 00:01:35.250"));
    // Choosing a file sends exactly one session refresh and one segment-selected command.
    EXPECT_EQ(host.Count(ViewCommand::SessionRefresh), 1);
    EXPECT_EQ(host.Count(ViewCommand::SegmentSelected), 1);

    page.SetPlayMethod(1); // a loop has no fixed length
    EXPECT_EQ(ext->m_loopMode, 1);
    EXPECT_EQ(ext->m_mediaSeconds, 0);

    // Only the caption of the last message is checked; the context here supplies a document, host
    // and chooser and nothing else.
    page.Trim();
    EXPECT_EQ(messages.shown.back().caption, "Trim the Sound File");
}

} // namespace
