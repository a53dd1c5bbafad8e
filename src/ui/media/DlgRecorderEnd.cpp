/*
 * Shows a finished recording's name and folder, a Play/Stop button, "Move to folder" and the
 * RecorderEnd command list. The logic lives in m_end, which receives this dialog along with the
 * session editor. OpenInEditor, ShowInFolder and SessionChanged pass on to the opener's hooks, and
 * each does nothing when its hook is empty. A command that m_end.Run reports as finished closes
 * the dialog with Accepted. Playback state is m_playing plus a single-shot timer set to the file's
 * length, which turns the button back to "Play".
 */
#include "ui/media/DlgRecorderEnd.h"

#include "audio/io/SoundFileReader.h"
#include "model/MessageBox.h"
#include "ui/kit/UiCommands.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CDlgRecorderEnd::CDlgRecorderEnd(CSessionEditor& editor, std::string folder, std::string name,
                                 RecorderEndHooks hooks, QWidget* parent)
    : CUiDialog(parent), m_hooks(std::move(hooks)),
      m_end(editor, *this, std::move(folder), std::move(name)), m_name(new CUiControlLabel(this)),
      m_folder(new CUiControlLabel(this)),
      m_play(new CUiControlButtonText(QStringLiteral("Play"), this)),
      m_move(new CUiControlButtonText(QStringLiteral("Move to folder"), this)),
      m_commands(new CUiCommands(this)) {
    SetCaption(QString::fromLatin1(RecorderEnd::kCaption));
    SetNominalSize(520, 420);
    setModal(true);

    m_name->SetTitle(true);
    m_name->SetText(QString::fromStdString(m_end.Name()));
    m_folder->SetText(FolderText());
    for (const RecorderEnd::CommandInfo& info : RecorderEnd::kCommands)
        m_commands->AddCommand(QString::fromLatin1(info.text),
                               QStringLiteral("/icons/commands/") + QString::fromLatin1(info.icon));
    // Leaves room for seven rows of 34 scaled pixels.
    m_commands->setMinimumHeight(CUiStyle::Scaled(7 * 34));

    auto* buttons = new QHBoxLayout;
    for (CUiControlButtonText* button : {m_play, m_move}) {
        button->setFixedSize(CUiStyle::Scaled(120), CUiStyle::Scaled(26));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    m_name->setFixedHeight(CUiStyle::Scaled(28));
    m_folder->setFixedHeight(CUiStyle::Scaled(22));
    layout->addWidget(m_name);
    layout->addWidget(m_folder);
    layout->addLayout(buttons);
    layout->addWidget(m_commands, 1);

    connect(m_play, &CUiControlButton::Clicked, this, &CDlgRecorderEnd::TogglePlay);
    connect(m_move, &CUiControlButton::Clicked, this, &CDlgRecorderEnd::MoveToFolder);
    connect(m_commands, &CUiCommands::CommandClicked, this, &CDlgRecorderEnd::RunCommand);
    m_playTimer.setSingleShot(true);
    // The single-shot timer is the only end-of-playback signal. When it fires, StopPlaying resets
    // the button.
    connect(&m_playTimer, &QTimer::timeout, this, [this] { StopPlaying(); });
}

CDlgRecorderEnd::~CDlgRecorderEnd() {
    StopPlaying();
}

QString CDlgRecorderEnd::PlayButtonText() const {
    return m_play->Text();
}

QString CDlgRecorderEnd::FolderText() const {
    return QString::fromStdString(m_end.Folder());
}

void CDlgRecorderEnd::RunCommand(int command) {
    // A false result from Run leaves the dialog open.
    if (m_end.Run(command))
        done(QDialog::Accepted);
}

void CDlgRecorderEnd::TogglePlay() {
    if (m_playing) {
        StopPlaying();
        return;
    }
    // A missing player hook is reported the same way as a failed Play.
    if (!m_hooks.player || !m_hooks.player->Play(m_end.Path())) {
        ShowMessage(RecorderEnd::kCaption, RecorderEnd::kPlayFailed, {}, MessageIcon::Exclamation);
        return;
    }
    m_playing = true;
    m_play->SetText(QStringLiteral("Stop"));
    const double seconds = SoundFileReader::GetFileSeconds(m_end.Path());
    // The cast truncates, and +1 keeps the delay at least 1 ms. For example, 2.5 s gives 2501 ms,
    // and a zero-length file gives 1 ms.
    m_playTimer.start(static_cast<int>(seconds * 1000.0) + 1);
}

void CDlgRecorderEnd::MoveToFolder() {
    StopPlaying();
    // The chooser opens on the current folder. A hook, when set, replaces the Qt dialog. On cancel
    // nothing changes, and the label updates only after a successful move.
    std::string destination = m_end.Folder();
    const bool chosen =
        m_hooks.chooseFolder
            ? m_hooks.chooseFolder(RecorderEnd::kFolderChooserTitle, destination)
            : ChooseFolderDialog(this, RecorderEnd::kFolderChooserTitle, destination);
    if (!chosen)
        return;
    if (m_end.MoveToFolder(destination))
        m_folder->SetText(FolderText());
}

void CDlgRecorderEnd::StopPlaying() {
    // The timer is stopped unconditionally. Because of the m_playing guard, calling this when
    // nothing plays only stops the timer, as the destructor and MoveToFolder may do.
    m_playTimer.stop();
    if (!m_playing)
        return;
    if (m_hooks.player)
        m_hooks.player->Stop();
    m_playing = false;
    m_play->SetText(QStringLiteral("Play"));
}

void CDlgRecorderEnd::OpenInEditor(const std::string& path) {
    if (m_hooks.openEditor)
        m_hooks.openEditor(path);
}

void CDlgRecorderEnd::ShowInFolder(const std::string& folder, const std::string& name) {
    // The hook receives folder and name joined by "/".
    if (m_hooks.showInFolder)
        m_hooks.showInFolder(folder + "/" + name);
}

void CDlgRecorderEnd::SessionChanged() {
    if (m_hooks.sessionChanged)
        m_hooks.sessionChanged();
}
