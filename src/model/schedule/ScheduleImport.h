#pragma once
// Turns a tone-set schedule (Schedule.h) into a session: every voice position of the tone-sets
// gets a tone track and/or a noise track; each stretch in which a position sounds becomes one
// segment whose volume graph (and for tones carrier and binaural-beat graphs) follows the
// schedule. Segments have no fades of their own: fades and glides are in the graphs.
//
// Timing: a tone-set holds from its time line until the transition into the next set, which
// ends at the next time line and lasts the -F transition time (60 s unless given; at most the
// period), or the whole period when the line ends in "->". A glide moves carrier, beat and level
// linearly when both sets have a voice of the same kind at that position (a tone, or noise of the
// same colour); otherwise the old voice fades out and the new one in, together. A transition
// through silence ('<', '>' or '-' in the marker) fades the old voice out over the first half
// and the new one in over the second. Levels map to the segment volume one to one (20 % is a
// volume of 20). The session ends at -L when given, otherwise at the last time line when that
// line's set is silent, otherwise 20 minutes after it. UI thread (it resets the document).

#include <string>
#include <vector>

class CVarnuDoc;

struct ScheduleImportResult {
    bool ok = false;
    std::string error;                 // why nothing was imported
    std::vector<std::string> warnings; // what was left out or changed
};

/// Reads the schedule text into `doc`, which becomes a new untitled session first.
ScheduleImportResult ImportSchedule(const std::string& text, CVarnuDoc& doc);
/// The same from a file.
ScheduleImportResult ImportScheduleFile(const std::string& path, CVarnuDoc& doc);
