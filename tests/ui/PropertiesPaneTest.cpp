// The properties pane with its pages and rows on a small session: a fake view records the
// commands, fake file dialogs and preview players answer from the test; no sound is played.

#include "PropertiesTestSupport.h"
#include "model/SegmentMusic.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/TestSupport.h"
#include "model/VarnuDoc.h"
#include "music/Composer.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlCheckbox.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlList.h"
#include "ui/kit/UiControlSlider.h"
#include "ui/kit/UiControlTime.h"
#include "ui/properties/DlgPropertiesBilateral.h"
#include "ui/properties/DlgPropertiesBrainwaves.h"
#include "ui/properties/DlgPropertiesTop.h"
#include "ui/properties/DlgSegmentMusic.h"
#include "ui/properties/DlgSegmentMusicComposition.h"
#include "ui/properties/DlgSegmentMusicOrchestra.h"
#include "ui/properties/DlgSegmentSuggestions.h"
#include "ui/properties/MusicRecomposer.h"
#include "ui/properties/PaneProperties.h"
#include "ui/properties/UiProperty.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Starts a new session and a properties pane wired to fakes for the host, files, preview player
// and instrument previewer; each test adds its own segments.
class PropertiesPane : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed first, before any segment or page is created.
        InstallMusicComposer();
        doc.NewSession(); // 1200 s, seven empty tracks in kind order
        context.doc = &doc;
        context.host = &host;
        context.files = &files;
        context.player = &player;
        context.instruments = &instruments;
        // context only holds pointers to the fixture's members; they are declared before pane and
        // so are destroyed after it.
        pane = std::make_unique<CPaneProperties>(context);
        // Sized and shown, so the isVisible() checks follow the pane's real page switching.
        pane->resize(360, 900);
        pane->show();
    }

    // start and end are fractions of the session, so 0.1 in the 1200 s session is 120 s. The
    // segment goes to the track whose index equals its kind, which owns it; the raw pointer
    // returned stays valid as long as that track keeps it, and T must match the kind for the cast.
    template <class T> T* Add(SegmentKind kind, double start, double end) {
        auto created = CreateSegment(static_cast<int32_t>(kind));
        T* segment = static_cast<T*>(created.get());
        segment->m_start = start;
        segment->m_end = end;
        doc.m_tracks.Get(static_cast<int>(kind))->m_segments.AddSegment(std::move(created));
        return segment;
    }
    // nullptr hides the pane's pages, with kind -1.
    void Show(CSegment* segment) { pane->ShowSegment(segment, segment ? segment->m_kind : -1); }

    // Captures the messages the pane shows; tests read shown and LastHeadline().
    RecordingMessageBox messages;
    // Answers media lengths from the test's seconds table.
    TableMediaLength lengths;
    CVarnuDoc doc;
    FakePropertiesHost host;
    FakeFileChooser files;
    FakePreviewPlayer player;
    FakeInstrumentPreviewer instruments;
    PropertiesContext context;
    std::unique_ptr<CPaneProperties> pane;
};

