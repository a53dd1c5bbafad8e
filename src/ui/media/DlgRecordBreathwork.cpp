/*
 * Wraps a RecorderBreathwork that records through a RecorderSession. The constructor builds the
 * cue list and a column of labels and buttons. Each user action forwards to the recorder and then
 * calls Refresh, which reads every label and enabled state back from the recorder. Recording is
 * possible only after Open succeeds; Open also starts the 100 ms timer, which polls the session
 * while recording. Playback and editing go through the opener's hooks, and either hook may be
 * absent.
 */
#include "ui/media/DlgRecordBreathwork.h"

#include "model/MessageBox.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlList.h"
#include "ui/kit/UiStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <filesystem>

// The header declares m_session before m_recorder, so the session is built first and already
// exists when the recorder takes it. The device is not started here: m_opened stays false, and
// Record stays disabled until Open.
CDlgRecordBreathwork::CDlgRecordBreathwork(AudioDevice& output, const AudioOptions& options,
                                           BreathworkWindowHooks hooks,
                                           RecorderBreathwork::Clock clock, QWidget* parent)
    : CUiDialog(parent), m_options(options), m_hooks(hooks), m_session(output),
      m_recorder(m_session, std::move(clock)), m_list(new CUiControlList(this)),
      m_cue(new CUiControlLabel(this)), m_myVoice(new CUiControlLabel(this)),
      m_recommended(new CUiControlLabel(this)), m_status(new CUiControlLabel(this)),
      m_record(new CUiControlButtonText(QStringLiteral("Record"), this)),
      m_play(new CUiControlButtonText(QStringLiteral("Play"), this)),
      m_edit(new CUiControlButtonText(QStringLiteral("Edit"), this)) {
    SetCaption(QStringLiteral("Breathwork Recorder"));
    SetNominalSize(600, 380);
    setModal(true);
    // The list rows follow the cue numbers 0 to kCueCount-1, so a row index can be passed straight
    // to SelectCue.
    for (int cue = 0; cue < RecorderBreathwork::kCueCount; ++cue)
        m_list->AddItem(QString::fromStdString(RecorderBreathwork::CueText(cue)));
    m_list->SetSelected(0);
    m_cue->SetTitle(true);
    m_status->SetColor(CUiStyle::Accent());

    auto* buttons = new QHBoxLayout;
    for (CUiControlButtonText* button : {m_record, m_play, m_edit}) {
        button->setFixedSize(CUiStyle::Scaled(90), CUiStyle::Scaled(26));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* right = new QVBoxLayout;
    for (CUiControlLabel* label : {m_cue, m_myVoice, m_recommended, m_status}) {
        // The cue title gets 32 scaled pixels of height; the other three labels get 22.
        label->setFixedHeight(CUiStyle::Scaled(label == m_cue ? 32 : 22));
        right->addWidget(label);
    }
    right->addLayout(buttons);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(right, 1);

    connect(m_list, &CUiControlList::SelectionChanged, this,
            [this](int index, CUiControlList*) { SelectCue(index); });
    connect(m_record, &CUiControlButton::Clicked, this, &CDlgRecordBreathwork::ToggleRecord);
    connect(m_play, &CUiControlButton::Clicked, this, &CDlgRecordBreathwork::Play);
    connect(m_edit, &CUiControlButton::Clicked, this, &CDlgRecordBreathwork::Edit);
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &CDlgRecordBreathwork::OnTimer);
    // Keeps the recorder's cue in step with the list row selected above before the first Refresh.
    m_recorder.SelectCue(0);
    Refresh();
}

CDlgRecordBreathwork::~CDlgRecordBreathwork() {
    m_timer.stop();
    m_recorder.Close();
    if (m_hooks.player)
        m_hooks.player->Stop();
}

bool CDlgRecordBreathwork::Open() {
    // m_opened gates ToggleRecord and the Record button. The timer runs only after a successful
    // Open.
    m_opened = m_recorder.Open(m_options);
    if (m_opened)
        m_timer.start();
    Refresh();
    return m_opened;
}

