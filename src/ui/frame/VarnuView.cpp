#include "ui/frame/VarnuView.h"

#include "model/MessageBox.h"
#include "model/Segment.h"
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
#include "ui/kit/UiStyle.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

namespace {

using Role = CPanePlaceholder::Role;

struct PaneInfo {
    int id;
    const char* name;
    Role role;
};

// The panes that are placeholders for now, in creation order.
constexpr PaneInfo kPaneInfos[] = {
    {CVarnuView::kTimelineId, "Time Ruler", Role::TimeArea},
    {CVarnuView::kHScrollId, "Scroll", Role::TimeArea},
    {CVarnuView::kPropertiesSplitterId, "", Role::PropertiesSplitter},
    {CVarnuView::kPropertiesId, "Properties", Role::Plain},
    {CVarnuView::kTracksId, "Tracks", Role::TimeArea},
    {CVarnuView::kGraphId, "Graph", Role::TimeArea},
    {CVarnuView::kGraphSplitterId, "", Role::GraphSplitter},
};

// Commands that change the track or segment lists the mixer is reading; they wait until
// playback has stopped.
bool ChangesStructure(ViewCommand c) {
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

} // namespace

CVarnuView::CVarnuView(CVarnuDoc& doc, CSegmentPresets& presets, IPlaybackEngine& engine,
                       CEventLog* log, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_presets(presets), m_engine(engine), m_log(log),
      m_editor(doc, presets), m_scale(CUiStyle::DisplayScale()), m_toolbar(new CPaneToolbar(this)),
      m_controlbar(new CPaneControlbar(this)) {
    setFocusPolicy(Qt::StrongFocus);
    m_state.rowHeight = Scaled(65, m_scale);
    m_state.trackHeaderWidth = Scaled(136, m_scale);
    m_state.rightMargin = Scaled(20, m_scale);
    m_graphHeight = Scaled(120, m_scale);
    m_propertiesWidth = Scaled(360, m_scale);
    m_toolbar->SetDocument(&m_doc, &m_state);
    m_controlbar->SetDocument(&m_doc, &m_state);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new CPanePlaceholder(
            this, kPaneInfos[i].id, QString::fromLatin1(kPaneInfos[i].name), kPaneInfos[i].role);
        m_panes[i]->SetDocument(&m_doc, &m_state);
    }
    m_refreshTimer.setInterval(kRefreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CVarnuView::OnRefreshTick);
    m_displayTimer.setSingleShot(true);
    m_displayTimer.setInterval(kDisplayChangeDelayMs);
    connect(&m_displayTimer, &QTimer::timeout, this, [this] { Execute(ViewCommand::VideoPlace); });
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &CVarnuView::OnDisplayChange);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &CVarnuView::OnDisplayChange);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &CVarnuView::OnDisplayChange);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, &CVarnuView::OnDisplayChange);
}

void CVarnuView::OnDisplayChange() {
    m_displayTimer.start();
}

CVarnuView::~CVarnuView() {
    m_refreshTimer.stop();
    m_engine.Stop();
    if (m_help)
        delete m_help;
}

CPanePlaceholder* CVarnuView::Pane(int id) const {
    for (CPanePlaceholder* pane : m_panes)
        if (pane->Id() == id)
            return pane;
    return nullptr;
}

QString CVarnuView::WindowTitle() const {
    return QString::fromStdString(m_doc.GetTitle()) + QStringLiteral(" - Varnu Studio");
}

void CVarnuView::Layout() {
    const ViewLayout l = ComputeViewLayout(width(), height(), m_scale, m_propertiesWidth,
                                           m_graphHeight, m_graphVisible);
    m_toolbar->setGeometry(l.toolbar);
    m_controlbar->SetPropertiesWidth(m_propertiesWidth);
    m_controlbar->setGeometry(l.controlbar);
    m_controlbar->LayoutChildren();
    Pane(kPropertiesId)->setGeometry(l.properties);
    Pane(kPropertiesSplitterId)->setGeometry(l.propertiesSplitter);
    Pane(kHScrollId)->setGeometry(l.hscroll);
    Pane(kTimelineId)->setGeometry(l.timeline);
    Pane(kGraphId)->setGeometry(l.graph);
    Pane(kGraphId)->setVisible(m_graphVisible);
    Pane(kGraphSplitterId)->setGeometry(l.graphSplitter);
    Pane(kGraphSplitterId)->setVisible(m_graphVisible);
    Pane(kTracksId)->setGeometry(l.tracks);
}