TEST_F(PropertiesPane, ShowsTheTypePageAndTabsChooseTheOtherPages) {
    auto* tone = Add<CSegmentTone>(SegmentKind::Tone, 0.1, 0.2);
    Show(tone);
    EXPECT_TRUE(pane->Top()->isVisible());
    EXPECT_EQ(pane->Top()->TypeLabel()->Text(), QStringLiteral(" Tone "));
    // Type page 3 belongs to Tone, the same index as its kind and its track.
    EXPECT_EQ(pane->VisiblePage(), pane->TypePage(3));
    EXPECT_TRUE(pane->TypePage(3)->isVisible());
    EXPECT_EQ(host.texts.back(), "Tone");
    EXPECT_EQ(host.values.back(), 1); // only when the help window is visible
    pane->Top()->Help();
    EXPECT_EQ(host.values.back(), 0);
    doc.SetModified(false);
    // Choosing a tab marks the document modified.
    pane->SelectTab(CPaneProperties::kBrainwaves);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(pane->TypePage(3)->isVisible());
    EXPECT_TRUE(pane->VisiblePage()->isVisible());
    EXPECT_EQ(host.texts.back(), "BrainwaveEntrainment");
    // The type's help topic stays on tab 0 while another tab is chosen.
    EXPECT_EQ(pane->Top()->HelpTopic(0), "Tone");

    auto* ext = Add<CSegmentMusicExt>(SegmentKind::ExternalAudio, 0.5, 0.6);
    // Back on the Sound tab, showing the external-audio segment sends its own topic.
    pane->SelectTab(CPaneProperties::kSound);
    Show(ext);
    EXPECT_EQ(host.texts.back(), "ExternalAudio");

    Show(nullptr);
    EXPECT_FALSE(pane->Top()->isVisible());
    EXPECT_EQ(pane->VisiblePage(), nullptr);
}

TEST_F(PropertiesPane, PagesPassShortcutsToTheViewAndStayOpen) {
    auto* tone = Add<CSegmentTone>(SegmentKind::Tone, 0.1, 0.2);
    Show(tone);
    CDlgPropertiesBase* page = pane->TypePage(3);
    // Keys go to the host instead of closing the page: even Escape leaves it visible.
    QTest::keyClick(page, Qt::Key_P);
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(host.keys, (std::vector<int>{Qt::Key_P, Qt::Key_Escape}));
    EXPECT_TRUE(page->isVisible());
}

TEST_F(PropertiesPane, PropertyRowClampsTypedValuesAndSwitchesModes) {
    auto* tone = Add<CSegmentTone>(SegmentKind::Tone, 0.1, 0.2);
    Show(tone);
    CUiProperty* volume = pane->Top()->VolumeRow();
    int changes = 0;
    QObject::connect(volume, &CUiProperty::Changed, [&] { ++changes; });
    // 150 is above the volume's range, so the commit clamps it to 100 and writes that back in the
    // property's own format.
    volume->Edit()->SetText(QStringLiteral("150"));
    volume->Edit()->Commit();
    EXPECT_EQ(tone->m_volume.m_value, 100);
    EXPECT_EQ(volume->Edit()->Text(), QString::fromStdString(tone->m_volume.FormatValue(100)));
    EXPECT_EQ(volume->Slider()->Pos(), 100);
    // One commit gives one Changed signal and one SetModified command.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(host.Count(ViewCommand::SetModified), 1);

    // Graph mode hides the edit, shows a wide button and hands the property to the host.
    volume->ChooseMode(PropertyMode::Graph);
    EXPECT_EQ(volume->ModeButton()->Text(), QStringLiteral("G"));
    EXPECT_TRUE(volume->WideButton()->isVisible());
    EXPECT_EQ(volume->WideButton()->Text(), QStringLiteral("Select Graph"));
    EXPECT_FALSE(volume->Edit()->isVisible());
    ASSERT_FALSE(host.graphs.empty());
    EXPECT_EQ(host.graphs.back(), &tone->m_volume);

    CSmartProperty* edited = nullptr;
    // The auto-graph editor is a replaceable hook; the test installs a recorder and removes it
    // right after, so later tests get no recorder.
    CUiProperty::SetAutoGraphEditor([&](CSmartProperty& p, IPropertiesHost*) { edited = &p; });
    volume->ChooseMode(PropertyMode::AutoGraph);
    CUiProperty::SetAutoGraphEditor({});
    EXPECT_EQ(edited, &tone->m_volume);
    EXPECT_EQ(volume->ModeButton()->Text(), QStringLiteral("A"));
    EXPECT_EQ(volume->WideButton()->Text(), QStringLiteral("Edit Auto-Graph"));
    // Leaving Graph mode hands the host a null graph.
    EXPECT_EQ(host.graphs.back(), nullptr);

    volume->ChooseMode(PropertyMode::Value);
    // Back in Value mode the committed value is kept.
    EXPECT_EQ(tone->m_volume.m_value, 100);
    EXPECT_TRUE(volume->Edit()->isVisible());
    EXPECT_FALSE(volume->WideButton()->isVisible());
    // Each of the three mode changes emits Changed once, on top of the one commit.
    EXPECT_EQ(changes, 4);
}

