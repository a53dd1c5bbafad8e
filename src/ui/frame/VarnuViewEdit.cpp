// CVarnuView: selection, editing commands with their dialogs, zoom and scrolling, help, menus
// and the support commands.

#include "ui/frame/VarnuView.h"

#include "audio/device/AudioOptions.h"
#include "model/MessageBox.h"
#include "model/Segment.h"
#include "model/VarnuDoc.h"
#include "services/AppFolders.h"
#include "services/EventLog.h"
#include "services/SettingsOptionsStore.h"
#include "ui/frame/DataFolders.h"
#include "ui/frame/DlgHelp.h"
#include "ui/frame/ExportNaming.h"
#include "ui/frame/PaneToolbar.h"
#include "ui/frame/ToolbarMenus.h"
#include "ui/frame/ViewDialogs.h"
#include "ui/frame/ViewZoom.h"
#include "ui/graph/PaneGraph.h"
#include "ui/kit/UiMenuPopup.h"
#include "ui/properties/PaneProperties.h"
#include "ui/tracks/PaneHScroll.h"
#include "ui/tracks/PaneTracks.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <ctime>

// Pushes the editor's current selection into the panes: the properties pane gets the segment and
// its kind (-1 when nothing is selected), the graph pane gets the segment, and the play marker
// jumps to the segment's start. MarkerToSegment does nothing while playing or with no segment.
// Every edit command below ends here once its change has been applied.
void CVarnuView::SegmentSelected() {
    CSegment* segment = m_editor.SelectedSegment();
    m_properties->ShowSegment(segment, segment ? segment->m_kind : -1);
    m_graph->SetSegmentGraphs(segment, -1);
    MarkerToSegment();
    RepaintPanes(true);
}

void CVarnuView::SessionRefresh() {
    // Fades are handed to neighbouring segments before the tracks are fitted to the session
    // length, so the fitting sees the final fades.
    m_tracks->HandFadesToNeighbours();
    m_doc.m_tracks.FitAllToMedia(m_doc.m_sessionSeconds);
    // The selected segment may have moved or changed its length: the graph pane and the
    // properties pane (its range and free span) follow it.
    CSegment* segment = m_editor.SelectedSegment();
    m_graph->FollowSegment(segment);
    // Only refreshed while the properties pane still shows this same segment; if it shows nothing
    // or another object, it is left alone.
    if (segment && m_properties->Segment() == segment)
        m_properties->Refresh();
    RepaintPanes(true);
}

// Moves the selection by step positions within the selected track, with no wrap-around. For
// example, with segment 2 selected, step -1 selects segment 1. Step +1 on the last of three
// segments gives index 3, which is out of range, so nothing changes.
void CVarnuView::SelectNeighbour(int step) {
    const EditSelection selection = m_editor.GetSelection();
    const CTrack* track = m_editor.SelectedTrack();
    if (!track || selection.segment < 0)
        return;
    const int next = selection.segment + step;
    if (next < 0 || next >= track->m_segments.GetCount())
        return;
    m_editor.SetSelection(selection.track, next);
    SegmentSelected();
}

// Walks the tracks from the selected one in the given direction (+1 or -1), skips empty tracks and
// selects segment 0 of the first track that has any. For example, from track 1 going down, with
// track 2 empty and track 3 filled, it selects track 3, segment 0. If no track qualifies, the
// selection stays and no message is shown.
void CVarnuView::SelectSegmentOnTrack(int direction) {
    if (!m_editor.SelectedSegment()) {
        ShowMessage("Segments", "Please select a segment.", {}, MessageIcon::Exclamation, MB_OK);
        return;
    }
    const int count = m_doc.m_tracks.GetCount();
    // The walk starts one track away from the current one and stops at either end of the track
    // list.
    for (int t = m_editor.GetSelection().track + direction; t >= 0 && t < count; t += direction) {
        if (m_doc.m_tracks.Get(t)->m_segments.GetCount() > 0) {
            m_editor.SetSelection(t, 0);
            ShowTrackRow(t);
            SegmentSelected();
            return;
        }
    }
}

void CVarnuView::AddTrack() {
    int32_t kind = 0;
    if (!ViewDialogs().AskTrackType(kind))
        return;
    // A negative result means no track was added, so there is no row to scroll to.
    const int track = m_editor.AddTrack(kind);
    if (track >= 0)
        ShowTrackRow(track);
}

void CVarnuView::ShowTrackRow(int track) {
    // The tracks pane learns of the new row count before it is asked to scroll that row into view.
    m_tracks->TrackCountChanged();
    m_tracks->MakeRowVisible(track);
    RepaintPanes(true);
}

void CVarnuView::SegmentName() {
    std::string name;
    // The Prepare call fills in the current name for the dialog, or returns false so the dialog
    // never opens. The panes are refreshed only when the dialog is accepted and the setter reports
    // success.
    if (!m_editor.PrepareSegmentName(name))
        return;
    if (ViewDialogs().AskName("Enter segment name", name) && m_editor.SetSegmentName(name))
        SegmentSelected();
}

