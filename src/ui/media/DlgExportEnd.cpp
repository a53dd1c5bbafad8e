/*
 * Presents a finished export through a controller that holds the state. The dialog forwards
 * clicks, the name edit, the folder choice and its timers to the controller, and then mirrors the
 * controller's state in Refresh. A poll timer calls Poll, which can end the dialog as rejected. A
 * single-shot play timer fires after the controller's play time. Of the action list's commands,
 * DeleteAndFinish and Finish close the dialog as accepted.
 */
#include "ui/media/DlgExportEnd.h"

#include "ui/kit/UiCommands.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlProgress.h"
#include "ui/kit/UiStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <limits>

namespace {

struct ActionInfo {
    const char* icon;
    const char* text;
};
// Added to the list in this order, so the index CommandClicked reports is the matching action.
constexpr ActionInfo kActions[CDlgExportEnd::ActionCount] = {
    {"export_end_video.svg", "Export video"},
    {"export_end_cd.svg", "Write the sound file to an Audio-CD"},
    {"gen_open.svg", "Open the containing folder"},
    {"gen_del.svg", "Delete the sound file and finish"},
    {"gen_exit.svg", "Finish - I'll handle the sound file later"},
};

} // namespace

CDlgExportEnd::CDlgExportEnd(ExportEndSetup setup, ExportEndHooks hooks, QWidget* parent)
    : CUiDialog(parent), m_controller(std::move(setup), std::move(hooks)),
      m_headline(
          new CUiControlLabel(QStringLiteral("The sound file was successfully created"), this)),
      m_name(new CUiControlEdit(this)), m_folder(new CUiControlLabel(this)),
      m_play(new CUiControlButtonText(this)),
      m_move(new CUiControlButtonText(QStringLiteral("Move to folder"), this)),
      m_actions(new CUiCommands(this)), m_progress(new CUiControlProgress(this)),
      m_status(new CUiControlLabel(this)) {
    SetCaption(QStringLiteral("End of Export"));
    SetNominalSize(560, 470);
    setModal(true);

    m_headline->SetTitle(true);
    m_headline->SetColor(CUiStyle::Accent());
    m_name->setToolTip(
        QStringLiteral("Click to edit the name of the sound file, press 'Enter' to accept"));
    m_folder->setToolTip(QStringLiteral("Folder location of the sound file"));
    for (const ActionInfo& info : kActions)
        m_actions->AddCommand(QString::fromLatin1(info.text),
                              QStringLiteral("/icons/commands/") + QString::fromLatin1(info.icon));

    auto* buttons = new QHBoxLayout;
    for (CUiControlButtonText* button : {m_play, m_move}) {
        button->setFixedSize(CUiStyle::Scaled(120), CUiStyle::Scaled(26));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    m_headline->setFixedHeight(CUiStyle::Scaled(32));
    m_name->setFixedHeight(CUiStyle::Scaled(26));
    m_folder->setFixedHeight(CUiStyle::Scaled(22));
    // 36 nominal pixels of height per action.
    m_actions->setMinimumHeight(CUiStyle::Scaled(ActionCount * 36));
    m_progress->setFixedHeight(CUiStyle::Scaled(16));
    m_status->setFixedHeight(CUiStyle::Scaled(22));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_headline);
    layout->addWidget(m_name);
    layout->addWidget(m_folder);
    layout->addLayout(buttons);
    layout->addWidget(m_actions, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);

    connect(m_play, &CUiControlButton::Clicked, this, &CDlgExportEnd::TogglePlay);
    connect(m_move, &CUiControlButton::Clicked, this, &CDlgExportEnd::MoveToFolder);
    connect(m_actions, &CUiCommands::CommandClicked, this, &CDlgExportEnd::RunAction);
    connect(m_name, &CUiControlEdit::Committed, this,
            [this](const QString& text, CUiControlEdit*) { Rename(text); });
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CDlgExportEnd::Poll);
    // Polling starts at construction and runs until the dialog closes.
    m_poll.start();
    m_playTimer.setSingleShot(true);
    connect(&m_playTimer, &QTimer::timeout, this, [this] {
        m_controller.OnPlayTimer();
        Refresh();
    });
    m_name->SetText(QString::fromStdString(m_controller.NameStem()));
    Refresh();
}

