/*
 * Opens the studio's media windows for the main view. The helpers in the anonymous namespace load
 * the audio options from the view's settings, pick the recording folders and fill the hook
 * structs, whose lambdas hold the view by reference. Each recorder or editor is a local object
 * that lives only for its call. RunSoundRecorder opens the end dialog inside the recorder's
 * showEndDialog hook and gives it the ExportEndPlayer from its own stack. CStudioVideo instead
 * keeps one video window across calls, creates it on first need and makes its picture follow
 * SessionSeconds.
 */
#include "ui/media/MediaWindows.h"

#include "services/AppFolders.h"

#include "audio/device/AudioOptions.h"
#include "media/export/ExportEndPlayer.h"
#include "media/video/VideoSession.h"
#include "model/MessageBox.h"
#include "model/Segment.h"
#include "model/SegmentKind.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentSuggestions.h"
#include "model/VarnuDoc.h"
#include "services/SettingsOptionsStore.h"
#include "services/SettingsStore.h"
#include "ui/frame/FileDialogs.h"
#include "ui/frame/PlaybackEngine.h"
#include "ui/frame/VarnuView.h"
#include "ui/media/DlgEditor.h"
#include "ui/media/DlgRecordBreathwork.h"
#include "ui/media/DlgRecorder.h"
#include "ui/media/DlgRecorderEnd.h"
#include "ui/media/DlgSessionVideoAudio.h"
#include "ui/media/DlgVideo.h"
#include "ui/media/PaneVideo.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <cstdlib>
#include <filesystem>

#include <filesystem>

namespace {

// Read again on every call, so options saved through the recorder's optionsChanged hook reach the
// next window.
AudioOptions LoadViewOptions(CVarnuView& view) {
    SettingsOptionsStore store(view.Settings());
    AudioOptions options;
    LoadOptions(options, store);
    return options;
}

// The chosen recording folder, or "My Recordings" on an account that never chose one.
std::string RecordingFolder(CVarnuView& view) {
    std::string folder;
    view.Settings().ReadString(SettingNames::FolderRecording, folder);
    return CAppFolders::ChosenOr(folder, &CAppFolders::Recordings);
}

// The editor's recording is a temporary file: it goes to the user's private temporary folder,
// never to a shared or chosen one.
std::string EditorRecordingFolder() {
    if (std::string folder = CAppFolders::Temporary(); !folder.empty())
        return folder;
    // The private folder could not be ensured: a new private folder of its own instead.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varnu-recording-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so on success `pattern` names the new
    // folder. On failure the editor hooks get an empty folder.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::function<void(const std::string&)> HelpFor(CVarnuView& view) {
    // The view is held by reference, so the returned function must not be called after the view is
    // gone.
    return [&view](const std::string& topic) {
        ViewArgs args;
        args.text = topic;
        view.Execute(ViewCommand::ShowHelpTopic, args);
    };
}

EditorWindowHooks EditorHooks(CVarnuView& view) {
    EditorWindowHooks hooks;
    hooks.showHelp = HelpFor(view);
    hooks.recordingFolder = EditorRecordingFolder();
    return hooks;
}

// The script of the selected segment when it has one (voice suggestions, external audio).
std::string* SelectedScript(CVarnuView& view) {
    CSegment* segment = view.Editor().SelectedSegment();
    if (!segment)
        return nullptr;
    // Both the kind and the dynamic type must match. A segment whose kind says Voice but which is
    // not a CSegmentSuggestions yields no script. The pointer returned points into the segment
    // itself.
    if (segment->m_kind == static_cast<int32_t>(SegmentKind::Voice))
        if (auto* suggestions = dynamic_cast<CSegmentSuggestions*>(segment))
            return &suggestions->m_script;
    if (segment->m_kind == static_cast<int32_t>(SegmentKind::ExternalAudio))
        if (auto* external = dynamic_cast<CSegmentMusicExt*>(segment))
            return &external->m_script;
    return nullptr;
}

} // namespace

