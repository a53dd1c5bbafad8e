// CVarnuView: new, open, save and save as, with the save prompt.

#include "ui/frame/VarnuView.h"

#include "media/video/VideoSession.h"
#include "model/VarnuDoc.h"
#include "services/AppFolders.h"
#include "ui/frame/FileDialogs.h"
#include "ui/frame/ViewDialogs.h"
#include "ui/frame/ViewZoom.h"
#include "ui/graph/PaneGraph.h"
#include "ui/properties/PaneProperties.h"
#include "ui/tracks/PaneHScroll.h"
#include "ui/tracks/PaneTracks.h"

#include <filesystem>

namespace {

constexpr char kSessionFilter[] = "Varnu Session Files (*.vsx)|*.vsx||";

std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

std::string CVarnuView::SessionsFolder() const {
    std::string folder;
    if (m_settings.ReadString(SettingNames::FolderSessions, folder) && !folder.empty())
        return folder;
    return CAppFolders::UserRoot();
}

bool CVarnuView::SavePrompt() {
    // A Yes whose save did not happen (cancelled or failed) keeps the session: going on would
    // drop the changes the user just asked to keep.
    bool saveMissed = false;
    const bool goOn = m_doc.SaveModifiedPrompt([this, &saveMissed] {
        const bool saved = Save();
        saveMissed = !saved;
        return saved;
    });
    return goOn && !saveMissed;
}

void CVarnuView::ResetViewForSession() {
    m_state.isPaused = false;
    m_state.pausePosition = 0.0;
    m_state.playMarker = 0.0;
    m_state.hoverPosition = -1.0;
    ViewZoom::ZoomFull(m_state);
    m_editor.SetSelection(-1, -1);
    m_editor.SetPlayMarker(0.0);
    m_properties->Clear();
    m_graph->ResetForSession();
    Layout();
    m_tracks->Reset();
    m_hscroll->Reset();
    ResetHistory();
}

bool CVarnuView::CloseToEmptySession() {
    Stop();
    if (!SavePrompt())
        return false;
    ViewDialogs().OpenDialog(ViewCommand::VideoClose, *this, {});
    m_doc.NewSession();
    ResetViewForSession();
    Layout();
    return true;
}

void CVarnuView::NewSession() {
    if (!CloseToEmptySession())
        return;
    RepaintPanes(true);
    emit TitleChanged();
}

void CVarnuView::OpenSession() {
    if (!CloseToEmptySession())
        return;
    emit TitleChanged();

    FileDialogRequest request;
    request.title = "Open a session file";
    request.defaultExtension = "vsx";
    request.initialName = "*.vsx";
    request.folder = SessionsFolder();
    request.filter = kSessionFilter;
    std::string path;
    if (!FileDialogs().Ask(request, path))
        return;
    if (m_doc.OpenSession(path)) {
        m_settings.WriteString(SettingNames::FolderSessions, FolderOf(path));
        // The video window shows the session's own background video, if it has one and it
        // can be opened.
        CheckVideoAfterOpen(m_doc);
        ViewDialogs().OpenDialog(ViewCommand::VideoPlace, *this, {});
    }
    ResetViewForSession();
    RepaintPanes(true);
    emit TitleChanged();
}

bool CVarnuView::Save() {
    Stop();
    if (m_doc.GetTitle() == "Untitled")
        return SaveAs();
    // The file the session came from; its folder is the remembered sessions folder unless
    // another window of the program has remembered a different one since.
    std::string path = m_doc.GetPath();
    if (path.empty())
        path = SessionsFolder() + "/" + m_doc.GetTitle();
    RecordEdit("Edit");
    const bool saved = m_doc.SaveSession(CVarnuDoc::WithSessionExtension(path));
    if (saved)
        m_history.MarkSaved();
    UpdateUndoControls();
    emit TitleChanged();
    return saved;
}

bool CVarnuView::SaveAs() {
    Stop();
    FileDialogRequest request;
    request.save = true;
    request.defaultExtension = "vsx";
    request.initialName = m_doc.GetTitle();
    request.folder = SessionsFolder();
    request.filter = kSessionFilter;
    std::string path;
    if (!FileDialogs().Ask(request, path))
        return false;
    m_settings.WriteString(SettingNames::FolderSessions, FolderOf(path));
    RecordEdit("Edit");
    const bool saved = m_doc.SaveSession(CVarnuDoc::WithSessionExtension(path));
    if (saved)
        m_history.MarkSaved();
    UpdateUndoControls();
    emit TitleChanged();
    return saved;
}

bool CVarnuView::PrepareClose() {
    Stop();
    ViewDialogs().OpenDialog(ViewCommand::VideoClose, *this, {});
    if (!SavePrompt())
        return false;
    m_doc.SetModified(false);
    return true;
}

void CVarnuView::FinishStartup(const std::string& sessionPath) {
    m_state.isReady = true;
    m_doc.NewSession();
    ResetViewForSession();
    if (!sessionPath.empty() && m_doc.OpenSession(sessionPath)) {
        m_settings.WriteString(SettingNames::FolderSessions, FolderOf(sessionPath));
        CheckVideoAfterOpen(m_doc);
        ViewDialogs().OpenDialog(ViewCommand::VideoPlace, *this, {});
        ResetViewForSession();
    }
    Layout();
    RepaintPanes(true);
    emit TitleChanged();

    // The help opens by itself the first time the program runs for this user.
    std::string shown;
    if (!m_settings.ReadString("MsgHelp", shown) || shown != "1") {
        ShowHelpTopic("index", false);
        m_settings.WriteString("MsgHelp", "1");
    }
}
