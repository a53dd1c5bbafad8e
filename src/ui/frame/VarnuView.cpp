/*
 * Builds and runs the studio's main view. The constructor creates the bars, the six CAppPanes and
 * the properties pane with its services, then starts an empty history. Layout places every child
 * from ComputeViewLayout after each resize, splitter drag or graph toggle. Keys, wheel turns,
 * panes and dialogs all reach the editor, engine and dialogs through Execute. Execute holds back
 * commands that change the structure while playing, runs the switch in ExecuteCommand, then
 * records a named history step. Every pane shares the one document and ViewState given to it by
 * SetDocument.
 */
#include "ui/frame/VarnuView.h"

#include "media/video/VideoSession.h"

#include "model/MessageBox.h"
#include "model/Segment.h"
#include "model/SegmentKind.h"
#include "model/VarnuDoc.h"
#include "services/EventLog.h"
#include "ui/frame/DlgHelp.h"
#include "ui/frame/KeyboardShortcuts.h"
#include "ui/frame/PaneControlbar.h"
#include "ui/frame/PanePlaceholder.h"
#include "ui/frame/PaneToolbar.h"
#include "ui/frame/PlaybackEngine.h"
#include "ui/frame/Transcript.h"
#include "ui/frame/ViewDialogs.h"
#include "ui/frame/ViewLayout.h"
#include "ui/frame/ViewZoom.h"
#include "ui/graph/PaneGraph.h"
#include "ui/graph/PaneSplitterGraph.h"
#include "ui/kit/UiStyle.h"
#include "ui/media/MediaWindows.h"
#include "ui/properties/DlgSegmentBreathwork.h"
#include "ui/properties/PaneProperties.h"
#include "ui/properties/StudioFileChooser.h"
#include "ui/properties/StudioInstrumentPreviewer.h"
#include "ui/properties/StudioPreviewPlayer.h"
#include "ui/properties/StudioPropertiesHost.h"
#include "ui/tracks/PaneHScroll.h"
#include "ui/tracks/PaneTimeline.h"
#include "ui/tracks/PaneTracks.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

namespace {

// Commands that change the track or segment lists the mixer is reading; they wait until
// playback has stopped.
bool ChangesStructure(ViewCommand c) {
    // The mixer reads these lists during playback, so Execute returns 0 for these commands while
    // m_state.isPlaying is set. Renames, colours and the other edits still go through while
    // playing.
    switch (c) {
    case ViewCommand::DeleteSegment:
    case ViewCommand::PasteSegment:
    case ViewCommand::AlignLeft:
    case ViewCommand::AlignRight:
    case ViewCommand::AlignMatch:
    case ViewCommand::AddTrack:
    case ViewCommand::DuplicateTrack:
    case ViewCommand::RemoveTrack:
    case ViewCommand::RemoveEmptyTracks:
    case ViewCommand::RecordedFile:
        return true;
    default:
        return false;
    }
}

// The history's name of the edit a command makes; empty for commands that change nothing in
// the session (or record their edits themselves).
std::string EditAction(ViewCommand c, const ViewArgs& args) {
    // Execute takes this name before the command runs. It passes the name to RecordEdit after
    // every run of a listed command, even one whose dialog was cancelled; whether that adds a step
    // is left to RecordEdit.
    switch (c) {
    case ViewCommand::DeleteSegment:
        return "Delete segment";
    case ViewCommand::PasteSegment:
        return "Paste segment";
    case ViewCommand::SegmentName:
        return "Rename segment";
    case ViewCommand::SegmentColour:
        return "Recolour segment";
    case ViewCommand::AlignLeft:
        return "Align segment left";
    case ViewCommand::AlignRight:
        return "Align segment right";
    case ViewCommand::AlignMatch:
        return "Match segment";
    case ViewCommand::AddTrack:
        return "Add track";
    case ViewCommand::DuplicateTrack:
        return "Duplicate track";
    case ViewCommand::TrackName:
        return "Rename track";
    case ViewCommand::TrackColour:
        return "Recolour track";
    case ViewCommand::RemoveTrack:
        return "Remove track";
    case ViewCommand::RemoveEmptyTracks:
        return "Remove empty tracks";
    case ViewCommand::ActivateAllTracks:
        return "Activate all tracks";
    case ViewCommand::SessionLength:
        return "Session length";
    case ViewCommand::Notes:
        return "Notes";
    case ViewCommand::SelectVideo:
        return "Background video";
    case ViewCommand::RemoveVideo:
        return "Remove background video";
    case ViewCommand::FadeDialog:
        // The value convention matches the FadeDialog case of ExecuteCommand: 1 means a fade out,
        // any other value a fade in.
        return args.value == 1 ? "Fade out" : "Fade in";
    case ViewCommand::RecordedFile:
        return "Recorded file";
    case ViewCommand::SoundEditor:
        return "Sound editor";
    case ViewCommand::SoundRecorder:
        return "Record";
    case ViewCommand::GraphEdit:
        return "Edit graph";
    default:
        return {};
    }
}

} // namespace

