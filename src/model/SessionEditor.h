#pragma once
// The session's editing commands as model operations: segments (create, delete, copy, paste,
// name, colour, align, fades), tracks (add, duplicate, remove, name, colour, mute, solo, move)
// and the actions on a recorded file. It works on a document, the view's selection, the
// playing state and the play marker; it shows its messages through the message box and sets
// the document's modified flag on every change. Dialogs stay in the UI: the name and colour
// commands take what the user entered, and each has a Prepare step that checks the selection
// before the dialog opens. UI thread only.

#include "model/RgbColor.h"
#include "model/SegmentAlign.h"

#include <cstdint>
#include <string>

class CSegment;
class CSegmentPresets;
class CTrack;
class CVarnuDoc;

/// The view's selection: a track and a segment on it, each -1 when nothing is selected.
struct EditSelection {
    int track = -1;
    int segment = -1;
    bool operator==(const EditSelection&) const = default;
};

/// What to do with a file the sound recorder made.
enum class RecordedFileAction : int32_t {
    Edit = 0,             // open it in the sound editor; the session is not changed
    AddToSegment = 2,     // add it to the selected voice or external audio segment
    NewVoiceTrack = 3,    // a new voice track and segment above the first voice track
    NewExternalTrack = 4, // a new external audio track and segment above the first such track
};

class CSessionEditor {
public:
    /// Works on `doc`; `presets` holds the segment clipboard.
    CSessionEditor(CVarnuDoc& doc, CSegmentPresets& presets);

    const EditSelection& GetSelection() const { return m_selection; }
    void SetSelection(int track, int segment);
    /// The selected track, nullptr when none (or when the selection is out of range).
    CTrack* SelectedTrack() const;
    /// The selected segment, nullptr when none.
    CSegment* SelectedSegment() const;

    void SetPlaying(bool playing) { m_playing = playing; }
    bool IsPlaying() const { return m_playing; }
    /// The play marker as a fraction of the session (used to place recorded files).
    void SetPlayMarker(double fraction) { m_playMarker = fraction; }
    double GetPlayMarker() const { return m_playMarker; }

    // Segment commands.

    /// A new segment of the track's kind and colour, `width` wide and centred on `centre`
    /// (fractions of the session), moved inside the session when it sticks out. It becomes the
    /// selection. Returns its index on the track, or -1.
    int CreateSegmentAt(int track, double centre, double width);
    /// Deletes the selected segment; a track left empty loses mute and solo. Clears the
    /// selection.
    bool DeleteSegment();
    /// Saves the selected segment as the clipboard preset of its kind.
    bool CopySegment();
    /// Loads the clipboard preset of the selected segment's kind into it (keeping its place).
    bool PasteSegment();
    /// Before "Enter segment name": false (with the message) without a selected segment;
    /// otherwise `initial` receives the current name.
    bool PrepareSegmentName(std::string& initial);
    bool SetSegmentName(const std::string& name);
    /// Before the colour dialog: false (with the message) without a selected segment.
    bool PrepareSegmentColour();
    bool SetSegmentColour(CRgbColor colour);
    /// Aligns the selected segment's start (Left) or end (Right) to the segment above.
    bool Align(AlignMode mode);
    /// Aligns the start and then, when that succeeded, the end to the same segment above.
    bool AlignMatch();
    /// Before the fade dialog (not while playing): false without a selected segment; otherwise
    /// the side's current shape and seconds.
    bool PrepareFade(bool fadeOut, int32_t& shape, double& seconds);
    /// Sets one side's fade (not while playing). Refuses an unknown shape and a length that is
    /// negative or not a number.
    bool SetFade(bool fadeOut, int32_t shape, double seconds);

    // Track commands.

    /// A new empty track of the kind after the selected track (appended without one); the
    /// selection stays. Returns the new track's index, or -1.
    int AddTrack(int32_t kind);
    /// A copy of the selected track directly below it; returns its index, or -1.
    int DuplicateTrack();
    /// Removes the selected track, asking first when it holds segments; clears the selection.
    bool RemoveTrack();
    /// Removes every track without segments; the selection follows its track or is cleared.
    bool RemoveEmptyTracks();
    /// Before "Enter track name": false (with the message) without a selected track; otherwise
    /// `initial` receives the name the track list shows.
    bool PrepareTrackName(std::string& initial);
    bool SetTrackName(const std::string& name);
    /// Before the colour dialog (not while playing): false without the track (`track` -1 = the
    /// selected one).
    bool PrepareTrackColour(int track = -1);
    /// Asks whether the segments take the colour too; Yes colours all, No only the track,
    /// Cancel nothing. Not while playing.
    bool SetTrackColour(CRgbColor colour, int track = -1);
    /// Clears mute and solo on every track.
    bool ActivateAllTracks();
    bool ToggleMute(int track);
    bool ToggleSolo(int track);
    /// Moves track `from` before the track at `to` (`to` = count moves it to the end); the
    /// selection stays with its track.
    bool MoveTrack(int from, int to);

    /// Carries out a recorder action on the file at `path`. Returns false when it failed.
    bool RecordedFile(RecordedFileAction action, const std::string& path);

private:
    /// The segment above the selected one, or nullptr after showing why there is none.
    const CSegment* FindReference();
    bool AlignTo(const CSegment& reference, AlignMode mode);
    bool AddRecordingToSegment(const std::string& path);
    bool AddRecordingOnNewTrack(int32_t kind, const std::string& path);
    /// Re-sorts a segment whose start left its place in the list; keeps the selection on it.
    void KeepInOrder(int track, int segment);
    /// After a change of the track list: selects the same track (segment kept) or nothing.
    void ReselectTrack(const CTrack* track, int segment);
    void Changed();

    CVarnuDoc& m_doc;
    CSegmentPresets& m_presets;
    EditSelection m_selection;
    bool m_playing = false;
    double m_playMarker = 0.0;
};
