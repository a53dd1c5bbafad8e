#pragma once
// Taking a session's state as file bytes and putting a state back into a live document. A state
// is put back in place when the set of tracks and segments is unchanged, so that a running mixer
// keeps valid pointers to every track, segment, property and graph; otherwise the session is
// rebuilt from the bytes, which only the stopped studio may do. UI thread.

#include <cstdint>
#include <vector>

class CVarnuDoc;

namespace session_restore {

/// The session as file bytes, leaving the document's file version as it was.
std::vector<uint8_t> Snapshot(CVarnuDoc& doc);

/// What playback depends on and cannot take over while it runs: session length and video, the
/// tracks with their kinds, every segment's kind, place, fades and media, the file lists and
/// paths that sources hold, and the music composition choices. Two states with the same layout
/// differ only in what can be restored in place during playback.
std::vector<uint8_t> LayoutKey(const CVarnuDoc& doc);

/// How a state was put back.
enum class Outcome {
    InPlace, ///< every object kept; only values, modes, graphs, names and flags changed
    Rebuilt, ///< tracks and segments were replaced: pointers into the old ones are invalid
    Refused, ///< the layout differs while playing: nothing changed
    Failed   ///< the bytes could not be read: nothing changed
};

/// Puts the state `bytes` into `doc`. While `playing`, only an in-place restore is allowed, and
/// the composed music of music segments (which playback changes itself) is left alone; property
/// graphs change under their own locks.
Outcome Restore(CVarnuDoc& doc, const std::vector<uint8_t>& bytes, bool playing);

} // namespace session_restore