// The toolbar and control bar are made in the initialiser list, parented to this view, before
// CreatePanes makes the rest.
CVarnuView::CVarnuView(CVarnuDoc& doc, CSegmentPresets& presets, IPlaybackEngine& engine,
                       CEventLog* log, AudioDevice* device, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_presets(presets), m_engine(engine), m_log(log),
      m_editor(doc, presets), m_scale(CUiStyle::DisplayScale()), m_toolbar(new CPaneToolbar(this)),
      m_controlbar(new CPaneControlbar(this)), m_device(device) {
    setFocusPolicy(Qt::StrongFocus);
    // Sizes are given for 100% display scale and multiplied by m_scale. resizeEvent sets the
    // header width and margin to these same values again.
    m_state.rowHeight = Scaled(65, m_scale);
    m_state.trackHeaderWidth = Scaled(136, m_scale);
    m_state.rightMargin = Scaled(20, m_scale);
    m_graphHeight = Scaled(120, m_scale);
    m_propertiesWidth = Scaled(360, m_scale);
    // The bars and panes all keep pointers to this same document and m_state, so a change made
    // through one is seen by the others.
    m_toolbar->SetDocument(&m_doc, &m_state);
    m_controlbar->SetDocument(&m_doc, &m_state);
    CreatePanes();
    // The timer is only set up here, not started; while running it calls OnRefreshTick every
    // kRefreshIntervalMs.
    m_refreshTimer.setInterval(kRefreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CVarnuView::OnRefreshTick);
    m_displayTimer.setSingleShot(true);
    m_displayTimer.setInterval(kDisplayChangeDelayMs);
    connect(&m_displayTimer, &QTimer::timeout, this, [this] { Execute(ViewCommand::VideoPlace); });
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &CVarnuView::OnDisplayChange);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &CVarnuView::OnDisplayChange);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &CVarnuView::OnDisplayChange);
    // Screen geometry changes are watched on the screen that is primary now. Added or removed
    // screens and a new primary screen arrive through the application signals above.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, &CVarnuView::OnDisplayChange);
}

// Each screen change restarts the single-shot timer, so a burst of changes within
// kDisplayChangeDelayMs ends in one VideoPlace command.
void CVarnuView::OnDisplayChange() {
    m_displayTimer.start();
}

