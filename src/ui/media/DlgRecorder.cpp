/*
 * Hosts a RecorderScript. The window builds the controls and forwards button clicks, droplist
 * choices and script edits to the script. After each action and on each timer tick, it refreshes
 * every control from the script's state. The script calls back through IRecorderScriptHost for
 * session playback, the end dialog and closing; the window passes these to the opener's hooks or
 * to done(). Open must succeed before the timer runs or the window is shown, and Run does both in
 * that order. RunRecorderInto drives the same window with a fixed output path and no end dialog.
 */
#include "ui/media/DlgRecorder.h"

#include "media/recorder/RecordingDevice.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiStyle.h"
#include "ui/media/DlgCountdown.h"
#include "ui/media/RecorderLevelMeter.h"
#include "ui/media/RecorderScriptView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// kButtons is indexed by Command, so BuildControls takes entry i for button i. The scrolling
// toggle has no icon and gets a wider button; Refresh replaces its text with the script's
// ScrollingButtonText.
struct ButtonInfo {
    const char* icon;
    const char* text;
};
// In the order of CDlgRecorder::Command.
constexpr ButtonInfo kButtons[] = {
    {"/icons/gen_record_start.svg", "Record"},
    {"/icons/gen_pause.svg", "Pause"},
    {"/icons/gen_stop.svg", "Stop"},
    {"/icons/recorder_session_mute.svg", "Session"},
    {"/icons/gen_voice_mute.svg", "Voice"},
    {"/icons/gen_paste.svg", "Paste"},
    {"", "Pause scrolling"},
    {"/icons/gen_help.svg", "Help"},
};

} // namespace

CDlgRecorder::CDlgRecorder(AudioDevice& output, const AudioOptions& options,
                           RecorderScriptSetup setup, RecorderWindowHooks hooks,
                           RecorderScript::Clock clock, QWidget* parent)
    : CUiDialog(parent), m_options(options), m_hooks(std::move(hooks)), m_session(output) {
    m_session.Configure(m_options);
    // The script is made in the body, before BuildControls, because BuildControls reads its speed
    // and font indexes. The script takes the already-configured session and this window as its
    // host.
    m_script = std::make_unique<RecorderScript>(m_session, static_cast<IRecorderScriptHost&>(*this),
                                                std::move(setup), std::move(clock));
    SetCaption(QString::fromLatin1(RecorderScript::kCaption));
    SetNominalSize(760, 520);
    setModal(true);
    BuildControls();
    m_view->SetScript(QString::fromStdString(m_script->Script()));
    m_view->SetFontPoints(RecorderScript::FontPoints(m_script->FontIndex()));
    m_timer.setInterval(RecorderScript::kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, &CDlgRecorder::OnTimer);
    Refresh();
}

CDlgRecorder::~CDlgRecorder() {
    m_timer.stop();
    if (!m_script->IsClosed() && m_opened) {
        // Closing without Stop (the window destroyed): finish what was recorded.
        m_session.Close();
        m_session.StopDevice();
    }
}

void CDlgRecorder::BuildControls() {
    auto* top = new QHBoxLayout;
    // Each button from Record to Help gets its Command value as id. Its click casts the loop index
    // back to that Command.
    for (int i = Record; i <= Help; ++i) {
        auto* button = new CUiControlButtonIcon(this, i);
        button->SetIcon(QString::fromLatin1(kButtons[i].icon),
                        QString::fromLatin1(kButtons[i].text));
        button->setFixedSize(CUiStyle::Scaled(i == ScrollingToggle ? 120 : 64),
                             CUiStyle::Scaled(56));
        connect(button, &CUiControlButton::Clicked, this,
                [this, i] { Execute(static_cast<Command>(i)); });
        m_buttons[i] = button;
        top->addWidget(button);
    }
    // Session and Voice are the only checkable buttons. Refresh sets their checked state and icon
    // from the script.
    m_buttons[SessionToggle]->SetCheckable(true);
    m_buttons[VoiceToggle]->SetCheckable(true);
    top->addStretch(1);

    m_speeds = new CUiControlDroplist(this);
    for (const char* text : RecorderScript::kSpeedTexts)
        m_speeds->AddItem(QString::fromLatin1(text));
    m_speeds->SetSelected(m_script->SpeedIndex());
    connect(m_speeds, &CUiControlDroplist::SelectionChanged, this, &CDlgRecorder::SetSpeedIndex);
    m_fonts = new CUiControlDroplist(this);
    for (const char* text : RecorderScript::kFontTexts)
        m_fonts->AddItem(QString::fromLatin1(text));
    m_fonts->SetSelected(m_script->FontIndex());
    connect(m_fonts, &CUiControlDroplist::SelectionChanged, this, &CDlgRecorder::SetFontIndex);
    m_devices = new CUiControlDroplist(this);
    m_channels = new CUiControlDroplist(this);
    FillDeviceLists();
    // Row 0 is "Default recording device", so a row maps to device row-1: row 0 gives -1, and row
    // 3 gives device 2. FillDeviceLists applies the reverse offset.
    connect(m_devices, &CUiControlDroplist::SelectionChanged, this,
            [this](int index) { ChangeDevice(index - 1, m_options.recordingChannelsType); });
    // A channel row index is the channels type itself.
    connect(m_channels, &CUiControlDroplist::SelectionChanged, this,
            [this](int index) { ChangeDevice(m_options.recordingDevice, index); });
    for (CUiControlDroplist* list : {m_speeds, m_fonts, m_devices, m_channels})
        list->setFixedHeight(CUiStyle::Scaled(24));

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_speeds, 1);
    lists->addWidget(m_fonts, 1);
    lists->addWidget(m_devices, 2);
    lists->addWidget(m_channels, 1);

    m_view = new CRecorderScriptView(this);
    // Every edit of the view is copied into the script. Refresh makes the view read-only while
    // recording.
    connect(m_view, &QPlainTextEdit::textChanged, this,
            [this] { m_script->SetScript(m_view->toPlainText().toStdString()); });

    m_level = new CRecorderLevelMeter(this);
    m_status = new CUiControlLabel(this);
    m_elapsed = new CUiControlLabel(this);
    m_elapsed->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_level, 3);
    bottom->addWidget(m_elapsed, 1);
    // The explicit initializer_list type is needed because a braced list of three different
    // pointer types deduces no single element type.
    for (QWidget* w : std::initializer_list<QWidget*>{m_status, m_level, m_elapsed})
        w->setFixedHeight(CUiStyle::Scaled(22));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);
}