void CDlgRecordBreathwork::SelectCue(int cue) {
    // Out-of-range cues are ignored, and so is any change while recording, which keeps the
    // recording's cue fixed. The list is also disabled while recording, by Refresh.
    if (cue < 0 || cue >= RecorderBreathwork::kCueCount || m_recorder.IsRecording())
        return;
    m_recorder.SelectCue(cue);
    m_list->SetSelected(cue);
    Refresh();
}

void CDlgRecordBreathwork::ToggleRecord() {
    if (!m_opened)
        return;
    // Any playback is stopped before recording starts or stops.
    if (m_hooks.player)
        m_hooks.player->Stop();
    m_recorder.ToggleRecord();
    Refresh();
}

void CDlgRecordBreathwork::Edit() {
    // A running recording is ended before the editor opens on the cue's file. After the modal
    // editor returns, RefreshCue re-reads the file, so the shown length reflects any edits.
    m_recorder.StopRecording();
    if (m_hooks.player)
        m_hooks.player->Stop();
    if (m_hooks.openEditor)
        m_hooks.openEditor(RecorderBreathwork::CueFile(m_recorder.SelectedCue()));
    m_recorder.RefreshCue();
    Refresh();
}

void CDlgRecordBreathwork::Play() {
    if (m_recorder.IsRecording())
        return;
    const std::string file = RecorderBreathwork::CueFile(m_recorder.SelectedCue());
    std::error_code error;
    // An empty path or anything that is not a regular file is refused. The error_code overload
    // makes a filesystem error count as a missing file instead of throwing.
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
        ShowMessage("Play File", "Failed to open the sound file.", {}, MessageIcon::Exclamation);
        return;
    }
    if (m_hooks.player)
        m_hooks.player->Stop();
    // A missing player hook is reported the same way as a player that fails to play.
    if (!m_hooks.player || !m_hooks.player->Play(file))
        ShowMessage("Play File", "Failed to play the sound file.", {}, MessageIcon::Exclamation);
}

void CDlgRecordBreathwork::OnTimer() {
    // The session is polled only while recording. A false result ends the recording.
    if (m_recorder.IsRecording() && !m_session.Poll()) {
        // The write failure has been told; what was written is kept.
        m_recorder.StopRecording();
    }
    Refresh();
}

void CDlgRecordBreathwork::Refresh() {
    m_cue->SetText(CueText());
    m_myVoice->SetText(MyVoiceText());
    m_recommended->SetText(RecommendedText());
    m_status->SetText(StatusText());
    m_record->SetText(RecordButtonText());
    // Record is usable only once the device is open. Play and the cue list are locked while
    // recording, but Edit never is, because Edit stops the recording itself.
    m_record->Enable(m_opened);
    m_play->Enable(!m_recorder.IsRecording());
    m_list->Enable(!m_recorder.IsRecording());
}

QString CDlgRecordBreathwork::CueText() const {
    return QString::fromStdString(RecorderBreathwork::CueText(m_recorder.SelectedCue()));
}
QString CDlgRecordBreathwork::MyVoiceText() const {
    return QString::fromStdString(m_recorder.MyVoiceText());
}
QString CDlgRecordBreathwork::RecommendedText() const {
    return QString::fromStdString(m_recorder.RecommendedText());
}
QString CDlgRecordBreathwork::StatusText() const {
    return QString::fromLatin1(m_recorder.StatusText());
}
QString CDlgRecordBreathwork::RecordButtonText() const {
    return QString::fromLatin1(m_recorder.RecordButtonText());
}

// Stops the timer and closes the recorder before the base class closes the dialog, so no tick runs
// on a closed recorder.
void CDlgRecordBreathwork::reject() {
    m_timer.stop();
    m_recorder.Close();
    CUiDialog::reject();
}
