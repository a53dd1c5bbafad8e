/*
 * Drives the top of the properties pane: it shows the segment's kind, its range as From and To
 * times, its fade lengths and the volume and stereo rows, and turns clicks, time edits and tab
 * clicks into model changes and host commands. SetSegment stores the segment, then TakeBounds
 * records the edges of its neighbours on the track; those bounds stay fixed while the segment is
 * shown and limit each range edit. ApplyRangeFrom and ApplyRangeTo decide whether an edit is
 * accepted; accepted values are written to m_start and m_end as fractions of the session, and
 * rejected ones restore the fields from the model.
 */
#include "ui/properties/DlgPropertiesTop.h"

#include "model/LibraryPaths.h"
#include "model/MessageBox.h"
#include "model/PresetsController.h"
#include "model/Segment.h"
#include "model/VarnuDoc.h"
#include "services/SettingsStore.h"
#include "ui/dialogs/DlgPresets.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlTabs.h"
#include "ui/kit/UiControlTime.h"
#include "ui/properties/PropertiesHost.h"
#include "ui/properties/SegmentRangeRules.h"
#include "ui/properties/UiProperty.h"

#include <QString>

#include <algorithm>

namespace {
// Entry 0 is null because the Sound tab's topic comes from the segment kind in HelpTopic; entries
// 1 to 3 follow the order in which the tabs are added.
const char* const kTabTopics[] = {nullptr, "Effects", "BrainwaveEntrainment", "BilateralSound"};

// One decimal place, e.g. 3.0 gives "3.0 s".
QString FadeText(double seconds) {
    return QString::asprintf("%.1f s", seconds);
}
} // namespace

// The fade buttons start without text; Refresh writes the fade lengths into them.
CDlgPropertiesTop::CDlgPropertiesTop(const PropertiesContext& context, QWidget* parent)
    : CDlgPropertiesBase(context, parent), m_type(new CUiControlLabel(this)),
      m_from(new CUiControlTime(this)), m_to(new CUiControlTime(this)), m_fadeIn(MakeButton({})),
      m_fadeOut(MakeButton({})), m_tabs(new CUiControlTabs(this)) {
    m_type->SetTitle(true);
    CUiControlButtonText* presets = MakeButton(QStringLiteral("Presets"));
    CUiControlButtonText* reset = MakeButton(QStringLiteral("Reset"));
    CUiControlButtonText* help = MakeButton(QStringLiteral("Help"));
    // The type name takes the room it needs; the three buttons share the rest.
    AddLine({m_type, presets, reset, help}, 30, false, true);
    AddLine({new CUiControlLabel(QStringLiteral("Range"), this),
             new CUiControlLabel(QStringLiteral("From:"), this), m_from,
             new CUiControlLabel(QStringLiteral("To:"), this), m_to},
            28);
    AddLine({new CUiControlLabel(QStringLiteral("Auto-fade"), this),
             new CUiControlLabel(QStringLiteral("In:"), this), m_fadeIn,
             new CUiControlLabel(QStringLiteral("Out:"), this), m_fadeOut},
            28);
    m_volume = AddRow();
    m_stereo = AddRow();
    m_volume->SetLabelFraction(kRowLabelFraction);
    m_stereo->SetLabelFraction(kRowLabelFraction);
    // The order of these tabs must match kTabTopics, which HelpTopic indexes by tab.
    for (const char* text : {" Sound ", " Effects ", " Brainwaves ", " Bilateral "})
        m_tabs->AddTab(QString::fromLatin1(text));
    m_tabs->SelectTab(0);
    AddLine({m_tabs}, 28);

    connect(presets, &CUiControlButton::Clicked, this, &CDlgPropertiesTop::OpenPresets);
    connect(reset, &CUiControlButton::Clicked, this, &CDlgPropertiesTop::Reset);
    connect(help, &CUiControlButton::Clicked, this, &CDlgPropertiesTop::Help);
    // The lambda ignores the committed text and reads the field's total seconds instead.
    connect(m_from, &CUiControlTime::Committed, this,
            [this](const QString&, CUiControlTime* edit) { CommitFrom(edit->TotalSeconds()); });
    connect(m_to, &CUiControlTime::Committed, this,
            [this](const QString&, CUiControlTime* edit) { CommitTo(edit->TotalSeconds()); });
    connect(m_fadeIn, &CUiControlButton::Clicked, this, [this] { FadeButton(false); });
    connect(m_fadeOut, &CUiControlButton::Clicked, this, [this] { FadeButton(true); });
    connect(m_tabs, &CUiControlTabs::TabClicked, this, &CDlgPropertiesTop::TabChosen);
}