void CVarnuView::CreatePanes() {
    // The properties splitter is a placeholder kept only in m_panes and found again through
    // Pane(kPropertiesSplitterId). The order here is the order of m_panes.
    m_timeline = new CPaneTimeline(this);
    m_hscroll = new CPaneHScroll(this);
    auto* propertiesSplitter = new CPanePlaceholder(this, kPropertiesSplitterId, QString(),
                                                    CPanePlaceholder::Role::PropertiesSplitter);
    m_tracks = new CPaneTracks(this, m_editor);
    m_graph = new CPaneGraph(this);
    m_graphSplitter = new CPaneSplitterGraph(this);
    m_panes = {m_timeline, m_hscroll, propertiesSplitter, m_tracks, m_graph, m_graphSplitter};
    for (CAppPane* pane : m_panes)
        pane->SetDocument(&m_doc, &m_state);
    // Gives the play position as a fraction of the session. A 600 s session with the engine at 150
    // s gives 0.25. A length of zero or less gives -1 and avoids a division by zero.
    const auto playPosition = [this] {
        return m_doc.m_sessionSeconds > 0 ? m_engine.PositionSeconds() / m_doc.m_sessionSeconds
                                          : -1.0;
    };
    m_tracks->SetPlayPositionSource(playPosition);
    m_timeline->SetPlayPositionSource(playPosition);

    // The properties pane and the services its pages use; the sound previews need the device.
    m_propertiesHost = std::make_unique<CStudioPropertiesHost>(*this);
    m_fileChooser = std::make_unique<CStudioFileChooser>(this);
    // Without a sound device these two previewers are never made, and the context below hands the
    // properties pages null for them.
    if (m_device) {
        m_previewPlayer = std::make_unique<CStudioPreviewPlayer>(*m_device);
        m_instrumentPreviewer = std::make_unique<CStudioInstrumentPreviewer>(*m_device);
    }
    m_trimmer = std::make_unique<CStudioTrimEditor>(*this);
    // The context holds raw pointers into this view's members. The destructor deletes m_properties
    // before those members are destroyed, so the pages never see them freed.
    PropertiesContext context;
    context.doc = &m_doc;
    context.host = m_propertiesHost.get();
    context.settings = &m_settings;
    context.presets = &m_presets;
    context.files = m_fileChooser.get();
    context.player = m_previewPlayer.get();
    context.instruments = m_instrumentPreviewer.get();
    context.trimmer = m_trimmer.get();
    m_properties = new CPaneProperties(context, this);
    // Only with a device does the breathwork type page get a recorder callback. The callback
    // ignores the segment it is given and runs the recorder window on this view.
    if (m_device)
        if (auto* breathwork = dynamic_cast<CDlgSegmentBreathwork*>(
                m_properties->TypePage(static_cast<int>(SegmentKind::Breathwork))))
            breathwork->SetRecorder(
                [this](CSegment&) { MediaWindows::RunBreathworkRecorder(*this); });
    m_video = std::make_unique<CStudioVideo>(*this);
    // The history starts empty, from the document as it stands after construction.
    ResetHistory();
}

CVarnuView::~CVarnuView() {
    // The timer and engine are stopped first, so no tick or playback touches panes that are about
    // to be deleted.
    m_refreshTimer.stop();
    m_engine.Stop();
    // m_help is a QPointer that reads null once the help window has been destroyed elsewhere, so
    // only a live window is deleted here.
    if (m_help)
        delete m_help;
    // The windows and panes go before the services and the editor they use.
    m_video.reset();
    delete m_properties;
    m_properties = nullptr;
    for (CAppPane*& pane : m_panes) {
        delete pane;
        pane = nullptr;
    }
}

// Searches the six slots of m_panes by Id and skips null slots. The toolbar, control bar and
// properties pane are not in m_panes, so their ids give nullptr.
CAppPane* CVarnuView::Pane(int id) const {
    for (CAppPane* pane : m_panes)
        if (pane && pane->Id() == id)
            return pane;
    return nullptr;
}

QString CVarnuView::WindowTitle() const {
    return QString::fromStdString(m_doc.GetTitle()) + QStringLiteral(" - Varnu Studio");
}

