#pragma once
// The view command table: every way panes, dialogs, bars, keys and the mixer reach the main
// view. Numbers 1..97 keep the message numbers the panes have always used; the commands from
// 200 on are the keyboard and toolbar actions that have no message of their own. All are
// carried out by CVarnuView::Execute on the UI thread.

#include <cstdint>
#include <string>

enum class ViewCommand : int {
    SegmentSelected = 1,        // show the selected segment in the properties and graph panes
    GraphListForProperty = 2,   // value: property index, -1 for none
    SessionRefresh = 5,         // fit media, refresh panes, set the modified flag
    GraphSplitterDrag = 6,      // value: cursor y in view coordinates
    PropertiesSplitterDrag = 7, // value: cursor x in view coordinates
    SetModified = 8, // an edit: text names it for the undo history, extra: gesture id (0 for a
                     // step of its own, -1 to join the newest step)
    HoverChanged = 9,
    LiveUpdate = 10,
    ShowHelpTopic = 14, // text: topic; value 1: only when the help window is visible
    Play = 15,
    Pause = 16,
    Stop = 17,
    Restart = 18,
    NewSession = 19,
    OpenSession = 20,
    SaveSession = 21,
    SaveSessionAs = 22,
    DeleteSegment = 24,
    SoundRecorder = 25,
    Export = 26,
    Options = 28,
    HelpIndex = 29,
    CopySegment = 30,
    PasteSegment = 31,
    SegmentName = 33,
    SegmentColour = 34,
    AlignLeft = 35,
    AlignRight = 36,
    AlignMatch = 37,
    AddTrack = 38,
    DuplicateTrack = 39,
    TrackName = 40,
    TrackColour = 41, // value: track index, -1 for the selected track
    RemoveTrack = 42,
    RemoveEmptyTracks = 43,
    ActivateAllTracks = 44,
    SoundEditor = 45,
    SessionLength = 47,
    Notes = 48,
    Transcript = 49,
    ToggleGraph = 50,
    ShowGraph = 51,
    ToggleVideo = 52,
    ZoomIn = 53,
    ZoomOut = 54,
    ZoomFull = 55,
    ZoomSegment = 56,
    Tutorials = 57,
    UserGuide = 58,
    ShortcutKeys = 59,
    WebSite = 60,
    ContactPage = 61,
    CheckUpdates = 62,
    About = 63,
    GoToStart = 64,
    PreviousSegment = 65,
    NextSegment = 69,
    MarkerBack = 70,
    MarkerForward = 71,
    QuerySelectedTrack = 78,   // returns the selected track
    QuerySelectedSegment = 79, // returns the selected segment index
    QuerySegmentObject = 80,   // out: CSegment** receiving the selected segment or nullptr
    RepaintPanes = 81,
    MixerError = 82, // text: the error
    MarkerToSegment = 84,
    FadeDialog = 85,   // value: 0 fade in, 1 fade out
    RecordedFile = 86, // value: action, text: path
    SelectVideo = 88,
    RemoveVideo = 89,
    VideoSeekToMarker = 92,
    VideoClose = 93,
    VideoFit = 94,
    VideoRepaint = 95,
    VideoPlace = 96,
    LogEvent = 97, // text: the event

    SelectSegmentAbove = 200, // Ctrl+Up
    SelectSegmentBelow = 201, // Ctrl+Down
    ScrollTime = 202,         // value: steps, negative to the left
    ScrollRows = 203,         // value: rows, negative upwards
    GraphEdit = 204,          // E
    SessionMenu = 210,        // toolbar menus; value: x of the cursor
    TracksMenu = 211,
    SegmentsMenu = 212,
    ViewMenu = 213,
    SupportMenu = 214,
    NewGesture = 220,     // returns a fresh gesture id for SetModified (a drag, a slider move)
    EndGesture = 221,     // the gesture ended: the next edit is a step of its own
    Undo = 222,           // Ctrl+Z
    Redo = 223,           // Ctrl+Y, Ctrl+Shift+Z
    ImportSchedule = 224, // "Import Schedule..." of the Session menu
};

/// Arguments of a command: a number ("wparam"), a second number ("lparam"), a text, and a
/// location for queries that hand out an object.
struct ViewArgs {
    std::int64_t value = 0;
    std::int64_t extra = 0;
    std::string text;
    void* out = nullptr;
};