void CDlgRecorder::FillDeviceLists() {
    m_devices->Clear();
    m_devices->AddItem(QStringLiteral("Default recording device"));
    for (const AudioDeviceInfo& info : RecordingDevice::Devices())
        m_devices->AddItem(QString::fromStdString(info.name));
    // Selects the row for the current device, adding 1 for the "Default" row; device -1 selects
    // row 0.
    m_devices->SetSelected(m_options.recordingDevice + 1);
    m_channels->Clear();
    for (const char* text : kRecordingChannelsTexts)
        m_channels->AddItem(QString::fromLatin1(text));
    m_channels->SetSelected(m_options.recordingChannelsType);
}

bool CDlgRecorder::Open() {
    if (!m_script->Open(m_options))
        return false; // CloseRecorder(2) has ended the dialog
    // m_opened tells ChangeDevice and the destructor that the device was started.
    m_opened = true;
    m_timer.start();
    Refresh();
    return true;
}

int CDlgRecorder::Run() {
    // On failure, the window is never shown and 2 is returned. Otherwise exec returns the value
    // later given to done by CloseRecorder.
    if (!Open())
        return 2;
    CentreOnParent();
    return exec();
}

CUiControlButtonIcon* CDlgRecorder::Button(Command command) const {
    return m_buttons[command];
}

bool CDlgRecorder::RunCountdown() {
    // The hook, when set, replaces CDlgCountdown. Either way, true means the countdown ran out.
    return m_hooks.countdown ? m_hooks.countdown() : CDlgCountdown::Run(this);
}

void CDlgRecorder::Execute(Command command) {
    if (m_script->IsClosed())
        return;
    switch (command) {
    case Record:
        // Record is accepted only when idle or paused, and in both cases only after the countdown.
        if (m_script->IsRecording() && !m_script->IsPaused())
            break;
        // A cancelled countdown leaves everything as it was.
        if (RunCountdown())
            m_script->Record();
        break;
    case Pause:
        m_script->Pause();
        break;
    case Stop:
        // Stop stops the timer before the script stops and returns without the closing Refresh, so
        // neither a tick nor a refresh follows it.
        m_timer.stop();
        m_script->Stop();
        return;
    case SessionToggle:
        m_script->SetSessionOn(!m_script->IsSessionOn());
        break;
    case VoiceToggle:
        m_script->SetVoiceOn(!m_script->IsVoiceOn());
        break;
    case PasteScript:
        // The clipboard text goes in at the cursor. The view's textChanged then copies the result
        // into the script.
        if (!m_script->IsRecording())
            m_view->insertPlainText(QGuiApplication::clipboard()->text());
        break;
    case ScrollingToggle:
        m_script->ToggleScrollingPaused();
        break;
    case Help:
        if (m_hooks.showHelp)
            m_hooks.showHelp(RecorderScript::kHelpTopic);
        break;
    }
    Refresh();
}

void CDlgRecorder::SetSpeedIndex(int index) {
    m_script->SetSpeedIndex(index);
    // The droplist is set back to the index the script keeps, so it shows the script's value even
    // when the script did not take `index`.
    m_speeds->SetSelected(m_script->SpeedIndex());
}

