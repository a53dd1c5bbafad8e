/*
 * Wires a CSoundEditor document to a toolbar, a CEditorWaveView and keyboard shortcuts. Buttons,
 * keys and the wave view's scroll requests all go into Execute. Execute stops playback for editing
 * commands, forwards to the document or its file entry, and ends with AfterChange to re-enable
 * buttons and refresh the labels and waveform. Playback uses a BufferPlayer over the entry's
 * samples, which a timer polls to move the play marker. Load and save progress reaches a
 * CDlgEditorProgress through the document's callback. OpenEditor must run before exec: it sets
 * trim mode and the caption, and starts the timer.
 */
#include "ui/media/DlgEditor.h"

#include "audio/device/BufferPlayer.h"
#include "media/editor/EditorWaveform.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiStyle.h"
#include "ui/media/DlgEditorProgress.h"
#include "ui/media/DlgRecorder.h"
#include "ui/media/EditorWaveView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// One toolbar entry per Command. An empty text gives a narrow icon-only button, and a null icon
// gives no button at all.
struct ToolInfo {
    const char* icon; // under "/icons/", without ".svg"; null: no button
    const char* text;
};
// In the order of CDlgEditor::Command.
constexpr ToolInfo kTools[CDlgEditor::CommandCount] = {
    {"gen_open", "Open"},
    {"gen_save", "Save"},
    {"gen_save_as", "Save As"},
    {"gen_cut", "Cut"},
    {"gen_copy", "Copy"},
    {"gen_paste", "Paste"},
    {"editor_insert", "Silence"},
    {"gen_record", "Record"},
    {"editor_level", "Level"},
    {"gen_undo", "Undo"},
    {"gen_help", "Help"},
    {"gen_play", ""},
    {"gen_stop", ""},
    {"gen_rewind", ""},
    {"gen_zoom_in", ""},
    {"gen_zoom_out", ""},
    {"gen_zoom_full", ""},
    {"gen_zoom_segment", ""},
    {nullptr, ""},
    {nullptr, ""},
};

} // namespace

CDlgEditor::CDlgEditor(AudioDevice* output, const AudioOptions& options, EditorWindowHooks hooks,
                       SoundEditorLimits limits, QWidget* parent)
    : CUiDialog(parent), m_output(output), m_hooks(std::move(hooks)), m_editor(options, limits) {
    SetCaption(QString::fromLatin1(CSoundEditor::kCaption));
    SetNominalSize(900, 480);
    setModal(true);
    BuildControls();
    m_progress = new CDlgEditorProgress(this);
    // The document reports each stage through this lambda; its bool result passes back whether
    // Cancel was pressed in the progress dialog.
    m_editor.SetProgress([this](const std::string& stage, double fraction) {
        return m_progress->Report(stage, fraction);
    });
    // Only configured here; OpenEditor starts the timer.
    m_timer.setInterval(kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, &CDlgEditor::OnTimer);
}

CDlgEditor::~CDlgEditor() {
    // Closes an active player and clears the play marker while the wave view still exists.
    StopPlaying();
}

