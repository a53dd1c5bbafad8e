/*
 * Carries out the session editor's segment, track and recorded-file commands on the document's
 * tracks. It keeps a selection of track and segment index. Commands that reorder things re-derive
 * that selection: KeepInOrder repositions a moved segment, and ReselectTrack finds a track again
 * by pointer. Each command that changes the session calls Changed to mark the document modified.
 * The Prepare methods check the selection and fetch current values, warning when nothing suitable
 * is selected; each Set method runs its Prepare check again before it applies anything.
 */
#include "model/SessionEditor.h"

#include "model/FadeShape.h"
#include "model/LibraryPaths.h"
#include "model/MessageBox.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentPresets.h"
#include "model/SegmentSuggestions.h"
#include "model/VarnuDoc.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kSegments = "Segments";
const char* const kTracks = "Tracks";

void Warn(const char* caption, const char* headline, const char* text = "") {
    ShowMessage(caption, headline, text, MessageIcon::Exclamation);
}
} // namespace

CSessionEditor::CSessionEditor(CVarnuDoc& doc, CSegmentPresets& presets)
    : m_doc(doc), m_presets(presets) {}

void CSessionEditor::Changed() {
    m_doc.SetModified();
}

// A valid track with an invalid segment index keeps the track selected with segment -1. An invalid
// track clears both.
void CSessionEditor::SetSelection(int track, int segment) {
    const CTrack* t = m_doc.m_tracks.Get(track);
    if (!t) {
        m_selection = {};
        return;
    }
    m_selection = {track, t->m_segments.Get(segment) ? segment : -1};
}

CTrack* CSessionEditor::SelectedTrack() const {
    return m_doc.m_tracks.Get(m_selection.track);
}

CSegment* CSessionEditor::SelectedSegment() const {
    const CTrack* t = SelectedTrack();
    return t ? t->m_segments.Get(m_selection.segment) : nullptr;
}

// The track is matched by pointer because its index may have changed. A track no longer present
// clears the selection.
void CSessionEditor::ReselectTrack(const CTrack* track, int segment) {
    for (int i = 0; i < m_doc.m_tracks.GetCount(); ++i) {
        if (m_doc.m_tracks.Get(i) == track) {
            SetSelection(i, segment);
            return;
        }
    }
    m_selection = {};
}

// The track and segment must be valid, because the track is dereferenced without a check. A
// segment whose start still lies between its neighbours' starts stays put. Otherwise it is
// detached and re-added, and the selection follows it if it was the selected one.
void CSessionEditor::KeepInOrder(int track, int segment) {
    CSegments& list = m_doc.m_tracks.Get(track)->m_segments;
    const CSegment* s = list.Get(segment);
    const CSegment* previous = list.Get(segment - 1);
    const CSegment* next = list.Get(segment + 1);
    if ((!previous || previous->m_start <= s->m_start) && (!next || next->m_start >= s->m_start))
        return;
    int moved = list.AddSegment(list.Detach(segment));
    if (m_selection.track == track && m_selection.segment == segment)
        m_selection.segment = moved;
}

// ---- Segment commands ----

int CSessionEditor::CreateSegmentAt(int track, double centre, double width) {
    CTrack* t = m_doc.m_tracks.Get(track);
    if (!t || !std::isfinite(centre) || !std::isfinite(width) || width <= 0.0)
        return -1;
    // Width is capped at the whole session and the span is centred on centre, then shifted to fit.
    // For example, centre 0.95 and width 0.2 give 0.85 to 1.05, which becomes 0.8 to 1.0; centre
    // 0.05 gives 0.0 to 0.2.
    width = std::min(width, 1.0);
    double start = std::max(centre - width / 2.0, 0.0);
    double end = start + width;
    if (end > 1.0) {
        end = 1.0;
        start = 1.0 - width;
    }
    // If CreateSegment refuses the track's kind, the session and selection stay unchanged.
    std::unique_ptr<CSegment> s = CreateSegment(t->m_kind);
    if (!s)
        return -1;
    s->m_start = start;
    s->m_end = end;
    s->m_colour = t->m_colour;
    int index = t->m_segments.AddSegment(std::move(s));
    m_selection = {track, index};
    Changed();
    return index;
}

bool CSessionEditor::DeleteSegment() {
    CTrack* t = SelectedTrack();
    if (!SelectedSegment())
        return false;
    t->m_segments.RemoveSegment(m_selection.segment);
    // A track left with no segments also loses its mute and solo flags.
    if (t->m_segments.GetCount() == 0) {
        t->m_mute = false;
        t->m_solo = false;
    }
    m_selection = {};
    Changed();
    return true;
}