void CDlgPropertiesTop::SetSegment(CSegment* segment) {
    // The base call must come first, because TakeBounds reads m_segment.
    CDlgPropertiesBase::SetSegment(segment);
    TakeBounds();
}

void CDlgPropertiesTop::Refresh() {
    // The rows are rebound before the early return, so with no segment they are unbound; the label
    // is emptied, but the time fields and fade buttons are not touched.
    m_volume->Bind(m_segment ? &m_segment->m_volume : nullptr);
    m_stereo->Bind(m_segment ? &m_segment->m_stereo : nullptr);
    if (!m_segment) {
        m_type->SetText({});
        return;
    }
    // The kind name is padded with a space on each side. UpdateLayout runs after the text changes,
    // since the type label takes the width it needs.
    m_type->SetText(QStringLiteral(" ") + QString::fromLatin1(KindName(m_segment->m_kind)) +
                    QStringLiteral(" "));
    UpdateLayout();
    ShowTimes();
    m_fadeIn->SetText(FadeText(m_segment->m_fadeInSeconds));
    m_fadeOut->SetText(FadeText(m_segment->m_fadeOutSeconds));
}

void CDlgPropertiesTop::SetPlaying(bool playing) {
    CDlgPropertiesBase::SetPlaying(playing);
}

void CDlgPropertiesTop::SelectTab(int tab) {
    m_tabs->SelectTab(tab);
}

int CDlgPropertiesTop::CurrentTab() const {
    return m_tabs->Selected();
}

std::string CDlgPropertiesTop::HelpTopic(int tab) const {
    // Tabs 1 to 3 have fixed topics. Tab 0 and any other value use the kind name with its spaces
    // removed, e.g. "A B" gives "AB"; without a segment the empty result makes Help send nothing.
    if (tab > 0 && tab < 4)
        return kTabTopics[tab];
    if (!m_segment)
        return {};
    std::string topic = KindName(m_segment->m_kind);
    topic.erase(std::remove(topic.begin(), topic.end(), ' '), topic.end());
    return topic;
}

void CDlgPropertiesTop::TakeBounds() {
    // The bounds start at the whole session, 0 to 1. The first track holding the segment supplies
    // the previous segment's end and the next segment's start; a null from Get counts as no
    // neighbour on that side.
    m_lowerBound = 0.0;
    m_upperBound = 1.0;
    if (!m_segment || !m_context.doc)
        return;
    for (int t = 0; t < m_context.doc->m_tracks.GetCount(); ++t) {
        const CSegments& segments = m_context.doc->m_tracks.Get(t)->m_segments;
        const int index = segments.IndexOf(m_segment);
        if (index < 0)
            continue;
        if (const CSegment* previous = segments.Get(index - 1))
            m_lowerBound = previous->m_end;
        if (const CSegment* next = segments.Get(index + 1))
            m_upperBound = next->m_start;
        return;
    }
}

void CDlgPropertiesTop::ShowTimes() {
    if (!m_segment || !m_context.doc)
        return;
    // The fractions are scaled by the session length and truncated to whole seconds, e.g. a 600 s
    // session and start 0.2505 give 150 s.
    const int length = m_context.doc->m_sessionSeconds;
    m_from->SetSeconds(static_cast<int>(length * m_segment->m_start));
    m_to->SetSeconds(static_cast<int>(length * m_segment->m_end));
}

// Guards the commits, which dereference both the segment and the document; on failure it logs an
// event naming the caller.
bool CDlgPropertiesTop::CheckSegment(const char* where) {
    if (m_segment && m_context.doc)
        return true;
    Send(ViewCommand::LogEvent, 0,
         std::string("Assertion failed - null segment pointer in ") + where + "().");
    return false;
}

void CDlgPropertiesTop::CommitFrom(int seconds) {
    if (!CheckSegment("updateTimeFrom"))
        return;
    SegmentRangeInput in;
    in.from = seconds;
    // The other end is read from its field, not from the model.
    in.to = m_to->TotalSeconds();
    in.sessionSeconds = m_context.doc->m_sessionSeconds;
    in.lowerBound = m_lowerBound;
    in.upperBound = m_upperBound;
    // Only a segment with media gets fixedSeconds, its trimmed length (trim end minus trim start).
    if (m_segment->m_mediaSeconds > 0.0)
        in.fixedSeconds = m_segment->m_trimEndSeconds - m_segment->m_trimStartSeconds;
    const SegmentRangeResult r = ApplyRangeFrom(in);
    if (!r.accepted) {
        ShowMessage(kRangeCaption, kFromAfterTo, {}, MessageIcon::Exclamation, MB_OK);
        ShowTimes();
        return;
    }
    m_segment->m_start = r.start;
    m_segment->m_end = r.end;
    // An accepted start edit is followed by fitting the segment to its media length; an end edit
    // passes false and is not fitted.
    RangeChanged(true);
}