CDlgExportEnd::~CDlgExportEnd() = default;

void CDlgExportEnd::RunAction(int action) {
    // With the controls disabled, only the CD entry gets through.
    if (!m_controller.ControlsEnabled() && action != WriteCd)
        return;
    switch (action) {
    case ExportVideo:
        m_controller.ExportVideo();
        break;
    case WriteCd:
        // While the file is being prepared this asks whether to cancel.
        if (m_controller.ControlsEnabled() || m_controller.IsPreparing())
            m_controller.WriteCd();
        break;
    case OpenFolder:
        m_controller.OpenFolder();
        break;
    case DeleteAndFinish:
        m_controller.DeleteAndFinish();
        // The poll timer stops before closing so Poll cannot run again on the closed dialog.
        m_poll.stop();
        done(QDialog::Accepted);
        return;
    case Finish:
        m_controller.Finish();
        m_poll.stop();
        done(QDialog::Accepted);
        return;
    default:
        return;
    }
    Refresh();
}

void CDlgExportEnd::TogglePlay() {
    if (!m_controller.ControlsEnabled())
        return;
    m_controller.TogglePlay();
    // Any earlier play timer is dropped and restarts only if playback is on after the toggle.
    m_playTimer.stop();
    if (m_controller.IsPlaying()) {
        const std::int64_t ms = m_controller.PlayTimerMs();
        const std::int64_t limit = std::numeric_limits<int>::max();
        // One millisecond past the controller's time, capped at INT_MAX because QTimer takes an
        // int; e.g. 4500 ms starts a 4501 ms timer.
        m_playTimer.start(static_cast<int>(std::min(ms + 1, limit)));
    }
    Refresh();
}

void CDlgExportEnd::MoveToFolder() {
    if (!m_controller.ControlsEnabled())
        return;
    std::string folder = m_controller.Folder();
    const char* title = "Select destination folder";
    // m_chooseFolder, when set, replaces the folder dialog; the folder starts as the current one.
    const bool chosen =
        m_chooseFolder ? m_chooseFolder(title, folder) : ChooseFolderDialog(this, title, folder);
    if (chosen)
        m_controller.MoveToFolder(folder);
    Refresh();
}

void CDlgExportEnd::Rename(const QString& stem) {
    // With controls disabled the typed name is discarded and the edit is reset below.
    if (m_controller.ControlsEnabled())
        m_controller.Rename(stem.toStdString());
    // A refused name is replaced by the file's real one.
    m_name->SetText(QString::fromStdString(m_controller.NameStem()));
    Refresh();
}

void CDlgExportEnd::Poll() {
    // A true from Poll closes the dialog as Rejected.
    if (m_controller.Poll()) {
        // The CD file could not be prepared (or the preparation was cancelled).
        m_poll.stop();
        done(QDialog::Rejected);
        return;
    }
    Refresh();
}

void CDlgExportEnd::Refresh() {
    const bool enabled = m_controller.ControlsEnabled();
    m_play->SetText(QString::fromStdString(m_controller.PlayButtonText()));
    if (!m_controller.IsPlaying())
        m_playTimer.stop();
    m_folder->SetText(FolderText());
    m_status->SetText(StatusText());
    m_progress->SetPosition(m_controller.Progress());
    m_name->Enable(enabled);
    m_play->Enable(enabled);
    m_move->Enable(enabled);
    // The list stays usable while a CD file is prepared: its CD entry offers to cancel.
    m_actions->Enable(enabled || m_controller.IsPreparing());
}

QString CDlgExportEnd::StatusText() const {
    return QString::fromStdString(m_controller.StatusText());
}

QString CDlgExportEnd::FolderText() const {
    return QString::fromStdString(m_controller.Folder());
}

double CDlgExportEnd::ProgressPosition() const {
    return m_progress->Position();
}

void CDlgExportEnd::reject() {
    // A false from RequestClose keeps the window open and refreshes it.
    if (!m_controller.RequestClose()) {
        Refresh();
        return;
    }
    m_poll.stop();
    CUiDialog::reject();
}