void CVarnuView::SegmentColour() {
    if (!m_editor.PrepareSegmentColour())
        return;
    CRgbColor colour = m_editor.SelectedSegment()->m_colour;
    if (ViewDialogs().AskColour(colour) && m_editor.SetSegmentColour(colour))
        SegmentSelected();
}

void CVarnuView::TrackName() {
    std::string name;
    if (!m_editor.PrepareTrackName(name))
        return;
    if (ViewDialogs().AskName("Enter track name", name) && m_editor.SetTrackName(name))
        RepaintPanes(true);
}

void CVarnuView::TrackColour(int track) {
    // A track of -1 means the selected track. Track colours cannot be changed while playing.
    if (m_state.isPlaying || !m_editor.PrepareTrackColour(track))
        return;
    const CTrack* target = track >= 0 ? m_doc.m_tracks.Get(track) : m_editor.SelectedTrack();
    // The dialog starts from the track's current colour, or from a default colour when no track is
    // found.
    CRgbColor colour = target ? target->m_colour : CRgbColor{};
    if (ViewDialogs().AskColour(colour) && m_editor.SetTrackColour(colour, track))
        RepaintPanes(true);
}

void CVarnuView::FadeDialog(bool fadeOut) {
    if (m_state.isPlaying)
        return;
    int32_t shape = 0;
    double seconds = 0.0;
    // PrepareFade seeds the shape and length, for the fade-out when fadeOut is true and for the
    // fade-in otherwise. A false result ends the command before any dialog appears.
    if (!m_editor.PrepareFade(fadeOut, shape, seconds))
        return;
    // A fade over a box that overlaps its neighbour is a cross-fade; the neighbour follows it.
    const bool overlaps = m_tracks->OverlapsNeighbour(fadeOut);
    if (ViewDialogs().AskFade(fadeOut, overlaps, shape, seconds) &&
        m_editor.SetFade(fadeOut, shape, seconds)) {
        // The new fade is handed on so a cross-faded neighbour matches it before the panes are
        // refreshed.
        m_tracks->HandFadesToNeighbours();
        SegmentSelected();
    }
}

void CVarnuView::ZoomIn() {
    // The limit is checked before stopping, so a zoom-in that cannot happen leaves playback
    // running.
    if (!ViewZoom::CanZoomIn(m_state, m_doc.m_sessionSeconds))
        return;
    Stop();
    ViewZoom::ZoomIn(m_state, m_doc.m_sessionSeconds);
    AfterZoom();
}

void CVarnuView::ZoomOut() {
    Stop();
    ViewZoom::ZoomOut(m_state);
    AfterZoom();
}

void CVarnuView::ZoomFull() {
    Stop();
    ViewZoom::ZoomFull(m_state);
    AfterZoom();
}

void CVarnuView::ZoomToSegment() {
    Stop();
    const CSegment* segment = m_editor.SelectedSegment();
    if (!segment) {
        ShowMessage("Zoom", "Please select a segment to zoom.", {}, MessageIcon::Exclamation,
                    MB_OK);
        return;
    }
    // When ZoomToRange reports no change, the view is not refreshed.
    if (ViewZoom::ZoomToRange(m_state, segment->m_start, segment->m_end))
        AfterZoom();
}

void CVarnuView::AfterZoom() {
    // If the zoom left the play marker outside the visible range, it is moved into view and the
    // editor is told its new place.
    if (ViewZoom::MarkerIntoView(m_state))
        m_editor.SetPlayMarker(m_state.playMarker);
    // The scrollbar is synced to the new range, and SessionRefresh then refits and repaints the
    // panes.
    m_hscroll->UpdateFromView();
    SessionRefresh();
}

// The sign of steps gives the scroll direction. The same marker rule as AfterZoom applies, so the
// marker is never left off-screen after a scroll.
void CVarnuView::ScrollTime(double steps) {
    SessionRefresh();
    Stop();
    ViewZoom::ScrollTime(m_state, steps);
    if (ViewZoom::MarkerIntoView(m_state))
        m_editor.SetPlayMarker(m_state.playMarker);
    m_hscroll->UpdateFromView();
    RepaintPanes(true);
}

void CVarnuView::ScrollRows(int rows) {
    m_tracks->ScrollRows(rows);
    // Scrolling rows does not change time, so the control bar is not repainted.
    RepaintPanes(false);
}

