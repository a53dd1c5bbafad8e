/*
 * Applies an undo or redo target state to the live document. Restore loads the target bytes into a
 * scratch CVarnuDoc and compares the LayoutKey of both: session length, background video, track
 * kinds and each segment's timing, fades, media and files. When these match, only the values that
 * differ are copied onto the live objects, so existing tracks and segments survive. Otherwise,
 * unless playback runs, the document is reloaded from the bytes. Snapshot yields the bytes the
 * history stores without changing the document's file version.
 */
#include "model/history/SessionRestore.h"

#include "model/Archive.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusic.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <vector>

namespace session_restore {
namespace {

// Serializes an object into a fresh archive so that values can be compared by their stored bytes,
// with no equality operator needed.
template <class T> std::vector<uint8_t> BytesOf(const T& object) {
    CArchive ar;
    const_cast<T&>(object).Serialize(ar); // storing does not change the object
    return ar.TakeBytes();
}

// Writes only on a difference, so a live value that playback reads is left alone when the step did
// not change it.
template <class T> void Assign(T& live, const T& target) {
    if (!(live == target))
        live = target;
}

/// Properties and effect records: copied only when they differ, so that a graph the mixer is
/// evaluating is touched (under its lock) only when it really changes.
template <class T> void CopyIfChanged(T& live, const T& target) {
    if (BytesOf(live) != BytesOf(target))
        live.CopyFrom(target);
}

// The count comes first, then each path with its library flag, so any change to a file list
// changes the layout key.
void WriteFiles(CArchive& ar, const std::vector<CFileEntry>& files) {
    ar.WriteInt32(static_cast<int32_t>(files.size()));
    for (const auto& f : files) {
        ar.WriteString(f.path);
        ar.WriteByte(f.inLibrary ? 1 : 0);
    }
}

// These fields decide whether two sessions can be matched in place: kind, timing, fades, media
// length and trims, plus each kind's files and structural settings. A difference in any of them
// makes Restore rebuild, or refuse while playing.
void WriteSegmentLayout(CArchive& ar, const CSegment& s) {
    ar.WriteInt32(s.m_kind);
    ar.WriteDouble(s.m_start);
    ar.WriteDouble(s.m_end);
    ar.WriteInt32(s.m_fadeInShape);
    ar.WriteDouble(s.m_fadeInSeconds);
    ar.WriteInt32(s.m_fadeOutShape);
    ar.WriteDouble(s.m_fadeOutSeconds);
    ar.WriteDouble(s.m_mediaSeconds);
    ar.WriteDouble(s.m_trimStartSeconds);
    ar.WriteDouble(s.m_trimEndSeconds);
    // Kinds not listed add nothing beyond the common fields.
    switch (static_cast<SegmentKind>(s.m_kind)) {
    case SegmentKind::Voice:
        WriteFiles(ar, static_cast<const CSegmentSuggestions&>(s).m_files);
        ar.WriteInt32(static_cast<const CSegmentSuggestions&>(s).m_order);
        break;
    case SegmentKind::Nature:
        WriteFiles(ar, static_cast<const CSegmentNatureBG&>(s).m_files);
        ar.WriteByte(static_cast<const CSegmentNatureBG&>(s).m_random ? 1 : 0);
        break;
    case SegmentKind::ExternalAudio:
        ar.WriteString(static_cast<const CSegmentMusicExt&>(s).m_path);
        ar.WriteInt32(static_cast<const CSegmentMusicExt&>(s).m_loopMode);
        break;
    case SegmentKind::Music: {
        const auto& m = static_cast<const CSegmentMusic&>(s);
        ar.WriteInt32(m.m_drumKit);
        ar.WriteInt32(m.m_panMode);
        ar.WriteInt32(m.m_phraseMode);
        ar.WriteInt32(m.m_phraseLength);
        break;
    }
    default:
        break;
    }
}

/// The values playback reads live, segment by segment; the layout is known to be equal.
void ApplySegment(CSegment& live, const CSegment& target, bool playing) {
    if (!playing) {
        // Nothing renders: a whole copy is exact, the composed music included.
        if (BytesOf(live) != BytesOf(target))
            live.CopyFrom(target);
        Assign(live.m_note, target.m_note);
        return;
    }
    // While playing, only values without a layout effect are copied, one at a time and each only
    // when it changed.
    Assign(live.m_name, target.m_name);
    Assign(live.m_note, target.m_note);
    Assign(live.m_colour, target.m_colour);
    CopyIfChanged(live.m_volume, target.m_volume);
    CopyIfChanged(live.m_stereo, target.m_stereo);
    CopyIfChanged(live.m_effects, target.m_effects);
    CopyIfChanged(live.m_brainwaves, target.m_brainwaves);
    CopyIfChanged(live.m_bilateral, target.m_bilateral);
    switch (static_cast<SegmentKind>(live.m_kind)) {
    case SegmentKind::Voice: {
        auto& l = static_cast<CSegmentSuggestions&>(live);
        const auto& t = static_cast<const CSegmentSuggestions&>(target);
        CopyIfChanged(l.m_gap, t.m_gap);
        Assign(l.m_script, t.m_script);
        break;
    }
    case SegmentKind::Music: {
        // The composed music belongs to playback while it runs.
        auto& l = static_cast<CSegmentMusic&>(live);
        const auto& t = static_cast<const CSegmentMusic&>(target);
        // Pointers to members let the twelve properties share one compare-and-copy loop; nothing
        // else of the music segment is copied here.
        CSmartProperty CSegmentMusic::*props[] = {
            &CSegmentMusic::m_phrases,       &CSegmentMusic::m_repetitions,
            &CSegmentMusic::m_improvisation, &CSegmentMusic::m_intervals,
            &CSegmentMusic::m_density,       &CSegmentMusic::m_harmony,
            &CSegmentMusic::m_melody,        &CSegmentMusic::m_percussions,
            &CSegmentMusic::m_drums,         &CSegmentMusic::m_ambience,
            &CSegmentMusic::m_performers,    &CSegmentMusic::m_tempo};
        for (auto p : props)
            CopyIfChanged(l.*p, t.*p);
        break;
    }
    case SegmentKind::Nature: {
        auto& l = static_cast<CSegmentNatureBG&>(live);
        const auto& t = static_cast<const CSegmentNatureBG&>(target);
        CopyIfChanged(l.m_change, t.m_change);
        CopyIfChanged(l.m_transition, t.m_transition);
        break;
    }
    case SegmentKind::Tone: {
        auto& l = static_cast<CSegmentTone&>(live);
        const auto& t = static_cast<const CSegmentTone&>(target);
        CopyIfChanged(l.m_carrier, t.m_carrier);
        CopyIfChanged(l.m_overtones, t.m_overtones);
        break;
    }
    case SegmentKind::Noise: {
        auto& l = static_cast<CSegmentNoise&>(live);
        const auto& t = static_cast<const CSegmentNoise&>(target);
        Assign(l.m_noiseType, t.m_noiseType);
        CopyIfChanged(l.m_smoothness, t.m_smoothness);
        CopyIfChanged(l.m_filter, t.m_filter);
        CopyIfChanged(l.m_frequency, t.m_frequency);
        CopyIfChanged(l.m_sharpness, t.m_sharpness);
        break;
    }
    case SegmentKind::Breathwork: {
        auto& l = static_cast<CSegmentBreathwork&>(live);
        const auto& t = static_cast<const CSegmentBreathwork&>(target);
        Assign(l.m_pattern, t.m_pattern);
        Assign(l.m_voiceChoice, t.m_voiceChoice);
        CopyIfChanged(l.m_cycle, t.m_cycle);
        CopyIfChanged(l.m_voice, t.m_voice);
        CopyIfChanged(l.m_breathing, t.m_breathing);
        CopyIfChanged(l.m_heartbeatLevel, t.m_heartbeatLevel);
        CopyIfChanged(l.m_heartbeatRate, t.m_heartbeatRate);
        break;
    }
    case SegmentKind::ExternalAudio: {
        auto& l = static_cast<CSegmentMusicExt&>(live);
        const auto& t = static_cast<const CSegmentMusicExt&>(target);
        Assign(l.m_script, t.m_script);
        break;
    }
    }
}

void ApplyGraph(CGraph& live, const CGraph& target) {
    // The curve flag and the point list are compared first, so an unchanged graph is never touched
    // while the mixer evaluates it.
    if (live.IsCurved() != target.IsCurved() || live.GetPoints() != target.GetPoints())
        live.CopyFrom(target);
}

void ApplyInPlace(CVarnuDoc& live, const CVarnuDoc& target, bool playing) {
    Assign(live.m_notes, target.m_notes);
    ApplyGraph(live.m_volumeGraph, target.m_volumeGraph);
    ApplyGraph(live.m_entrainmentGraph, target.m_entrainmentGraph);
    ApplyGraph(live.m_bilateralGraph, target.m_bilateralGraph);
    // Indexes pair tracks and segments one to one; equal layout keys guarantee that both documents
    // have the same counts.
    for (int t = 0; t < live.m_tracks.GetCount(); ++t) {
        CTrack& lt = *live.m_tracks.Get(t);
        const CTrack& tt = *target.m_tracks.Get(t);
        Assign(lt.m_name, tt.m_name);
        Assign(lt.m_colour, tt.m_colour);
        Assign(lt.m_mute, tt.m_mute);
        Assign(lt.m_solo, tt.m_solo);
        for (int s = 0; s < lt.m_segments.GetCount(); ++s)
            ApplySegment(*lt.m_segments.Get(s), *tt.m_segments.Get(s), playing);
    }
}

} // namespace

std::vector<uint8_t> Snapshot(CVarnuDoc& doc) {
    // StoreToBytes sets the file version to the current one; the old value is put back so that
    // taking a snapshot does not change the document.
    int32_t version = doc.m_fileVersion;
    std::vector<uint8_t> bytes = doc.StoreToBytes();
    doc.m_fileVersion = version;
    return bytes;
}

std::vector<uint8_t> LayoutKey(const CVarnuDoc& doc) {
    CArchive ar;
    // Session length, background video, then each track's kind and segment layout; a change to any
    // of these needs a rebuild.
    ar.WriteInt32(doc.m_sessionSeconds);
    ar.WriteString(doc.m_backgroundVideo);
    ar.WriteInt32(doc.m_tracks.GetCount());
    for (int t = 0; t < doc.m_tracks.GetCount(); ++t) {
        const CTrack& track = *doc.m_tracks.Get(t);
        ar.WriteInt32(track.m_kind);
        ar.WriteInt32(track.m_segments.GetCount());
        for (int s = 0; s < track.m_segments.GetCount(); ++s)
            WriteSegmentLayout(ar, *track.m_segments.Get(s));
    }
    return ar.TakeBytes();
}

Outcome Restore(CVarnuDoc& doc, const std::vector<uint8_t>& bytes, bool playing) {
    // The target loads into a scratch document first, so a failed load leaves the live one
    // untouched.
    CVarnuDoc target;
    // Uses the live document's sample rate, so media measured while loading matches the lengths
    // that LayoutKey compares.
    target.SetSampleRate(doc.GetSampleRate());
    if (target.LoadFromBytes(bytes) != CVarnuDoc::LoadResult::Ok)
        return Outcome::Failed;
    // Equal layouts keep every live track and segment object, so pointers held elsewhere into them
    // stay valid.
    if (LayoutKey(doc) == LayoutKey(target)) {
        ApplyInPlace(doc, target, playing);
        return Outcome::InPlace;
    }
    // A layout change cannot be taken over while playback runs.
    if (playing)
        return Outcome::Refused;
    int32_t version = doc.m_fileVersion;
    // RestoreFromBytes keeps the path and the modified flag; the file version is put back
    // afterwards, as Snapshot does.
    if (doc.RestoreFromBytes(bytes) != CVarnuDoc::LoadResult::Ok)
        return Outcome::Failed; // not reached: the same bytes loaded above
    doc.m_fileVersion = version;
    return Outcome::Rebuilt;
}

} // namespace session_restore