void CDlgRecorder::SetFontIndex(int index) {
    m_script->SetFontIndex(index);
    m_fonts->SetSelected(m_script->FontIndex());
    m_view->SetFontPoints(RecorderScript::FontPoints(m_script->FontIndex()));
}

void CDlgRecorder::ChangeDevice(int device, int channels) {
    // Device changes are ignored while recording and before Open. The device is stopped, and the
    // options are stored and reported even if the restart fails, so the user's choice stays
    // selected. The monitor is set only on a successful start.
    if (m_script->IsRecording() || !m_opened)
        return;
    m_options.recordingDevice = device;
    m_options.recordingChannelsType = channels;
    m_session.StopDevice();
    // A device that cannot start has been reported; the user may choose another one.
    if (m_session.Start(m_options))
        m_session.SetMonitor(m_script->IsVoiceOn());
    if (m_hooks.optionsChanged)
        m_hooks.optionsChanged(m_options);
    Refresh();
}

void CDlgRecorder::OnTimer() {
    if (m_script->IsClosed())
        return;
    // The script's tick may close the recorder through CloseRecorder, so Refresh runs only while
    // it is still open.
    m_script->OnTimer();
    if (!m_script->IsClosed())
        Refresh();
}

void CDlgRecorder::Refresh() {
    int start = -1, end = -1;
    // When the script reports no highlight, (-1, -1) clears the view's highlight.
    if (m_script->Highlight(start, end))
        m_view->SetHighlight(start, end);
    else
        m_view->SetHighlight(-1, -1);
    m_status->SetText(StatusText());
    m_elapsed->SetText(ElapsedText());
    m_level->SetLevel(m_session.Level());

    const bool recording = m_script->IsRecording();
    const bool paused = m_script->IsPaused();
    // Record is enabled when idle or paused, and Pause only while a recording runs. Paste, the
    // device lists and script editing are available only when not recording.
    m_buttons[Record]->Enable(!recording || paused);
    m_buttons[Pause]->Enable(recording && !paused);
    m_buttons[PasteScript]->Enable(!recording);
    m_buttons[ScrollingToggle]->SetText(QString::fromLatin1(m_script->ScrollingButtonText()));
    m_buttons[SessionToggle]->SetChecked(m_script->IsSessionOn());
    m_buttons[SessionToggle]->SetIcon(m_script->IsSessionOn()
                                          ? QStringLiteral("/icons/recorder_session.svg")
                                          : QStringLiteral("/icons/recorder_session_mute.svg"),
                                      QStringLiteral("Session"));
    m_buttons[VoiceToggle]->SetChecked(m_script->IsVoiceOn());
    m_buttons[VoiceToggle]->SetIcon(m_script->IsVoiceOn()
                                        ? QStringLiteral("/icons/gen_record.svg")
                                        : QStringLiteral("/icons/gen_voice_mute.svg"),
                                    QStringLiteral("Voice"));
    m_devices->Enable(!recording);
    m_channels->Enable(!recording);
    m_view->setReadOnly(recording);
}

QString CDlgRecorder::StatusText() const {
    return QString::fromLatin1(m_script->StatusText());
}

QString CDlgRecorder::ElapsedText() const {
    return QString::fromStdString(m_script->ElapsedText());
}

void CDlgRecorder::reject() {
    // Closing the window ends the recorder as Stop does, so a recording is never left open.
    if (!m_script->IsClosed())
        Execute(Stop);
    else
        CUiDialog::reject();
}

void CDlgRecorder::PlaySession() {
    if (m_hooks.playSession)
        m_hooks.playSession();
}
void CDlgRecorder::PauseSession() {
    if (m_hooks.pauseSession)
        m_hooks.pauseSession();
}
void CDlgRecorder::ResumeSession() {
    if (m_hooks.resumeSession)
        m_hooks.resumeSession();
}
void CDlgRecorder::StopSession() {
    if (m_hooks.stopSession)
        m_hooks.stopSession();
}

void CDlgRecorder::ShowEndDialog(const std::string& folder, const std::string& name) {
    // The recorder window is hidden while the opener's end dialog is shown. It stays open until
    // CloseRecorder ends it.
    hide();
    if (m_hooks.showEndDialog)
        m_hooks.showEndDialog(folder, name);
}

void CDlgRecorder::CloseRecorder(int result) {
    // Stopping the timer first keeps ticks from arriving after done has ended exec with `result`.
    m_timer.stop();
    done(result);
}

int RunRecorderInto(AudioDevice& output, const std::string& fixedPath, const AudioOptions& options,
                    QWidget* parent) {
    // No hooks and the default clock are passed. Session playback and Help therefore do nothing
    // here, and the countdown is CDlgCountdown.
    RecorderScriptSetup setup;
    setup.fixedPath = fixedPath;
    setup.noEndDialog = true;
    CDlgRecorder recorder(output, options, setup, {}, {}, parent);
    return recorder.Run();
}