void CDlgPropertiesTop::CommitTo(int seconds) {
    if (!CheckSegment("updateTimeUpto"))
        return;
    SegmentRangeInput in;
    in.from = m_from->TotalSeconds();
    in.to = seconds;
    in.sessionSeconds = m_context.doc->m_sessionSeconds;
    in.lowerBound = m_lowerBound;
    in.upperBound = m_upperBound;
    if (m_segment->m_mediaSeconds > 0.0)
        in.fixedSeconds = m_segment->m_trimEndSeconds - m_segment->m_trimStartSeconds;
    const SegmentRangeResult r = ApplyRangeTo(in);
    if (!r.accepted) {
        ShowMessage(kRangeCaption, kToBeforeFrom, {}, MessageIcon::Exclamation, MB_OK);
        ShowTimes();
        return;
    }
    m_segment->m_start = r.start;
    m_segment->m_end = r.end;
    RangeChanged(false);
}

void CDlgPropertiesTop::RangeChanged(bool fit) {
    if (fit) {
        // Unlike TakeBounds, every track holding the segment is fitted, not just the first.
        for (int t = 0; t < m_context.doc->m_tracks.GetCount(); ++t) {
            CSegments& segments = m_context.doc->m_tracks.Get(t)->m_segments;
            const int index = segments.IndexOf(m_segment);
            if (index >= 0)
                segments.FitToMediaLength(index, m_context.doc->m_sessionSeconds);
        }
    }
    // The fields are redrawn from the stored fractions, the document is marked modified, and the
    // session and panes are told to refresh.
    ShowTimes();
    m_context.doc->SetModified(true);
    Send(ViewCommand::SessionRefresh, 0, "Segment times");
    Send(ViewCommand::RepaintPanes);
}

void CDlgPropertiesTop::FadeButton(bool fadeOut) {
    // Sends 1 for fade out and 0 for fade in, then refreshes even without a segment, so the
    // buttons show the current fade lengths.
    if (m_segment)
        Send(ViewCommand::FadeDialog, fadeOut ? 1 : 0);
    Refresh();
}

void CDlgPropertiesTop::OpenPresets() {
    if (!m_segment)
        return;
    bool applied = false;
    // An installed runner replaces the built-in dialog; with neither, nothing is applied.
    if (m_presetsRunner) {
        applied = m_presetsRunner(*m_segment);
    } else if (m_context.presets) {
        CPresetsController controller(*m_context.presets, *m_segment, m_context.doc);
        CDlgPresets dialog(controller, window());
        connect(&dialog, &CDlgPresets::HelpRequested, this, [this](const QString& topic) {
            Send(ViewCommand::ShowHelpTopic, 0, topic.toStdString());
        });
        dialog.CentreOnParent();
        applied = dialog.exec() == QDialog::Accepted;
    }
    // Only an applied preset reselects the segment and marks the document modified.
    if (applied) {
        Send(ViewCommand::SegmentSelected);
        Send(ViewCommand::SetModified, 0, "Apply preset");
    }
}

void CDlgPropertiesTop::Reset() {
    if (!m_segment)
        return;
    // Resetting a music segment rewrites the music the mixer reads: not while it plays.
    const bool pause =
        m_segment->GetKind() == SegmentKind::Music && m_context.host && m_context.host->IsPlaying();
    if (pause)
        m_context.host->StopPlayback();
    m_segment->SetDefaults();
    if (pause)
        m_context.host->RestartPlayback();
    // For Voice and Nature the page's folder setting is set back to its folder under the sound
    // library, so the next add dialog opens there.
    if (m_context.settings) {
        const std::string library = SoundLibraryFolder();
        if (m_segment->GetKind() == SegmentKind::Voice)
            m_context.settings->WriteString(SettingNames::FolderVoice,
                                            library + "Suggestions/Varnu Voice");
        else if (m_segment->GetKind() == SegmentKind::Nature)
            m_context.settings->WriteString(SettingNames::FolderNature, library + "Nature");
    }
    Send(ViewCommand::SegmentSelected);
    Modified("Reset segment");
}

void CDlgPropertiesTop::Help() {
    // Sent straight to the host; nothing happens without a host or when the topic is empty.
    ViewArgs args;
    args.text = HelpTopic(CurrentTab());
    if (m_context.host && !args.text.empty())
        m_context.host->Send(ViewCommand::ShowHelpTopic, args);
}