TEST_F(PropertiesPane, RangeFieldsRefuseCrossedTimesAndKeepAFileLength) {
    auto* ext = Add<CSegmentMusicExt>(SegmentKind::ExternalAudio, 0.25, 0.5);
    Show(ext);
    CDlgPropertiesTop* top = pane->Top();
    // The fields show fractions of the 1200 s session: 0.25 is 300 s, 00:05:00, and 0.5 is
    // 00:10:00.
    EXPECT_EQ(top->FromField()->Text(), QStringLiteral("00:05:00"));
    EXPECT_EQ(top->ToField()->Text(), QStringLiteral("00:10:00"));

    // 700 s lies after To (600 s), so the change is refused with a message and the field gets its
    // old text back.
    top->CommitFrom(700);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Segment Range");
    EXPECT_EQ(messages.shown[0].headline, "Wrong segment range: \"From\" cannot be after \"To\".");
    EXPECT_EQ(ext->m_start, 0.25);
    EXPECT_EQ(top->FromField()->Text(), QStringLiteral("00:05:00"));

    // A trimmed 30-second file: changing "From" keeps its span.
    ext->m_path = "/music/a.ogg";
    // The trimmed span is 40 - 10 = 30 s, not the 60 s media length: From at 120 s puts To at 150
    // s, 00:02:30.
    ext->m_mediaSeconds = 60;
    ext->m_trimStartSeconds = 10;
    ext->m_trimEndSeconds = 40;
    top->CommitFrom(120);
    EXPECT_DOUBLE_EQ(ext->m_start, 120.0 / 1200);
    EXPECT_DOUBLE_EQ(ext->m_end, 150.0 / 1200);
    EXPECT_EQ(top->ToField()->Text(), QStringLiteral("00:02:30"));
    EXPECT_EQ(host.Count(ViewCommand::SessionRefresh), 1);

    // 60 s is before From (120 s), so it is refused the same way.
    top->CommitTo(60);
    EXPECT_EQ(messages.LastHeadline(), "Wrong segment range: \"To\" cannot be before \"From\".");
    EXPECT_EQ(top->ToField()->Text(), QStringLiteral("00:02:30"));

    Show(nullptr);
    // With no segment shown, the commit only reports to the host.
    top->CommitFrom(10);
    EXPECT_EQ(host.texts.back(), "Assertion failed - null segment pointer in updateTimeFrom().");
}