void CVarnuView::resizeEvent(QResizeEvent* event) {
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

bool CVarnuView::IsMouseBusy() const {
    for (const CPanePlaceholder* pane : m_panes)
        if (pane->IsMouseBusy())
            return true;
    return false;
}

bool CVarnuView::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    const Shortcut* shortcut = FindShortcut(key, modifiers);
    if (!shortcut)
        return false;
    if (!m_state.isReady || IsMouseBusy())
        return true;
    if (shortcut->notWhilePlaying && m_state.isPlaying)
        return true;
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
    if (!m_state.isReady || notches == 0 || buttons != Qt::NoButton)
        return;
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        ScrollRows(-notches);
    } else if (modifiers == Qt::ShiftModifier) {
        ScrollTime(-notches);
    } else if (modifiers == Qt::ControlModifier) {
        Stop();
        if (ViewZoom::WheelZoom(m_state, m_doc.m_sessionSeconds, notches))
            AfterZoom();
    }
}

void CVarnuView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    HandleWheel(notches, event->modifiers(), event->buttons());
    event->accept();
}

intptr_t CVarnuView::Execute(ViewCommand command, const ViewArgs& args) {
    if (ChangesStructure(command) && m_state.isPlaying)
        return 0;
    using C = ViewCommand;
    switch (command) {
    case C::SegmentSelected:
        SegmentSelected();
        break;
    case C::GraphListForProperty:
        if (args.value >= 0) {
            m_graphVisible = true;
            Layout();
        }
        break;
    case C::SessionRefresh:
        SessionRefresh();
        break;
    case C::GraphSplitterDrag: {
        const int bottom = Pane(kGraphId)->geometry().y() + m_graphHeight;
        m_graphHeight = GraphHeightForDrag(static_cast<int>(args.value), bottom, height(), m_scale);
        Layout();
        break;
    }
    case C::PropertiesSplitterDrag: {
        const QRect properties = Pane(kPropertiesId)->geometry();
        m_propertiesWidth = PropertiesWidthForDrag(
            static_cast<int>(args.value), properties.x() + properties.width(), width(), m_scale);
        Layout();
        break;
    }
    case C::SetModified:
        m_doc.SetModified(true);
        break;
    case C::HoverChanged:
        RepaintPanes(true);
        update();
        break;
    case C::LiveUpdate:
        RepaintPanes(true);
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
        if (m_editor.DeleteSegment())
            RepaintPanes(true);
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
        if (m_editor.RemoveTrack())
            SegmentSelected();
        break;
    case C::RemoveEmptyTracks:
        if (m_editor.RemoveEmptyTracks())
            RepaintPanes(true);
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
        if (ok && args.value != 0)
            SegmentSelected();
        return ok ? 0 : 1;
    }
    case C::RemoveVideo:
        Stop();
        m_doc.m_backgroundVideo.clear();
        ViewDialogs().OpenDialog(C::VideoClose, *this, args);
        ShowMessage("Video", "Background video was removed from the session.", {},
                    MessageIcon::Information, MB_OK);
        break;
    case C::VideoClose:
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
        if (ViewDialogs().OpenDialog(command, *this, args))
            SessionRefresh();
        break;
    case C::SoundRecorder:
    case C::Options:
    case C::SoundEditor:
    case C::Notes:
    case C::ToggleVideo:
    case C::SelectVideo:
    case C::VideoSeekToMarker:
    case C::VideoFit:
    case C::VideoRepaint:
    case C::VideoPlace:
    case C::GraphEdit:
        if (command == C::SoundRecorder || command == C::SoundEditor || command == C::Options)
            Stop();
        return ViewDialogs().OpenDialog(command, *this, args) ? 1 : 0;
    }
    return 0;
}
