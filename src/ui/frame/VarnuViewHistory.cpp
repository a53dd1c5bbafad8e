// CVarnuView: the undo and redo history of the session, and importing a schedule (which starts
// a new history like opening a session does).

#include "ui/frame/VarnuView.h"

#include "model/MessageBox.h"
#include "model/Segment.h"
#include "model/VarnuDoc.h"
#include "model/schedule/ScheduleImport.h"
#include "ui/frame/BarLayout.h"
#include "ui/frame/FileDialogs.h"
#include "ui/frame/PaneToolbar.h"
#include "ui/frame/PlaybackEngine.h"
#include "ui/frame/ViewDialogs.h"
#include "ui/graph/PaneGraph.h"
#include "ui/kit/UiControlButtonIcon.h"
#include "ui/properties/PaneProperties.h"
#include "ui/tracks/PaneHScroll.h"
#include "ui/tracks/PaneTracks.h"

void CVarnuView::RecordEdit(const std::string& action, std::int64_t gesture) {
    // Every step carries a gesture id of its own, so that an edit that completes the newest
    // one (music composed after its settings changed) can join it.
    std::string name = action;
    std::uint64_t id = 0;
    if (gesture < 0 && m_lastGesture > 0) {
        id = static_cast<std::uint64_t>(m_lastGesture);
        name = m_lastAction;
    } else {
        id = gesture > 0 ? static_cast<std::uint64_t>(gesture) : m_history.NewGesture();
    }
    if (m_history.Record(m_doc, name, id)) {
        m_lastGesture = static_cast<std::int64_t>(id);
        m_lastAction = name;
    }
    m_doc.SetModified(!m_history.IsAtSavedState());
    UpdateUndoControls();
}

std::string CVarnuView::UndoText() const {
    return m_history.CanUndo() ? "Undo " + m_history.UndoName() : "Undo";
}

std::string CVarnuView::RedoText() const {
    return m_history.CanRedo() ? "Redo " + m_history.RedoName() : "Redo";
}

void CVarnuView::ResetHistory() {
    m_history.Reset(m_doc);
    m_lastGesture = 0;
    m_lastAction.clear();
    UpdateUndoControls();
}

void CVarnuView::UpdateUndoControls() {
    const auto& infos = ToolbarButtons();
    const auto& buttons = m_toolbar->Buttons();
    for (size_t i = 0; i < infos.size() && i < buttons.size(); ++i) {
        if (infos[i].command == ViewCommand::Undo) {
            buttons[i]->Enable(m_history.CanUndo());
            buttons[i]->setToolTip(QString::fromStdString(UndoText()));
        } else if (infos[i].command == ViewCommand::Redo) {
            buttons[i]->Enable(m_history.CanRedo());
            buttons[i]->setToolTip(QString::fromStdString(RedoText()));
        }
    }
}

void CVarnuView::UndoRedo(bool undo) {
    if (!m_state.isReady || IsMouseBusy())
        return;
    // An edit that reached the session without being recorded becomes a step of its own, so
    // that the history's state is the session's.
    RecordEdit("Edit");
    if (undo ? !m_history.CanUndo() : !m_history.CanRedo())
        return;
    const bool playing = m_state.isPlaying;
    // Steps that change the tracks or segments wait for a stop, like the commands that do.
    if (playing && (undo ? m_history.UndoNeedsStop() : m_history.RedoNeedsStop()))
        return;
    const EditSelection selection = m_editor.GetSelection();
    if (!playing) {
        // The segments may be replaced: no pane may hold one of them through the restore.
        m_properties->Clear();
        m_graph->SetSegmentGraphs(nullptr, -1);
    }
    const SessionHistory::Result result =
        undo ? m_history.Undo(m_doc, playing) : m_history.Redo(m_doc, playing);
    if (result == SessionHistory::Result::Failed)
        LogEvent(undo ? "Undo failed: the session state could not be read."
                      : "Redo failed: the session state could not be read.");

    // Select again by index: after a rebuild the old objects are gone.
    int track = selection.track;
    int segment = selection.segment;
    if (track < 0 || track >= m_doc.m_tracks.GetCount()) {
        track = -1;
        segment = -1;
    } else if (segment >= m_doc.m_tracks.Get(track)->m_segments.GetCount()) {
        segment = -1;
    }
    m_editor.SetSelection(track, segment);
    if (result == SessionHistory::Result::Rebuilt) {
        m_tracks->TrackCountChanged();
        ViewDialogs().OpenDialog(ViewCommand::VideoPlace, *this, {});
    }
    if (playing && result == SessionHistory::Result::InPlace)
        m_engine.LiveUpdate(m_doc); // mute and solo
    m_hscroll->UpdateFromView();
    SegmentSelected();
    UpdateUndoControls();
    emit TitleChanged();
}

void CVarnuView::ImportSchedule() {
    Stop();
    if (!SavePrompt())
        return;
    FileDialogRequest request;
    request.title = "Import a schedule";
    request.defaultExtension = "sbg";
    request.initialName = "*.sbg";
    request.folder = SessionsFolder();
    request.filter = "Schedule Files (*.sbg)|*.sbg|All Files (*.*)|*.*||";
    std::string path;
    if (!FileDialogs().Ask(request, path))
        return;
    // The import replaces every segment when it succeeds: nothing may hold one of them.
    m_properties->Clear();
    m_graph->SetSegmentGraphs(nullptr, -1);
    const std::string video = m_doc.m_backgroundVideo;
    const ScheduleImportResult result = ImportScheduleFile(path, m_doc);
    if (!result.ok) {
        std::string text = result.error;
        for (const std::string& warning : result.warnings)
            text += "\n" + warning;
        ShowMessage("Import Schedule", "The schedule could not be imported.", text,
                    MessageIcon::Exclamation, MB_OK);
        SegmentSelected();
        return;
    }
    if (!video.empty())
        ViewDialogs().OpenDialog(ViewCommand::VideoClose, *this, {});
    ResetViewForSession();
    RepaintPanes(true);
    emit TitleChanged();
    if (!result.warnings.empty()) {
        std::string text;
        for (const std::string& warning : result.warnings)
            text += (text.empty() ? "" : "\n") + warning;
        ShowMessage("Import Schedule", "Some parts of the schedule were left out or changed.", text,
                    MessageIcon::Information, MB_OK);
    }
}