bool CStudioTrimEditor::Trim(const std::string& path, double& trimStart, double& trimEnd) {
    CDlgEditor editor(m_view.Device(), LoadViewOptions(m_view), EditorHooks(m_view), {}, &m_view);
    // Any result other than 1 counts as cancelled and leaves the caller's trim values as they
    // were.
    if (editor.Run(path, true, trimStart, trimEnd) != 1)
        return false;
    trimStart = editor.TrimStart();
    trimEnd = editor.TrimEnd();
    return true;
}

namespace MediaWindows {

void ShowInFileManager(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    // A path with no existing folder opens nothing. For a file, its containing folder is opened.
    if (QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void EditSoundFile(CVarnuView& view, const std::string& path) {
    CDlgEditor editor(view.Device(), LoadViewOptions(view), EditorHooks(view), {}, &view);
    editor.Run(path);
}

bool RunSoundEditor(CVarnuView& view) {
    if (!view.Device())
        return false;
    // An empty path opens the editor with no file.
    EditSoundFile(view, "");
    return true;
}

bool RunSoundRecorder(CVarnuView& view) {
    AudioDevice* device = view.Device();
    if (!device)
        return false;
    const AudioOptions options = LoadViewOptions(view);
    RecorderScriptSetup setup;
    // The script is both copied and linked; scriptLink points into the selected segment, so the
    // segment must outlive the recorder.
    if (std::string* script = SelectedScript(view)) {
        setup.script = *script;
        setup.scriptLink = script;
    }
    setup.sessionName = view.Document().GetTitle();
    setup.recordingFolder = RecordingFolder(view);

    // Lives on this stack and is captured by reference in showEndDialog, so it is valid only while
    // the recorder runs inside this call.
    ExportEndPlayer endPlayer(*device);
    RecorderWindowHooks hooks;
    hooks.playSession = [&view] { view.Execute(ViewCommand::Play); };
    // Resume sends the same Play command as play.
    hooks.resumeSession = hooks.playSession;
    hooks.pauseSession = [&view] { view.Execute(ViewCommand::Pause); };
    hooks.stopSession = [&view] { view.Execute(ViewCommand::Stop); };
    hooks.showHelp = HelpFor(view);
    hooks.optionsChanged = [&view](const AudioOptions& changed) {
        SettingsOptionsStore store(view.Settings());
        SaveOptions(changed, store);
    };
    hooks.showEndDialog = [&view, &endPlayer](const std::string& folder, const std::string& name) {
        RecorderEndHooks end;
        end.player = &endPlayer;
        end.openEditor = [&view](const std::string& path) { EditSoundFile(view, path); };
        end.showInFolder = ShowInFileManager;
        // After a file was added, selection handling is run again, then the session refreshes with
        // "Recorded file" as its text.
        end.sessionChanged = [&view] {
            view.Execute(ViewCommand::SegmentSelected);
            ViewArgs args;
            args.text = "Recorded file";
            view.Execute(ViewCommand::SessionRefresh, args);
        };
        CDlgRecorderEnd dialog(view.Editor(), folder, name, std::move(end), &view);
        // A new end dialog is built and run modally each time the recorder calls the hook.
        dialog.exec();
    };
    CDlgRecorder recorder(*device, options, std::move(setup), std::move(hooks), {}, &view);
    // Only a result of 1 counts as success.
    return recorder.Run() == 1;
}

} // namespace MediaWindows

bool MediaWindows::RunBreathworkRecorder(CVarnuView& view) {
    AudioDevice* device = view.Device();
    if (!device)
        return false;
    ExportEndPlayer player(*device);
    BreathworkWindowHooks hooks;
    hooks.player = &player;
    hooks.openEditor = [&view](const std::string& path) { EditSoundFile(view, path); };
    CDlgRecordBreathwork recorder(*device, LoadViewOptions(view), std::move(hooks), {}, &view);
    // The recorder is opened before its event loop starts. The function returns true whatever the
    // dialog's result.
    recorder.Open();
    recorder.exec();
    return true;
}

CStudioVideo::~CStudioVideo() {
    // m_window is a QPointer, so if Qt already deleted the window with its parent view, this
    // deletes null, which does nothing.
    delete m_window;
}

double CStudioVideo::SessionSeconds() const {
    IPlaybackEngine& engine = m_view.Engine();
    if (engine.IsRunning())
        return engine.PositionSeconds();
    // When not playing, the marker is a fraction of the session's length: a marker of 0.25 in a
    // 600 s session gives 150 s.
    return m_view.State().playMarker * m_view.Document().m_sessionSeconds;
}

CDlgVideo& CStudioVideo::EnsureWindow() {
    if (!m_window) {
        // Parented to the view but not shown. Select and Toggle open a video in it later.
        m_window = new CDlgVideo(&m_view);
        m_window->Picture()->SetClock([this] { return SessionSeconds(); });
    }
    return *m_window;
}

bool CStudioVideo::Select() {
    CVarnuDoc& doc = m_view.Document();
    FileDialogRequest request;
    request.title = "Select a video file";
    request.filter = "Video files (mp4/wmv/mov)|*.mp4;*.wmv;*.mov||";
    m_view.Settings().ReadString(SettingNames::FolderVideo, request.folder);
    std::string path;
    if (!FileDialogs().Ask(request, path))
        return false;
    // The folder is remembered before the video is checked, so the next dialog starts there even
    // when SelectBackgroundVideo refuses the file.
    m_view.Settings().WriteString(SettingNames::FolderVideo,
                                  std::filesystem::path(path).parent_path().string());
    if (!SelectBackgroundVideo(doc, path))
        return false;
    CPaneVideo* picture = EnsureWindow().Picture();
    picture->SetClock([this] { return SessionSeconds(); });
    // The picture is opened in the window, which stays hidden until Toggle shows it. The audio
    // dialog then runs modally.
    picture->Open(path);
    CDlgSessionVideoAudio audio(
        doc, path,
        [this] {
            ViewArgs args;
            args.text = "Background video";
            m_view.Execute(ViewCommand::SessionRefresh, args);
        },
        &m_view);
    audio.exec();
    return true;
}

bool CStudioVideo::Toggle() {
    // A visible window is only hidden; the video stays open in it.
    if (m_window && m_window->isVisible()) {
        m_window->hide();
        return true;
    }
    const CVarnuDoc& doc = m_view.Document();
    if (!CheckVideoForWindow(doc))
        return false;
    CDlgVideo& window = EnsureWindow();
    // The video is opened again on every show, so the window always plays the session's current
    // background video.
    if (!window.Open(doc.m_backgroundVideo, [this] { return SessionSeconds(); })) {
        ShowMessage("Video", "Failed to open the video.", {}, MessageIcon::Exclamation, MB_OK);
        return false;
    }
    window.show();
    window.raise();
    return true;
}

void CStudioVideo::Close() {
    if (!m_window)
        return;
    m_window->Picture()->Close();
    m_window->hide();
}

void CStudioVideo::ShowMarker() {
    // Uses the marker even while playing; with no window or no open picture it does nothing.
    if (m_window && m_window->Picture()->IsOpen())
        m_window->Picture()->ShowTime(m_view.State().playMarker *
                                      m_view.Document().m_sessionSeconds);
}

void CStudioVideo::Place() {
    if (!m_window)
        return;
    const std::string& video = m_view.Document().m_backgroundVideo;
    if (video.empty()) {
        Close();
        return;
    }
    CPaneVideo* picture = m_window->Picture();
    // Reopens only when the session's video differs or the picture is closed; otherwise it only
    // repaints.
    if (picture->Path() != video || !picture->IsOpen())
        picture->Open(video);
    picture->update();
}