bool CSessionEditor::CopySegment() {
    CSegment* s = SelectedSegment();
    if (!s)
        return false;
    // The empty name is the preset store's clipboard for the segment's kind, so a copy can be
    // pasted only into a segment of the same kind.
    if (!m_presets.Save(s->m_kind, {}, *s)) {
        Warn(kSegments, "Failed to copy the segment.");
        return false;
    }
    return true;
}

bool CSessionEditor::PasteSegment() {
    CSegment* s = SelectedSegment();
    if (!s)
        return false;
    // The media context is set first because segments that measure their media while reading use
    // it.
    m_presets.SetMediaContext(m_doc.m_sessionSeconds, m_doc.GetSampleRate());
    if (!m_presets.Load(s->m_kind, {}, *s)) {
        Warn(kSegments, "Failed to paste the segment.");
        return false;
    }
    // Pasted media can have another length, so every track is refitted to its media.
    m_doc.m_tracks.FitAllToMedia(m_doc.m_sessionSeconds);
    Changed();
    return true;
}

bool CSessionEditor::PrepareSegmentName(std::string& initial) {
    const CSegment* s = SelectedSegment();
    if (!s) {
        Warn(kSegments, "Please select a segment to set a segment name.");
        return false;
    }
    initial = s->m_name;
    return true;
}

bool CSessionEditor::SetSegmentName(const std::string& name) {
    std::string current;
    // The prepare step is used here for its selection check and warning only; the name it fetches
    // is discarded.
    if (!PrepareSegmentName(current))
        return false;
    SelectedSegment()->m_name = name;
    Changed();
    return true;
}

bool CSessionEditor::PrepareSegmentColour() {
    if (!SelectedSegment()) {
        Warn("Segment Color", "Please select a segment to set a segment color.");
        return false;
    }
    return true;
}

bool CSessionEditor::SetSegmentColour(CRgbColor colour) {
    if (!PrepareSegmentColour())
        return false;
    SelectedSegment()->m_colour = colour;
    Changed();
    return true;
}

const CSegment* CSessionEditor::FindReference() {
    if (!SelectedSegment()) {
        Warn(kSegments, "Please select a segment to align.");
        return nullptr;
    }
    const CSegment* reference =
        FindAlignReference(m_doc.m_tracks, m_selection.track, m_selection.segment);
    if (!reference)
        Warn(kSegments, "There is no segment above the current segment.");
    return reference;
}

bool CSessionEditor::AlignTo(const CSegment& reference, AlignMode mode) {
    double start = 0.0;
    double end = 0.0;
    if (ComputeAlignment(m_doc.m_tracks, m_selection.track, m_selection.segment, reference, mode,
                         m_doc.m_sessionSeconds, start, end) != AlignResult::Ok) {
        Warn(kSegments, "Cannot align due to another segment on the track.");
        return false;
    }
    CSegment* s = SelectedSegment();
    s->m_start = start;
    s->m_end = end;
    KeepInOrder(m_selection.track, m_selection.segment);
    Changed();
    return true;
}

bool CSessionEditor::Align(AlignMode mode) {
    const CSegment* reference = FindReference();
    return reference && AlignTo(*reference, mode);
}

bool CSessionEditor::AlignMatch() {
    const CSegment* reference = FindReference();
    // Left alignment runs first and right alignment second, against the same reference. If the
    // left step fails, the right is skipped; if the right fails, the left edge stays aligned.
    return reference && AlignTo(*reference, AlignMode::Left) &&
           AlignTo(*reference, AlignMode::Right);
}

bool CSessionEditor::PrepareFade(bool fadeOut, int32_t& shape, double& seconds) {
    // Fades cannot be edited during playback, and no warning is shown in that case.
    if (m_playing)
        return false;
    const CSegment* s = SelectedSegment();
    if (!s) {
        Warn(kSegments, "Please select a segment to set its fade setting.");
        return false;
    }
    shape = fadeOut ? s->m_fadeOutShape : s->m_fadeInShape;
    seconds = fadeOut ? s->m_fadeOutSeconds : s->m_fadeInSeconds;
    return true;
}

bool CSessionEditor::SetFade(bool fadeOut, int32_t shape, double seconds) {
    int32_t currentShape = 0;
    double currentSeconds = 0.0;
    if (!PrepareFade(fadeOut, currentShape, currentSeconds))
        return false;
    // The shape must index a known fade shape, and seconds must be finite and not negative.
    // Otherwise the call fails without a warning.
    if (shape < 0 || shape >= kFadeShapeCount || !std::isfinite(seconds) || seconds < 0.0)
        return false;
    CSegment* s = SelectedSegment();
    (fadeOut ? s->m_fadeOutShape : s->m_fadeInShape) = shape;
    (fadeOut ? s->m_fadeOutSeconds : s->m_fadeInSeconds) = seconds;
    Changed();
    return true;
}

