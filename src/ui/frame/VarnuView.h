#pragma once
// The main view: owns the panes of the main window and lays them out, runs the transport
// (play, pause, stop, play marker) over a playback engine, turns keys, wheel, toolbar and
// control bar into commands, and carries every command out in one place, Execute. Panes,
// dialogs and bars reach the rest of the studio only through Execute. UI thread only.

#include "model/SessionEditor.h"
#include "model/history/SessionHistory.h"
#include "services/SettingsStore.h"
#include "ui/frame/DlgHelp.h"
#include "ui/frame/ViewCommand.h"
#include "ui/frame/ViewState.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class AudioDevice;
class CAppPane;
class CEventLog;
class CPaneControlbar;
class CPaneGraph;
class CPaneHScroll;
class CPaneProperties;
class CPaneSplitterGraph;
class CPaneTimeline;
class CPaneToolbar;
class CPaneTracks;
class CSegment;
class CSegmentPresets;
class CStudioVideo;
class CVarnuDoc;
class IInstrumentPreviewer;
class IPlaybackEngine;
class IPreviewPlayer;
class IPropertiesFileChooser;
class IPropertiesHost;
class ITrimEditor;

class CVarnuView : public QWidget {
    Q_OBJECT
public:
    /// Pane ids.
    enum PaneId {
        kToolbarId = 20000,
        kControlbarId = 20001,
        kTimelineId = 20002,
        kHScrollId = 20003,
        kPropertiesSplitterId = 20004,
        kPropertiesId = 20005,
        kTracksId = 20006,
        kGraphId = 20007,
        kGraphSplitterId = 20008,
    };
    static constexpr int kRefreshIntervalMs = 100;
    /// After a change of the screens, the video window is placed again this much later.
    static constexpr int kDisplayChangeDelayMs = 1000;

    /// Works on `doc`, keeps the segment clipboard in `presets`, plays through `engine`; `log`
    /// (may be null) receives the events the view logs; `device` (may be null) plays the sound
    /// previews of the properties pane. None is owned.
    CVarnuView(CVarnuDoc& doc, CSegmentPresets& presets, IPlaybackEngine& engine, CEventLog* log,
               AudioDevice* device = nullptr, QWidget* parent = nullptr);
    ~CVarnuView() override;

    /// Carries out a command of the view command table; returns the command's result (0 unless
    /// the command answers something).
    intptr_t Execute(ViewCommand command, const ViewArgs& args = {});
    intptr_t Execute(ViewCommand command, std::int64_t value) {
        ViewArgs args;
        args.value = value;
        return Execute(command, args);
    }