TEST_F(PropertiesPane, PresetsAndResetReselectTheSegment) {
    auto* tone = Add<CSegmentTone>(SegmentKind::Tone, 0.1, 0.2);
    tone->m_carrier.SetValue(333);
    Show(tone);
    bool applied = false;
    // The runner stands in for the presets dialog; its return says whether a preset was applied,
    // and only then is the segment reselected.
    pane->Top()->SetPresetsRunner([&](CSegment& segment) {
        EXPECT_EQ(&segment, tone);
        return applied;
    });
    pane->Top()->OpenPresets();
    EXPECT_EQ(host.Count(ViewCommand::SegmentSelected), 0); // cancelled
    applied = true;
    pane->Top()->OpenPresets();
    EXPECT_EQ(host.Count(ViewCommand::SegmentSelected), 1);

    doc.SetModified(false);
    // Reset restores the carrier's default but keeps the segment's place, reselects it and marks
    // the document modified.
    pane->Top()->Reset();
    EXPECT_NE(tone->m_carrier.m_value, 333);
    EXPECT_DOUBLE_EQ(tone->m_start, 0.1);
    EXPECT_EQ(host.Count(ViewCommand::SegmentSelected), 2);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PropertiesPane, BrainwavesAndBilateralPagesFollowTheirEnablingRules) {
    auto* tone = Add<CSegmentTone>(SegmentKind::Tone, 0.1, 0.2);
    Show(tone);
    auto* page = pane->BrainwavesPage();
    page->ChooseMode(CBrainwavesLocal::SegmentEntrainment);
    page->ChooseType(0);
    page->SetSwap(true);
    EXPECT_TRUE(tone->m_brainwaves.m_swapChannels);
    EXPECT_FALSE(page->FrequencyRow()->IsRowEnabled()); // a tone makes its binaural beat itself
    EXPECT_TRUE(page->StrengthRow()->IsRowEnabled());
    // Monaural clears the swap and disables its checkbox.
    page->ChooseType(static_cast<int>(BeatType::Monaural));
    EXPECT_FALSE(tone->m_brainwaves.m_swapChannels);
    EXPECT_FALSE(page->SwapBox()->IsChecked());
    EXPECT_FALSE(page->SwapBox()->IsEnabled());
    EXPECT_TRUE(page->FrequencyRow()->IsRowEnabled());
    // With no entrainment, both rows are disabled.
    page->ChooseMode(CBrainwavesLocal::NoEntrainment);
    EXPECT_FALSE(page->FrequencyRow()->IsRowEnabled());
    EXPECT_FALSE(page->StrengthRow()->IsRowEnabled());
    // During playback the mode list is locked.
    pane->SetPlaying(true);
    EXPECT_FALSE(page->ModeList()->IsEnabled());

    auto* bilateral = pane->BilateralPage();
    pane->SetPlaying(false);
    // Session bilateral turns the segment's bilateral on with the rate editable and strength not.
    bilateral->ChooseMode(CBilateralLocal::SessionBilateral);
    EXPECT_TRUE(tone->m_bilateral.m_enabled);
    EXPECT_TRUE(bilateral->RateRow()->IsRowEnabled());
    EXPECT_FALSE(bilateral->StrengthRow()->IsRowEnabled());
    pane->SetPlaying(true);
    EXPECT_FALSE(bilateral->InverseBox()->IsEnabled());
    EXPECT_FALSE(bilateral->ModeList()->IsEnabled());
}

TEST_F(PropertiesPane, VoiceListEditsTheFilesAndFollowsTheirLength) {
    auto* voice = Add<CSegmentSuggestions>(SegmentKind::Voice, 0.1, 0.2);
    Show(voice);
    auto* page = static_cast<CDlgSegmentSuggestions*>(pane->TypePage(0));
    // The three files last 10, 20 and 30 s, and the media length comes out above their 60 s sum.
    lengths.seconds = {{"/v/a.wav", 10}, {"/v/b.wav", 20}, {"/v/c.wav", 30}};
    files.files = {"/v/a.wav", "/v/b.wav", "/v/c.wav"};
    // AddFiles asks the chooser for files, appends them and refreshes the session once for the new
    // length.
    page->AddFiles();
    EXPECT_EQ(files.titles.back(), "Select sound files");
    ASSERT_EQ(voice->m_files.size(), 3u);
    EXPECT_EQ(page->List()->Count(), 3);
    EXPECT_GT(voice->m_mediaSeconds, 60.0);
    EXPECT_EQ(host.Count(ViewCommand::SessionRefresh), 1);

    page->List()->SetSelected(0);
    // a.wav moves from index 0 to 1 and the selection follows it.
    page->MoveDown();
    EXPECT_EQ(voice->m_files[1].path, "/v/a.wav");
    EXPECT_EQ(page->List()->Selected(), 1);
    EXPECT_EQ(host.Count(ViewCommand::SessionRefresh), 1); // moving keeps the length

    page->List()->SetSelected(2);
    // Removing the last row selects the one above; the shorter list changes the length and
    // refreshes.
    page->RemoveSelected();
    EXPECT_EQ(page->List()->Selected(), 1);
    EXPECT_EQ(voice->m_files.size(), 2u);
    EXPECT_EQ(host.Count(ViewCommand::SessionRefresh), 2);

    const double before = voice->m_mediaSeconds;
    // With two files, raising the gap by 5 s raises the media length by exactly 5 s.
    voice->m_gap.m_value += 5;
    page->CheckGap();
    EXPECT_DOUBLE_EQ(voice->m_mediaSeconds, before + 5);
    page->CheckGap(); // no change since the last check
    // Only the first CheckGap refreshed.
    EXPECT_EQ(host.Count(ViewCommand::SessionRefresh), 3);
}