// ---- Track commands ----

int CSessionEditor::AddTrack(int32_t kind) {
    if (!IsValidKind(kind))
        return -1;
    // With a track selected, its index is passed to InsertTrack; otherwise -1 is passed.
    int after = SelectedTrack() ? m_selection.track : -1;
    int index = m_doc.m_tracks.InsertTrack(after, kind);
    Changed();
    return index;
}

int CSessionEditor::DuplicateTrack() {
    if (!SelectedTrack())
        return -1;
    // The document is marked changed only when DuplicateTrack reports an index.
    int index = m_doc.m_tracks.DuplicateTrack(m_selection.track);
    if (index >= 0)
        Changed();
    return index;
}

bool CSessionEditor::RemoveTrack() {
    const CTrack* t = SelectedTrack();
    if (!t)
        return false;
    // Only a track with segments asks for confirmation, and any answer other than Yes cancels.
    if (t->m_segments.GetCount() > 0 &&
        ShowMessage(kTracks,
                    "Are you sure you want to remove the selected track with its segments?", {},
                    MessageIcon::Question, MB_Yes | MB_Cancel) != MB_Yes)
        return false;
    m_doc.m_tracks.RemoveTrack(m_selection.track);
    m_selection = {};
    Changed();
    return true;
}

bool CSessionEditor::RemoveEmptyTracks() {
    int before = m_doc.m_tracks.GetCount();
    // The selected track's pointer is taken before removal so it can be found again at its new
    // index. The result tells whether any track was removed.
    const CTrack* selected = SelectedTrack();
    int segment = m_selection.segment;
    m_doc.m_tracks.RemoveEmptyTracks();
    ReselectTrack(selected, segment);
    if (m_doc.m_tracks.GetCount() == before)
        return false;
    Changed();
    return true;
}

bool CSessionEditor::PrepareTrackName(std::string& initial) {
    const CTrack* t = SelectedTrack();
    if (!t) {
        Warn("Track Name", "Please select a track to set a track name.");
        return false;
    }
    initial = t->DisplayName();
    return true;
}

bool CSessionEditor::SetTrackName(const std::string& name) {
    std::string current;
    if (!PrepareTrackName(current))
        return false;
    m_doc.m_tracks.SetTrackName(m_selection.track, name);
    Changed();
    return true;
}

bool CSessionEditor::PrepareTrackColour(int track) {
    if (m_playing)
        return false;
    // A negative track means the selected track.
    if (!m_doc.m_tracks.Get(track >= 0 ? track : m_selection.track)) {
        Warn(kTracks, "Please select a track to set a track color.");
        return false;
    }
    return true;
}

bool CSessionEditor::SetTrackColour(CRgbColor colour, int track) {
    if (!PrepareTrackColour(track))
        return false;
    CTrack* t = m_doc.m_tracks.Get(track >= 0 ? track : m_selection.track);
    int answer = ShowMessage(
        kTracks, "Do you want to set the new color to all segments of the current track?", {},
        MessageIcon::Question, MB_Yes | MB_No | MB_Cancel);
    // Cancel, or any answer other than Yes or No, changes nothing. No sets only the track colour;
    // Yes also sets the colour of every segment on the track.
    if (answer != MB_Yes && answer != MB_No)
        return false;
    t->m_colour = colour;
    if (answer == MB_Yes)
        for (int i = 0; i < t->m_segments.GetCount(); ++i)
            t->m_segments.Get(i)->m_colour = colour;
    Changed();
    return true;
}

bool CSessionEditor::ActivateAllTracks() {
    m_doc.m_tracks.ClearMuteSolo();
    Changed();
    return true;
}

bool CSessionEditor::ToggleMute(int track) {
    CTrack* t = m_doc.m_tracks.Get(track);
    if (!t)
        return false;
    t->m_mute = !t->m_mute;
    Changed();
    return true;
}

bool CSessionEditor::ToggleSolo(int track) {
    CTrack* t = m_doc.m_tracks.Get(track);
    if (!t)
        return false;
    t->m_solo = !t->m_solo;
    Changed();
    return true;
}

bool CSessionEditor::MoveTrack(int from, int to) {
    int count = m_doc.m_tracks.GetCount();
    // Moving a track before itself or before its own successor leaves the order as it is.
    if (from < 0 || from >= count || to < 0 || to > count || to == from || to == from + 1)
        return false;
    // The selection follows the moved or shifted track by pointer, with its segment index kept.
    const CTrack* selected = SelectedTrack();
    int segment = m_selection.segment;
    m_doc.m_tracks.MoveTrack(from, to);
    if (selected)
        ReselectTrack(selected, segment);
    Changed();
    return true;
}