// All the rectangles come from one call, using the view size, scale, properties width, graph
// height and graph visibility. The control bar is told the properties width before its geometry is
// set and its children are laid out.
void CVarnuView::Layout() {
    const ViewLayout l = ComputeViewLayout(width(), height(), m_scale, m_propertiesWidth,
                                           m_graphHeight, m_graphVisible);
    m_toolbar->setGeometry(l.toolbar);
    m_controlbar->SetPropertiesWidth(m_propertiesWidth);
    m_controlbar->setGeometry(l.controlbar);
    m_controlbar->LayoutChildren();
    m_properties->setGeometry(l.properties);
    Pane(kPropertiesSplitterId)->setGeometry(l.propertiesSplitter);
    m_hscroll->setGeometry(l.hscroll);
    m_timeline->setGeometry(l.timeline);
    m_graph->setGeometry(l.graph);
    m_graph->setVisible(m_graphVisible);
    m_graphSplitter->setGeometry(l.graphSplitter);
    m_graphSplitter->setVisible(m_graphVisible);
    m_tracks->setGeometry(l.tracks);
}

void CVarnuView::resizeEvent(QResizeEvent* event) {
    // Every resize resets the splitter sizes, so a dragged size lasts only until the next resize.
    // The graph becomes a quarter of the view height (an 800 px view gives 200 px). The properties
    // width, header width and margin return to their scaled defaults.
    m_graphHeight = static_cast<int>(0.25 * height());
    m_propertiesWidth = Scaled(360, m_scale);
    m_state.trackHeaderWidth = Scaled(136, m_scale);
    m_state.rightMargin = Scaled(20, m_scale);
    Layout();
    QWidget::resizeEvent(event);
}

void CVarnuView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CUiStyle::DialogBackground());
}

void CVarnuView::ReleaseSegments(bool wholeTrack) {
    // With wholeTrack false only the selected segment is released. With true, every segment of the
    // selected track is released. With no selection nothing happens. Callers run this before the
    // editor deletes, so the graph holds no pointer to a freed segment.
    if (!wholeTrack) {
        if (const CSegment* segment = m_editor.SelectedSegment())
            m_graph->CloseEditForSegment(segment);
        return;
    }
    if (const CTrack* track = m_editor.SelectedTrack())
        for (int i = 0; i < track->m_segments.GetCount(); ++i)
            m_graph->CloseEditForSegment(track->m_segments.Get(i));
}

bool CVarnuView::IsMouseBusy() const {
    for (const CAppPane* pane : m_panes)
        if (pane->IsMouseBusy())
            return true;
    return false;
}

bool CVarnuView::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    // A key that is no shortcut returns false, and keyPressEvent passes it on to QWidget. A
    // shortcut always returns true, but it is not run before the view is ready, while a pane is
    // mid-drag, or, when marked notWhilePlaying, during playback.
    const Shortcut* shortcut = FindShortcut(key, modifiers);
    if (!shortcut)
        return false;
    if (!m_state.isReady || IsMouseBusy())
        return true;
    if (shortcut->notWhilePlaying && m_state.isPlaying)
        return true;
    // The main window and this view take focus before the command runs, also for keys passed on
    // from the help window.
    if (window())
        window()->activateWindow();
    setFocus();
    Execute(shortcut->command, shortcut->value);
    return true;
}

void CVarnuView::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

void CVarnuView::HandleWheel(int notches, Qt::KeyboardModifiers modifiers,
                             Qt::MouseButtons buttons) {
    // Turns are ignored before the view is ready, while any mouse button is held, or when less
    // than one whole notch was turned.
    if (!m_state.isReady || notches == 0 || buttons != Qt::NoButton)
        return;
    // The keypad flag is dropped so that only Shift and Control decide the action. Other
    // combinations do nothing. Scrolling runs against the notches: one notch away from the user
    // scrolls by -1.
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        ScrollRows(-notches);
    } else if (modifiers == Qt::ShiftModifier) {
        ScrollTime(-notches);
    } else if (modifiers == Qt::ControlModifier) {
        // Playback stops before a zoom. AfterZoom runs only when WheelZoom reports that the zoom
        // changed.
        Stop();
        if (ViewZoom::WheelZoom(m_state, m_doc.m_sessionSeconds, notches))
            AfterZoom();
    }
}