TEST_F(PropertiesPane, PlayPreviewsTheSelectedFileUntilStopped) {
    auto* voice = Add<CSegmentSuggestions>(SegmentKind::Voice, 0.1, 0.2);
    voice->m_files = {{"/v/a.wav", false}};
    Show(voice);
    auto* page = static_cast<CDlgSegmentSuggestions*>(pane->TypePage(0));
    page->List()->SetSelected(0);
    // The first call starts a preview with a 2.5 s timeout and the second stops it; the button
    // toggles between Play and Stop.
    page->PlaySelected();
    EXPECT_TRUE(page->IsPreviewing());
    EXPECT_EQ(page->PlayButton()->Text(), QStringLiteral("Stop"));
    EXPECT_EQ(page->PreviewTimeoutMs(), 2500);
    page->PlaySelected();
    EXPECT_FALSE(page->IsPreviewing());
    EXPECT_EQ(page->PlayButton()->Text(), QStringLiteral("Play"));

    page->PlaySelected();
    pane->SetPlaying(true); // the session starts: the preview stops
    EXPECT_FALSE(page->IsPreviewing());
    // While the session plays, Play starts no preview.
    page->PlaySelected();
    EXPECT_FALSE(page->IsPreviewing());

    pane->SetPlaying(false);
    // Each player failure shows its own message and leaves no preview running.
    player.canOpen = false;
    page->PlaySelected();
    EXPECT_EQ(messages.shown.back().caption, "Play File");
    EXPECT_EQ(messages.LastHeadline(), "Failed to open the sound file.");
    player.canOpen = true;
    player.canPlay = false;
    page->PlaySelected();
    EXPECT_EQ(messages.LastHeadline(), "Failed to play the sound file.");
    EXPECT_FALSE(page->IsPreviewing());
}

// Adds a music segment from 0.1 to 0.4 and shows it, so every test starts on the music type page.
class MusicTabs : public PropertiesPane {
protected:
    void SetUp() override {
        PropertiesPane::SetUp();
        music = Add<CSegmentMusic>(SegmentKind::Music, 0.1, 0.4);
        Show(music);
        page = static_cast<CDlgSegmentMusic*>(pane->TypePage(1));
    }
    CSegmentMusic* music = nullptr;
    CDlgSegmentMusic* page = nullptr;
};

TEST_F(MusicTabs, CompositionChangesRecomposeAfterTheDelay) {
    CDlgSegmentMusicComposition* tab = page->CompositionTab();
    EXPECT_TRUE(tab->Row(0)->IsRowEnabled());
    tab->ChoosePhraseMode(2); // "Progression": one stored phrase only
    EXPECT_FALSE(tab->Row(0)->IsRowEnabled());
    EXPECT_EQ(music->m_phraseMode, 2);
    // A change leaves a recompose pending instead of composing at once.
    EXPECT_TRUE(page->Recomposer()->IsPending());
    tab->ChoosePhraseLength(0);
    tab->Row(1)->CommitText(QStringLiteral("3"));
    EXPECT_EQ(music->m_repetitions.m_value, 3);

    // With the host playing, Flush stops the transport, composes and starts it again.
    host.playing = true;
    page->Recomposer()->Flush();
    EXPECT_EQ(host.transport, (std::vector<std::string>{"stop", "start"}));
    // Phrase-length choice 0 becomes one bar per phrase.
    EXPECT_EQ(music->m_music.m_params.m_barsPerPhrase, 1);
    EXPECT_EQ(music->m_music.m_params.m_repetitions, 3);

    // Compose composes at once, also around playback.
    page->Compose();
    // Two more transport entries, a stop and a start.
    EXPECT_EQ(host.transport.size(), 4u);
    EXPECT_FALSE(page->Recomposer()->IsPending());
}