// ---- Recorded files ----

bool CSessionEditor::RecordedFile(RecordedFileAction action, const std::string& path) {
    switch (action) {
    case RecordedFileAction::Edit:
        return true; // the sound editor opens it; the session does not change
    case RecordedFileAction::AddToSegment:
        return AddRecordingToSegment(path);
    case RecordedFileAction::NewVoiceTrack:
        return AddRecordingOnNewTrack(static_cast<int32_t>(SegmentKind::Voice), path);
    case RecordedFileAction::NewExternalTrack:
        return AddRecordingOnNewTrack(static_cast<int32_t>(SegmentKind::ExternalAudio), path);
    }
    // Reached only for an action value outside the four handled above.
    return false;
}

bool CSessionEditor::AddRecordingToSegment(const std::string& path) {
    CSegment* s = SelectedSegment();
    auto* voice = dynamic_cast<CSegmentSuggestions*>(s);
    auto* external = dynamic_cast<CSegmentMusicExt*>(s);
    // Only voice and external audio segments accept a recording. A voice segment gets the file
    // appended to its list, while an external segment has its file replaced.
    if (!voice && !external) {
        Warn("Sound Recorder", "No voice or external audio segment is currently selected.",
             "Select a command to add the recorded file to a new segment on a new track.");
        return false;
    }
    if (voice) {
        CFileEntry entry{path, false};
        entry.inLibrary = ToLibraryRelative(entry.path);
        voice->m_files.push_back(std::move(entry));
    } else {
        external->m_path = path;
        // The trims belonged to the old file; the new one is measured afresh.
        external->m_trimStartSeconds = 0.0;
        external->m_trimEndSeconds = 0.0;
    }
    // Volume is reset to 100. The media is then remeasured and every track refitted, since the
    // segment's length may have changed.
    s->m_volume.SetValue(100.0);
    s->UpdateMedia(m_doc.m_sessionSeconds, m_doc.GetSampleRate());
    m_doc.m_tracks.FitAllToMedia(m_doc.m_sessionSeconds);
    Changed();
    return true;
}

bool CSessionEditor::AddRecordingOnNewTrack(int32_t kind, const std::string& path) {
    CTracks& tracks = m_doc.m_tracks;
    int first = -1;
    for (int i = 0; i < tracks.GetCount() && first < 0; ++i)
        if (tracks.Get(i)->m_kind == kind)
            first = i;
    // Directly above the first track of the kind; appended when there is none.
    int trackIndex = tracks.InsertTrackNear(first, kind, false);
    CTrack* t = tracks.Get(trackIndex);

    std::unique_ptr<CSegment> segment = CreateSegment(kind);
    // A voice segment gets a one-file list in list order; an external segment gets the file as its
    // path.
    if (auto* voice = dynamic_cast<CSegmentSuggestions*>(segment.get())) {
        voice->m_order = 0;
        CFileEntry entry{path, false};
        entry.inLibrary = ToLibraryRelative(entry.path);
        voice->m_files.push_back(std::move(entry));
    } else if (auto* external = dynamic_cast<CSegmentMusicExt*>(segment.get())) {
        external->m_path = path;
    }
    segment->m_start = 0.0;
    segment->m_end = 1.0;
    segment->m_colour = t->m_colour;
    // The raw pointer is kept because the unique pointer moves into the track's list, which owns
    // the segment from then on.
    CSegment* s = segment.get();
    int segmentIndex = t->m_segments.AddSegment(std::move(segment));
    const int seconds = m_doc.m_sessionSeconds;
    s->UpdateMedia(seconds, m_doc.GetSampleRate());

    // For example, a 30 s recording in a 600 s session gives a length of 0.05. With the play
    // marker at 0.4, the segment spans 0.4 to 0.45.
    double length = seconds > 0 ? (s->m_trimEndSeconds - s->m_trimStartSeconds) / seconds : 0.0;
    // A file that could not be measured has no length to keep: it spans to the session end.
    if (!(length > 0.0))
        length = 1.0;
    double start = m_playMarker > 0.0 ? std::min(m_playMarker, 1.0) : 0.0;
    double end = std::min(start + length, 1.0);
    // With the marker at 1.0 the end would also be 1.0. For example, a length of 0.05 then gives a
    // start of 0.95.
    if (!(end > start)) // marker at the very end: keep the length, ending with the session
        start = std::max(0.0, 1.0 - length);
    s->m_start = start;
    s->m_end = end;
    s->m_volume.SetValue(100.0);
    m_selection = {trackIndex, segmentIndex};
    // The new segment becomes the selection, and every track is refitted to its media.
    tracks.FitAllToMedia(seconds);
    Changed();
    return true;
}