void CVarnuView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 units per standard notch, and integer division drops partial turns. So a
    // touchpad step of 40 units gives 0 notches, which HandleWheel ignores. The event is accepted
    // in every case.
    const int notches = event->angleDelta().y() / 120;
    HandleWheel(notches, event->modifiers(), event->buttons());
    event->accept();
}

intptr_t CVarnuView::Execute(ViewCommand command, const ViewArgs& args) {
    // A held-back command returns 0 and records nothing.
    if (ChangesStructure(command) && m_state.isPlaying)
        return 0;
    const std::string action = EditAction(command, args);
    const intptr_t result = ExecuteCommand(command, args);
    if (!action.empty())
        RecordEdit(action);
    return result;
}

// Most cases fall through to return 0. NewGesture, the saves, the selection queries, RecordedFile,
// VideoSeekToMarker and the dialog group return their own answer.
intptr_t CVarnuView::ExecuteCommand(ViewCommand command, const ViewArgs& args) {
    using C = ViewCommand;
    switch (command) {
    case C::SegmentSelected:
        SegmentSelected();
        break;
    case C::GraphListForProperty:
        // args.value picks the segment property whose graphs are listed. Only a value of 0 or more
        // also shows the graph pane and lays the view out again.
        m_graph->SetSegmentGraphs(m_editor.SelectedSegment(), static_cast<int>(args.value));
        if (args.value >= 0) {
            m_graphVisible = true;
            Layout();
        }
        break;
    case C::SessionRefresh:
        SessionRefresh();
        // SessionRefresh is not named in EditAction. A caller that wants a history step passes its
        // name in args.text, with args.extra as the gesture.
        if (!args.text.empty())
            RecordEdit(args.text, args.extra);
        break;
    case C::GraphSplitterDrag: {
        // The graph's lower edge (its top plus the current height) goes with the drag position to
        // GraphHeightForDrag, which returns the new height.
        const int bottom = m_graph->geometry().y() + m_graphHeight;
        m_graphHeight = GraphHeightForDrag(static_cast<int>(args.value), bottom, height(), m_scale);
        Layout();
        break;
    }
    case C::PropertiesSplitterDrag: {
        // The right edge of the properties pane goes with the drag position to
        // PropertiesWidthForDrag, which returns the new width.
        const QRect properties = m_properties->geometry();
        m_propertiesWidth = PropertiesWidthForDrag(
            static_cast<int>(args.value), properties.x() + properties.width(), width(), m_scale);
        Layout();
        break;
    }
    case C::SetModified:
        // Pane edits that give no name are recorded as "Edit".
        RecordEdit(args.text.empty() ? "Edit" : args.text, args.extra);
        break;
    case C::NewGesture:
        // The gesture id is returned to the caller, which passes it back as RecordEdit's gesture
        // so the steps of one drag join.
        return static_cast<intptr_t>(m_history.NewGesture());
    case C::EndGesture:
        m_history.EndGesture();
        break;
    case C::Undo:
        UndoRedo(true);
        break;
    case C::Redo:
        UndoRedo(false);
        break;
    case C::ImportSchedule:
        ImportSchedule();
        break;
    case C::HoverChanged:
        RepaintPanes(true);
        update();
        break;
    case C::LiveUpdate:
        RepaintPanes(true);
        // The engine hears of the change only while playing.
        if (m_state.isPlaying)
            m_engine.LiveUpdate(m_doc);
        break;
    case C::ShowHelpTopic:
        ShowHelpTopic(args.text, args.value == 1);
        break;
    case C::Play:
        Play();
        break;
    case C::Pause:
        Pause();
        break;
    case C::Stop:
        Stop();
        break;
    case C::Restart:
        Restart();
        break;
    case C::NewSession:
        NewSession();
        break;
    case C::OpenSession:
        OpenSession();
        break;
    case C::SaveSession:
        return Save() ? 1 : 0;
    case C::SaveSessionAs:
        return SaveAs() ? 1 : 0;
    case C::DeleteSegment:
        // The graph lets go of the segment before the editor deletes it. The selection is shown
        // again only when the delete happened.
        ReleaseSegments(false);
        if (m_editor.DeleteSegment())
            SegmentSelected();
        break;
    case C::Export:
        Export();
        break;
    case C::HelpIndex:
        ShowHelpTopic("index", false);
        break;
    case C::CopySegment:
        m_editor.CopySegment();
        break;
    case C::PasteSegment:
        if (m_editor.PasteSegment())
            SegmentSelected();
        break;
    case C::SegmentName:
        SegmentName();
        break;
    case C::SegmentColour:
        SegmentColour();
        break;
    case C::AlignLeft:
    case C::AlignRight:
        // Both alignments share one case, and the command picks the mode.
        if (m_editor.Align(command == C::AlignLeft ? AlignMode::Left : AlignMode::Right))
            SegmentSelected();
        break;
    case C::AlignMatch:
        if (m_editor.AlignMatch())
            SegmentSelected();
        break;
    case C::AddTrack:
        AddTrack();
        break;
    case C::DuplicateTrack:
        if (const int track = m_editor.DuplicateTrack(); track >= 0)
            ShowTrackRow(track);
        break;
    case C::TrackName:
        TrackName();
        break;
    case C::TrackColour:
        TrackColour(static_cast<int>(args.value));
        break;
    case C::RemoveTrack:
        // Every segment of the track is released from the graph before the track goes. The track
        // list is updated only when the removal happened.
        ReleaseSegments(true);
        if (m_editor.RemoveTrack()) {
            m_tracks->TrackCountChanged();
            SegmentSelected();
        }
        break;
    case C::RemoveEmptyTracks:
        // Only tracks without segments go; the selection is shown again all the same.
        if (m_editor.RemoveEmptyTracks()) {
            m_tracks->TrackCountChanged();
            SegmentSelected();
        }
        break;
    case C::ActivateAllTracks:
        m_editor.ActivateAllTracks();
        RepaintPanes(true);
        if (m_state.isPlaying)
            m_engine.LiveUpdate(m_doc);
        break;
    case C::Transcript:
        ViewDialogs().ShowTranscript(TranscriptText(m_doc.m_tracks));
        break;
    case C::ToggleGraph:
        m_graphVisible = !m_graphVisible;
        Layout();
        break;
    case C::ShowGraph:
        m_graphVisible = true;
        Layout();
        break;
    case C::ZoomIn:
        ZoomIn();
        break;
    case C::ZoomOut:
        ZoomOut();
        break;
    case C::ZoomFull:
        ZoomFull();
        break;
    case C::ZoomSegment:
        ZoomToSegment();
        break;
    case C::Tutorials:
        OpenWebPage("/studio-tutorials");
        break;
    case C::UserGuide:
        OpenUserGuide();
        break;
    case C::ShortcutKeys:
        ShowHelpTopic("KeyboardShortcuts", false);
        break;
    case C::WebSite:
        OpenWebPage("/");
        break;
    case C::ContactPage:
        OpenWebPage("/contact");
        break;
    case C::CheckUpdates:
        CheckForUpdates();
        break;
    case C::About:
        ViewDialogs().ShowAbout();
        break;
    case C::GoToStart:
        GoToStart();
        break;
    case C::PreviousSegment:
        SelectNeighbour(-1);
        break;
    case C::NextSegment:
        SelectNeighbour(1);
        break;
    case C::MarkerBack:
        MarkerStep(-1);
        break;
    case C::MarkerForward:
        MarkerStep(1);
        break;
    case C::QuerySelectedTrack:
        if (args.out)
            *static_cast<int*>(args.out) = m_editor.GetSelection().track;
        return m_editor.GetSelection().track;
    case C::QuerySelectedSegment:
        if (args.out)
            *static_cast<int*>(args.out) = m_editor.GetSelection().segment;
        return m_editor.GetSelection().segment;
    case C::QuerySegmentObject:
        // This query answers only through args.out, which must point to a CSegment*. The return
        // value is 0.
        if (args.out)
            *static_cast<CSegment**>(args.out) = m_editor.SelectedSegment();
        break;
    case C::RepaintPanes:
        RepaintPanes(true);
        break;
    case C::MixerError:
        MixerError(args.text);
        break;
    case C::MarkerToSegment:
        MarkerToSegment();
        break;
    case C::FadeDialog:
        FadeDialog(args.value == 1);
        break;
    case C::RecordedFile: {
        const bool ok =
            m_editor.RecordedFile(static_cast<RecordedFileAction>(args.value), args.text);
        // For value 0 the selection is not shown again. Unlike the other commands, this one
        // returns 0 for success and 1 for failure.
        if (ok && args.value != 0)
            SegmentSelected();
        return ok ? 0 : 1;
    }
    case C::RemoveVideo:
        // Removal gets a callback that stops playback. Only when it reports success is the video
        // window closed and TitleChanged sent.
        if (RemoveBackgroundVideo(m_doc, true, [this] { Stop(); })) {
            ViewDialogs().OpenDialog(C::VideoClose, *this, args);
            emit TitleChanged();
        }
        break;
    case C::VideoClose:
        // The video path is cleared before the close dialog command runs.
        m_doc.m_backgroundVideo.clear();
        ViewDialogs().OpenDialog(command, *this, args);
        break;
    case C::LogEvent:
        LogEvent(args.text);
        break;
    case C::SelectSegmentAbove:
        SelectSegmentOnTrack(-1);
        break;
    case C::SelectSegmentBelow:
        SelectSegmentOnTrack(1);
        break;
    case C::ScrollTime:
        ScrollTime(static_cast<double>(args.value));
        break;
    case C::ScrollRows:
        ScrollRows(static_cast<int>(args.value));
        break;
    case C::SessionMenu:
    case C::TracksMenu:
    case C::SegmentsMenu:
    case C::ViewMenu:
    case C::SupportMenu:
        ShowMenu(command, static_cast<int>(args.value));
        break;
    case C::SessionLength:
        if (!m_doc.m_backgroundVideo.empty()) {
            ShowMessage("Session",
                        "The session length is set by the length of the background "
                        "video.",
                        {}, MessageIcon::Exclamation, MB_OK);
            break;
        }
        // Only an accepted length dialog leads on: cross-fades are normalised, then the session
        // and the selection are refreshed.
        if (ViewDialogs().OpenDialog(command, *this, args)) {
            m_tracks->NormaliseCrossFades();
            SessionRefresh();
            SegmentSelected();
        }
        break;
    case C::GraphEdit:
        m_graph->OpenEditDialog();
        break;
    case C::VideoSeekToMarker:
        // The editor's play marker is brought up to the view's marker before the video dialog
        // seeks.
        m_editor.SetPlayMarker(m_state.playMarker);
        return ViewDialogs().OpenDialog(command, *this, args) ? 1 : 0;
    case C::SoundRecorder:
    case C::Options:
    case C::SoundEditor:
    case C::Notes:
    case C::ToggleVideo:
    case C::SelectVideo:
    case C::VideoFit:
    case C::VideoRepaint:
    case C::VideoPlace:
        // The recorder, the sound editor, the options and choosing a video stop playback first.
        // The other commands of this group open their dialog while playing.
        if (command == C::SoundRecorder || command == C::SoundEditor || command == C::Options ||
            command == C::SelectVideo)
            Stop();
        // done is the dialog's answer, and every command of the group returns 1 for done and 0
        // otherwise. Only SoundEditor and SelectVideo follow a done dialog with further work.
        if (const bool done = ViewDialogs().OpenDialog(command, *this, args);
            done && (command == C::SoundEditor || command == C::SelectVideo)) {
            // A sound file or the session length may have changed under the segments.
            m_tracks->NormaliseCrossFades();
            if (command == C::SelectVideo)
                SessionRefresh();
            RepaintPanes(true);
            return 1;
        } else {
            return done ? 1 : 0;
        }
    }
    return 0;
}