void CVarnuView::Export() {
    Stop();
    // Exporting an empty session is refused before any options or folders are read.
    if (!HasSegments()) {
        ShowMessage("Session", "The session is empty.", "Please add segments to this session.",
                    MessageIcon::Exclamation, MB_OK);
        return;
    }
    SettingsOptionsStore store(m_settings);
    AudioOptions options;
    LoadOptions(options, store);
    std::string folder;
    m_settings.ReadString(SettingNames::FolderExport, folder);
    // The remembered export folder is used when ChosenOr accepts it; otherwise the user's root
    // folder is used.
    folder = CAppFolders::ChosenOr(folder, &CAppFolders::UserRoot);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX re-entrant form. The local time becomes part of the default file
    // name, together with the session title and the export format.
    localtime_r(&now, &local);
    const std::string path =
        folder + "/" + DefaultExportName(m_doc.GetTitle(), options.exportFormatType, local);
    ViewDialogs().RunExport(m_doc, path);
}

void CVarnuView::ShowMenu(ViewCommand menu, int x) {
    const auto items = MenuItems(menu);
    if (items.empty())
        return;
    CUiMenuPopup popup(this);
    // Menu item ids are the item's index plus one, so the third item has id 3 and maps back to
    // items[2].
    for (size_t i = 0; i < items.size(); ++i) {
        // The undo and redo items name the step they take back or do again.
        std::string text = items[i].text;
        if (items[i].command == ViewCommand::Undo)
            text = UndoText() + "\tCtrl+Z";
        else if (items[i].command == ViewCommand::Redo)
            text = RedoText() + "\tCtrl+Y";
        popup.AddItem(static_cast<int>(i) + 1, QString::fromStdString(text),
                      QString::fromLatin1(items[i].icon), false, MenuItemEnabled(items[i].command));
    }
    // The popup opens just below the toolbar, at the x position of the button that asked for it.
    const QPoint at = m_toolbar->mapToGlobal(QPoint(x, m_toolbar->height()));
    const int chosen = popup.Exec(at);
    // Any result outside 1..count, such as a dismissed menu, runs nothing.
    if (chosen >= 1 && chosen <= static_cast<int>(items.size()))
        Execute(items[chosen - 1].command, items[chosen - 1].value);
}

void CVarnuView::ShowHelpTopic(const std::string& topic, bool onlyIfVisible) {
    // With onlyIfVisible set, the call only changes the topic of a help window that is already
    // showing. It never opens one.
    if (onlyIfVisible && (!m_help || !m_help->isVisible()))
        return;
    if (!m_help) {
        // The help window is created once and then reused. Its keys are forwarded to the view's
        // HandleKey, so shortcuts still work while the help window has focus.
        m_help = new CDlgHelp(window());
        m_help->SetKeyHandler(
            [this](int key, Qt::KeyboardModifiers modifiers) { return HandleKey(key, modifiers); });
    }
    m_help->ShowTopic(QString::fromStdString(topic));
}

std::string CVarnuView::WebSite() const {
    std::string site;
    // A missing setting gives an empty string, which MenuItemEnabled treats as no web site.
    if (!m_settings.ReadString("WebSiteUrl", site))
        return {};
    return site;
}

bool CVarnuView::MenuItemEnabled(ViewCommand command) const {
    // The web pages need the vendor's web site, which is configuration: without it their
    // entries are greyed out rather than doing nothing when clicked.
    switch (command) {
    case ViewCommand::Tutorials:
    case ViewCommand::WebSite:
    case ViewCommand::ContactPage:
        return !WebSite().empty();
    case ViewCommand::Undo:
        return m_history.CanUndo();
    case ViewCommand::Redo:
        return m_history.CanRedo();
    default:
        return true;
    }
}

void CVarnuView::OpenWebPage(const char* path) {
    std::string site = WebSite();
    if (site.empty())
        return;
    // Trailing slashes are dropped from the site before the page path is appended, so the two
    // parts are not joined by a doubled slash.
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    const QUrl url(QString::fromStdString(site + path));
    // Only http and https addresses are handed to the desktop to open.
    if (url.isValid() && (url.scheme() == "https" || url.scheme() == "http"))
        QDesktopServices::openUrl(url);
}

void CVarnuView::OpenUserGuide() {
    // The guide as a PDF when one is installed, otherwise the guide's web page.
    for (const QString name : {QStringLiteral("/guide.pdf"), QStringLiteral("/UserGuide.html")}) {
        const QString guide = DataFolders::Help() + name;
        // A candidate counts only if its path is absolute, the file exists and the desktop opens
        // it. The first success returns, and the message appears only when both candidates fail.
        if (guide.startsWith('/') && QFileInfo::exists(guide) &&
            QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
            return;
    }
    ShowMessage("User Guide", "Failed to open the PDF User Guide.",
                "Please download and install the Adobe Acorbat Reader to view the PDF file.",
                MessageIcon::Exclamation, MB_OK);
}

void CVarnuView::CheckForUpdates() {
    // The interactive update check; it closes the program when an update is being installed.
    if (m_updateCheck && m_updateCheck())
        emit CloseRequested();
}

void CVarnuView::LogEvent(const std::string& text) {
    if (m_log)
        m_log->LogEvent("", "", "%s", text.c_str());
}