TEST_F(MusicTabs, OrchestraTabEditsTheListAndPreviewsInstruments) {
    page->SelectTab(CDlgSegmentMusic::kOrchestra);
    CDlgSegmentMusicOrchestra* tab = page->OrchestraTab();
    ASSERT_TRUE(tab->isVisible());
    // The available list starts with 49 entries, and the orchestra list mirrors the model.
    EXPECT_EQ(tab->AvailableList()->Count(), 49);
    EXPECT_EQ(tab->OrchestraList()->Count(),
              static_cast<int>(music->m_music.m_params.m_orchestra.size()));

    tab->CategoryList()->SetSelected(9); // "Pads": ids 39..48
    tab->ChooseCategory(9);
    ASSERT_EQ(tab->AvailableList()->Count(), 10);
    // Entries carry the instrument id as data.
    EXPECT_EQ(tab->AvailableList()->Item(0).data, 39);

    tab->ClearOrchestra();
    EXPECT_TRUE(music->m_music.m_params.m_orchestra.empty());
    EXPECT_TRUE(page->Recomposer()->IsPending());
    // Row 3 of this category is id 42.
    tab->AvailableList()->SetSelected(3);
    tab->AddSelected();
    tab->AddSelected(); // already listed
    EXPECT_EQ(music->m_music.m_params.m_orchestra, (std::vector<int32_t>{42}));
    tab->OrchestraList()->SetSelected(0);
    tab->RemoveSelected();
    EXPECT_TRUE(music->m_music.m_params.m_orchestra.empty());
    // Randomize fills in at least four instruments and the list follows the model.
    tab->Randomize();
    EXPECT_GE(music->m_music.m_params.m_orchestra.size(), 4u);
    EXPECT_EQ(tab->OrchestraList()->Count(),
              static_cast<int>(music->m_music.m_params.m_orchestra.size()));
    tab->ChooseDrumKit(4);
    tab->ChoosePanMode(2);
    EXPECT_EQ(music->m_drumKit, 4);
    EXPECT_EQ(music->m_panMode, 2);

    // While the session is idle the preview plays at full volume; while it plays, a preview only
    // releases and plays nothing.
    tab->PreviewInstrument(42);
    ASSERT_EQ(instruments.played, std::vector<int>{42});
    EXPECT_DOUBLE_EQ(instruments.volumes[0], 1.0);
    host.playing = true;
    tab->PreviewInstrument(40);
    EXPECT_EQ(instruments.played.size(), 1u);
    EXPECT_EQ(instruments.releases, 1);

    // Leaving the Orchestra tab closes the previewer.
    page->SelectTab(CDlgSegmentMusic::kComposition);
    EXPECT_EQ(instruments.closes, 1);
}

TEST_F(MusicTabs, OrchestraListsStayEmptyWhenThePreviewCannotOpen) {
    // If the previewer cannot open, both lists stay empty and clearing leaves the model's
    // orchestra as it was.
    instruments.canOpen = false;
    page->SelectTab(CDlgSegmentMusic::kOrchestra);
    CDlgSegmentMusicOrchestra* tab = page->OrchestraTab();
    EXPECT_EQ(tab->AvailableList()->Count(), 0);
    EXPECT_EQ(tab->OrchestraList()->Count(), 0);
    const auto before = music->m_music.m_params.m_orchestra;
    tab->ClearOrchestra();
    EXPECT_EQ(music->m_music.m_params.m_orchestra, before);
}

} // namespace