    /// A key press of the main window (or the help window); true when it was a shortcut.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    /// A wheel turn over the main window in notches (positive away from the user).
    void HandleWheel(int notches, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

    /// The end of start-up: the view becomes ready, a new session starts (then `sessionPath`
    /// is opened when given), and the first-run help shows.
    void FinishStartup(const std::string& sessionPath = {});
    /// Closing the main window: stops playback, asks to save a modified session. False when
    /// the user cancelled and the window must stay open.
    bool PrepareClose();
    /// The 100 ms refresh while playing (called by the refresh timer).
    void OnRefreshTick();
    /// The screens changed: the video window is placed again a second later.
    void OnDisplayChange();

    /// Lays the panes out for the current size (after resizes, splitter drags, graph toggles).
    void Layout();

    CVarnuDoc& Document() { return m_doc; }
    ViewState& State() { return m_state; }
    const ViewState& State() const { return m_state; }
    CSessionEditor& Editor() { return m_editor; }
    CSettingsStore& Settings() { return m_settings; }
    /// The undo and redo history of the document.
    const SessionHistory& History() const { return m_history; }
    /// Records the edit just made as a step of the history named `action` ("Move segment");
    /// `gesture` from NewGesture joins the steps of one drag or slider move, -1 joins the
    /// newest step. The modified flag follows the history.
    void RecordEdit(const std::string& action, std::int64_t gesture = 0);
    /// The menu texts "Undo <action>" / "Redo <action>" ("Undo" / "Redo" when there is none).
    std::string UndoText() const;
    std::string RedoText() const;
    /// A new, opened or imported session: the history starts again from it, empty.
    void ResetHistory();
    /// Whether a toolbar menu offers `command` enabled (the web pages need a web site).
    bool MenuItemEnabled(ViewCommand command) const;
    double DisplayScale() const { return m_scale; }
    bool GraphVisible() const { return m_graphVisible; }
    int GraphHeight() const { return m_graphHeight; }
    int PropertiesWidth() const { return m_propertiesWidth; }
    bool IsRefreshTimerActive() const { return m_refreshTimer.isActive(); }
    bool IsDisplayTimerActive() const { return m_displayTimer.isActive(); }
    CPaneToolbar* Toolbar() const { return m_toolbar; }
    CPaneControlbar* Controlbar() const { return m_controlbar; }
    /// The pane with that id (nullptr for the properties pane, which is not a CAppPane).
    CAppPane* Pane(int id) const;
    CPaneTracks* Tracks() const { return m_tracks; }
    CPaneTimeline* Timeline() const { return m_timeline; }
    CPaneHScroll* HScroll() const { return m_hscroll; }
    CPaneGraph* Graph() const { return m_graph; }
    CPaneProperties* Properties() const { return m_properties; }
    /// The sound device of the studio, or nullptr (tests).
    AudioDevice* Device() const { return m_device; }
    IPlaybackEngine& Engine() { return m_engine; }
    /// The background video window.
    CStudioVideo& Video() { return *m_video; }
    /// The help window, or nullptr before it was first shown.
    CDlgHelp* HelpWindow() const { return m_help; }
    /// The main window title for the document: "<title> - Varnu Studio".
    QString WindowTitle() const;
    /// The interactive update check; returns true when the program must close.
    void SetUpdateCheck(std::function<bool()> check) { m_updateCheck = std::move(check); }

signals:
    /// The document's title may have changed (new, open, save as).
    void TitleChanged();
    /// The main window should close (an update is being installed).
    void CloseRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    intptr_t ExecuteCommand(ViewCommand command, const ViewArgs& args);
    void CreatePanes();
    /// `segment` (nullptr: every segment of the selected track) is about to be freed: the
    /// graph pane lets go of it.
    void ReleaseSegments(bool wholeTrack);
    // Transport.
    void Play();
    void Pause();
    void Stop();
    void StopMixer();
    void Restart();
    void GoToStart();
    void MarkerStep(int direction);
    void MarkerToSegment();
    // Files.
    bool SavePrompt();
    void NewSession();
    void OpenSession();
    /// Stops, asks to save, closes the background video and starts an empty session in the
    /// document and the panes; false when the user cancelled at the save prompt.
    bool CloseToEmptySession();
    bool Save();
    bool SaveAs();
    void ResetViewForSession();
    std::string SessionsFolder() const;
    /// Takes back (or does again) the newest step of the history and shows the result.
    void UndoRedo(bool undo);
    /// The undo and redo buttons of the toolbar follow the history.
    void UpdateUndoControls();
    void ImportSchedule();
    // Zoom and scrolling.
    void ZoomIn();
    void ZoomOut();
    void ZoomFull();
    void ZoomToSegment();
    void AfterZoom();
    void ScrollTime(double steps);
    void ScrollRows(int rows);
    // Selection and editing.
    void SegmentSelected();
    void SessionRefresh();
    void SelectNeighbour(int step);
    void SelectSegmentOnTrack(int direction);
    void AddTrack();
    void ShowTrackRow(int track);
    void SegmentName();
    void SegmentColour();
    void TrackName();
    void TrackColour(int track);
    void FadeDialog(bool fadeOut);
    void Export();
    void ShowMenu(ViewCommand menu, int x);
    void ShowHelpTopic(const std::string& topic, bool onlyIfVisible);
    /// The configured web site ("WebSiteUrl"), or "".
    std::string WebSite() const;
    void OpenWebPage(const char* path);
    void OpenUserGuide();
    void CheckForUpdates();
    void LogEvent(const std::string& text);
    void MixerError(const std::string& text);
    void RepaintPanes(bool withControlbar);
    void UpdateMeters();
    bool HasSegments() const;
    bool IsMouseBusy() const;

    CVarnuDoc& m_doc;
    CSegmentPresets& m_presets;
    IPlaybackEngine& m_engine;
    CEventLog* m_log;
    CSessionEditor m_editor;
    CSettingsStore m_settings;
    ViewState m_state;
    SessionHistory m_history;
    std::int64_t m_lastGesture = 0; // the newest step's gesture id, for edits that join it
    std::string m_lastAction;
    double m_scale = 1.0;

    CPaneToolbar* m_toolbar;
    CPaneControlbar* m_controlbar;
    AudioDevice* m_device;
    CPaneTimeline* m_timeline = nullptr;
    CPaneHScroll* m_hscroll = nullptr;
    CPaneTracks* m_tracks = nullptr;
    CPaneGraph* m_graph = nullptr;
    CPaneSplitterGraph* m_graphSplitter = nullptr;
    CPaneProperties* m_properties = nullptr;
    std::unique_ptr<IPropertiesHost> m_propertiesHost;
    std::unique_ptr<IPropertiesFileChooser> m_fileChooser;
    std::unique_ptr<IPreviewPlayer> m_previewPlayer;
    std::unique_ptr<IInstrumentPreviewer> m_instrumentPreviewer;
    std::unique_ptr<ITrimEditor> m_trimmer;
    std::unique_ptr<CStudioVideo> m_video;
    std::array<CAppPane*, 6> m_panes{};
    bool m_graphVisible = true;
    int m_graphHeight = 120;
    int m_propertiesWidth = 360;
    QPointer<CDlgHelp> m_help;
    QTimer m_refreshTimer;
    QTimer m_displayTimer;
    std::function<bool()> m_updateCheck;
};