void CDlgEditor::BuildControls() {
    auto* tools = new QHBoxLayout;
    tools->setSpacing(CUiStyle::Scaled(2));
    for (int i = 0; i < CommandCount; ++i) {
        // The two scroll commands have no icon, so their m_buttons slots stay null and Button()
        // returns null for them.
        if (!kTools[i].icon)
            continue;
        auto* button = new CUiControlButtonIcon(this, i);
        button->SetIcon(QStringLiteral("/icons/%1.svg").arg(QLatin1String(kTools[i].icon)),
                        QString::fromLatin1(kTools[i].text));
        // Buttons with text are 58 nominal pixels wide, icon-only ones 36, and both are 52 high.
        const bool withText = kTools[i].text[0] != '\0';
        button->setFixedSize(CUiStyle::Scaled(withText ? 58 : 36), CUiStyle::Scaled(52));
        // The index is captured by value, so each button executes its own command.
        connect(button, &CUiControlButton::Clicked, this,
                [this, i] { Execute(static_cast<Command>(i)); });
        m_buttons[i] = button;
        tools->addWidget(button);
        // The stretch after Help pushes play, stop, rewind and the zoom buttons to the right edge.
        if (i == Help)
            tools->addStretch(1);
    }

    m_wave = new CEditorWaveView(this);
    m_wave->SetEntry(&m_editor.Entry());
    // Any selection change stops playback, because playback starts from the selection start.
    connect(m_wave, &CEditorWaveView::SelectionChanged, this, [this] {
        StopPlaying();
        m_selection->SetText(SelectionText());
    });
    connect(m_wave, &CEditorWaveView::ScrollRequested, this,
            [this](int steps) { Execute(steps < 0 ? ScrollLeft : ScrollRight); });

    m_info = new CUiControlLabel(this);
    m_selection = new CUiControlLabel(this);
    m_ok = new CUiControlButtonText(QStringLiteral("OK"), this);
    m_cancel = new CUiControlButtonText(QStringLiteral("Cancel"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_selection, 2);
    bottom->addWidget(m_info, 2);
    // OK and Cancel start hidden; OpenEditor shows them only in trim mode.
    for (CUiControlButtonText* button : {m_ok, m_cancel}) {
        button->setFixedSize(CUiStyle::Scaled(70), CUiStyle::Scaled(24));
        button->hide();
        bottom->addWidget(button);
    }
    m_info->setFixedHeight(CUiStyle::Scaled(22));
    m_selection->setFixedHeight(CUiStyle::Scaled(22));
    connect(m_ok, &CUiControlButton::Clicked, this, &CDlgEditor::TrimOk);
    connect(m_cancel, &CUiControlButton::Clicked, this, &CDlgEditor::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_wave, 1);
    layout->addLayout(bottom);
}

bool CDlgEditor::OpenEditor(const std::string& path, bool trim, double trimStart, double trimEnd) {
    m_trimStart = trimStart;
    m_trimEnd = trimEnd;
    // The trim bounds are stored before opening, so TrimStart and TrimEnd report the requested
    // values even when opening fails.
    const bool ok = m_editor.OpenEditor(path, trim, trimStart, trimEnd);
    SetCaption(QString::fromLatin1(m_editor.Caption()));
    m_ok->setVisible(trim);
    m_cancel->setVisible(trim);
    // Open is hidden in trim mode, and keyPressEvent also refuses Ctrl+O while the document is in
    // trim mode.
    m_buttons[Open]->setVisible(!trim);
    m_buttons[RecordInto]->Enable(m_output || m_hooks.recordInto);
    // From here the timer runs until the dialog ends; OnTimer returns at once when no player
    // exists.
    m_timer.start();
    AfterChange();
    return ok;
}

int CDlgEditor::Run(const std::string& path, bool trim, double trimStart, double trimEnd) {
    // When OpenEditor fails but the clipboard block is reserved, the window still opens. Only
    // without that reservation does Run return 2 without showing it.
    if (!OpenEditor(path, trim, trimStart, trimEnd) && !m_editor.Clipboard().IsReserved())
        return 2;
    CentreOnParent();
    return exec();
}

CUiControlButtonIcon* CDlgEditor::Button(Command command) const {
    return m_buttons[command];
}

void CDlgEditor::Execute(Command command) {
    // Read before the command runs, so Save and Save As test the state the user saw.
    const bool open = m_editor.IsFileOpen();
    // Every edit moves frames: the player must not be reading them meanwhile.
    if (command != Play && command != Help && command < ZoomIn)
        StopPlaying();
    CEditorFileEntry& entry = m_editor.Entry();
    switch (command) {
    case Open:
        OpenFile();
        break;
    case Save:
        if (open)
            m_editor.Save();
        break;
    case SaveAs:
        if (open) {
            std::string path = entry.path;
            // The hook, when set, replaces the file dialog. The path starts as the current file
            // and is overwritten with the chosen one.
            const bool chosen = m_hooks.chooseFile ? m_hooks.chooseFile(true, path)
                                                   : ChooseSoundFileDialog(this, true, path);
            if (chosen)
                m_editor.SaveAs(path);
        }
        break;
    case Cut:
        m_editor.Cut();
        break;
    case Copy:
        m_editor.Copy();
        break;
    case Paste:
        m_editor.Paste();
        break;
    case InsertSilence:
        m_editor.InsertSilence();
        break;
    case RecordInto:
        RecordIntoFile();
        break;
    case Level:
        m_editor.Level();
        break;
    case Undo:
        m_editor.Undo();
        break;
    case Help:
        if (m_hooks.showHelp)
            m_hooks.showHelp(CSoundEditor::kHelpTopic);
        break;
    case Play:
        // Play during playback does nothing rather than restart from the selection.
        if (IsPlaying())
            break;
        StartPlaying();
        break;
    case Stop:
        StopPlaying();
        break;
    case Rewind:
        StopPlaying();
        m_editor.Rewind();
        break;
    case ZoomIn:
        entry.ZoomIn();
        break;
    case ZoomOut:
        entry.ZoomOut();
        break;
    case ZoomFull:
        entry.ZoomFull();
        break;
    case ZoomSelection:
        entry.ZoomToSelection();
        break;
    case ScrollLeft:
        entry.ScrollLeft();
        break;
    case ScrollRight:
        entry.ScrollRight();
        break;
    case CommandCount:
        break;
    }
    // Every command, including Help or one the document ignores, ends with a full refresh.
    AfterChange();
}

void CDlgEditor::OpenFile() {
    // A false from AskToSave abandons the open before any file chooser appears.
    if (!m_editor.AskToSave())
        return;
    // The chooser starts at the current file's path, or empty when nothing is open.
    std::string path = m_editor.IsFileOpen() ? m_editor.Entry().path : std::string();
    const bool chosen = m_hooks.chooseFile ? m_hooks.chooseFile(false, path)
                                           : ChooseSoundFileDialog(this, false, path);
    if (!chosen)
        return;
    // Clears an earlier Cancel so this load's progress callback answers "go on".
    m_progress->Reset();
    m_editor.Load(path);
}

void CDlgEditor::RecordIntoFile() {
    // Needs an open file and a recording folder; otherwise the command does nothing.
    if (!m_editor.IsFileOpen() || m_hooks.recordingFolder.empty())
        return;
    const std::string path = CSoundEditor::RecordingPath(m_hooks.recordingFolder);
    // A recordInto hook takes precedence over the built-in recorder on the output device.
    if (m_hooks.recordInto)
        m_hooks.recordInto(path, m_editor.RecordingOptions());
    else if (m_output)
        RunRecorderInto(*m_output, path, m_editor.RecordingOptions(), this);
    m_editor.InsertRecording(path);
}

void CDlgEditor::AfterChange() {
    const bool open = m_editor.IsFileOpen();
    // The scroll commands have no buttons and are not listed; Open and Help keep their state.
    for (Command c : {Save, SaveAs, Cut, Copy, Paste, InsertSilence, Level, Undo, Play, Stop,
                      Rewind, ZoomIn, ZoomOut, ZoomFull, ZoomSelection})
        m_buttons[c]->Enable(open);
    // Set after the loop to narrow it: recording also needs a device or hook, and playing needs a
    // device.
    m_buttons[RecordInto]->Enable(open && (m_output || m_hooks.recordInto));
    m_buttons[Play]->Enable(open && m_output);
    m_ok->Enable(open);
    m_info->SetText(InfoText());
    m_selection->SetText(SelectionText());
    m_wave->update();
}

QString CDlgEditor::InfoText() const {
    return m_editor.IsFileOpen() ? QString::fromStdString(m_editor.InfoLine()) : QString();
}

QString CDlgEditor::SelectionText() const {
    if (!m_editor.IsFileOpen())
        return {};
    const CEditorFileEntry& entry = m_editor.Entry();
    // The selection bounds are fractions of the file, so 0.25 of an 8 s file formats 2 s.
    const QString start = QString::fromStdString(
        EditorWaveform::FormatTime(entry.selectionStart * entry.duration, 3));
    const QString end =
        QString::fromStdString(EditorWaveform::FormatTime(entry.selectionEnd * entry.duration, 3));
    return QStringLiteral("Selection  %1 - %2").arg(start, end);
}

bool CDlgEditor::IsPlaying() const {
    return m_player && m_player->IsPlaying();
}

void CDlgEditor::StartPlaying() {
    if (!m_output || !m_editor.IsFileOpen())
        return;
    CEditorFileEntry& entry = m_editor.Entry();
    // A new player is built on every start, so its state and position begin fresh.
    m_player = std::make_unique<BufferPlayer>(*m_output);
    // If the device refuses the open, the player is dropped and nothing plays.
    if (!m_player->Open(static_cast<unsigned>(entry.sampleRate), entry.samples.Data(), entry.frames,
                        false)) {
        m_player.reset();
        return;
    }
    // Playback starts at the frame under the selection start.
    m_player->SetStart(entry.FrameAt(entry.selectionStart));
    m_player->Play();
}

void CDlgEditor::StopPlaying() {
    if (m_player) {
        m_player->Close();
        m_player.reset();
    }
    // -1 clears the play marker; this happens even when no player existed.
    m_wave->SetPlayPosition(-1.0);
}

void CDlgEditor::OnTimer() {
    if (!m_player)
        return;
    // The player ran out by itself, so it is released and the marker cleared.
    if (!m_player->IsPlaying()) {
        StopPlaying();
        return;
    }
    // The player's position is turned back into a fraction of the file for the wave view.
    m_wave->SetPlayPosition(m_editor.Entry().FractionOf(m_player->Position()));
}

void CDlgEditor::TrimOk() {
    // A false from TrimOk leaves the dialog open and playing.
    if (m_editor.TrimOk(m_trimStart, m_trimEnd)) {
        StopPlaying();
        done(QDialog::Accepted);
    }
}

void CDlgEditor::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // CommandCount marks a key this dialog does not handle; such keys go to the base dialog.
    Command command = CommandCount;
    switch (event->key()) {
    case Qt::Key_O:
        command = ctrl ? Open : CommandCount;
        break;
    case Qt::Key_S:
        // Plain S is Stop and Ctrl+S is Save.
        command = ctrl ? Save : Stop;
        break;
    case Qt::Key_X:
        command = ctrl ? Cut : CommandCount;
        break;
    case Qt::Key_C:
        command = ctrl ? Copy : CommandCount;
        break;
    case Qt::Key_V:
        command = ctrl ? Paste : CommandCount;
        break;
    case Qt::Key_Z:
        command = ctrl ? Undo : CommandCount;
        break;
    case Qt::Key_P:
        // Plain P plays; Ctrl+P is passed on to the base dialog.
        command = ctrl ? CommandCount : Play;
        break;
    case Qt::Key_Delete:
        command = Cut;
        break;
    case Qt::Key_Insert:
        command = InsertSilence;
        break;
    case Qt::Key_Plus:
        // Only the keypad's plus and minus zoom.
        command = keypad ? ZoomIn : CommandCount;
        break;
    case Qt::Key_Minus:
        command = keypad ? ZoomOut : CommandCount;
        break;
    case Qt::Key_Left:
        command = ScrollLeft;
        break;
    case Qt::Key_Right:
        command = ScrollRight;
        break;
    default:
        break;
    }
    if (command == CommandCount || (command == Open && m_editor.IsTrimMode())) {
        CUiDialog::keyPressEvent(event);
        return;
    }
    Execute(command);
}

void CDlgEditor::reject() {
    StopPlaying();
    // Playback stops first; a false from AskToSave keeps the window open.
    if (!m_editor.AskToSave())
        return;
    CUiDialog::reject();
}
