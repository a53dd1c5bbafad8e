#pragma once
// A schedule of tone-sets in the text form of SBaGen-style ".sbg" files, as read from the file:
// named tone-sets of binaural tones and noise, and time lines that say when each set plays and
// how one set passes into the next. The reader keeps what it cannot turn into sound as warnings.
//
// The form read:
//   # comment (to the end of any line)
//   -SE -L 00:30:00 -F 30000      option lines (S, E, L length, F transition time in ms)
//   name: 200+10/20 pink/30 -     a tone-set: carrier+beat/level (left ear carrier + beat/2),
//                                 carrier-beat/level (left ear carrier - beat/2), carrier/level,
//                                 pink|white|brown/level, "-" for an empty voice; levels in %
//   NOW name                      time lines: NOW, NOW+hh:mm[:ss], +hh:mm[:ss] (after the line
//   +00:10 == name ->             before), hh:mm[:ss] (clock time); an optional transition marker;
//   00:30 -- other                the tone-set; "->" to glide over the whole period to the next
// A transition marker has two characters: the first says how the period is entered ('=' glide
// from the set before, '<' or '-' fade in from silence), the second how it is left ('=' glide
// into the next set, '>' or '-' fade out to silence). Without a marker both glide ("==").
// Pure core code, any thread.

#include <map>
#include <optional>
#include <string>
#include <vector>

/// One voice of a tone-set.
struct ScheduleVoice {
    enum class Kind { Empty, Tone, Noise };
    Kind kind = Kind::Empty;
    double carrier = 0.0;    // Hz
    double beat = 0.0;       // Hz, >= 0
    bool leftHigher = false; // "+": the left ear hears carrier + beat/2
    int noiseType = 1;       // 0 brown, 1 pink, 2 white (the noise segment's types)
    double level = 0.0;      // percent of full level
};

struct ScheduleToneSet {
    std::vector<ScheduleVoice> voices;
};

struct ScheduleLine {
    double seconds = 0.0; // from the start of the session
    std::string toneSet;
    char enter = '='; // '=' glide in, '<' fade in
    char leave = '='; // '=' glide out, '>' fade out
    bool glideWholePeriod = false;
    int lineNumber = 0;
};

struct Schedule {
    std::map<std::string, ScheduleToneSet> toneSets;
    std::vector<ScheduleLine> lines;
    double transitionSeconds = 60.0;     // option -F
    std::optional<double> lengthSeconds; // option -L
    std::vector<std::string> warnings;   // everything left out, in file order
};

/// Reads a schedule's text. Returns false, with `error` set, only when no time line could be
/// read at all; constructs that cannot be used become warnings.
bool ParseSchedule(const std::string& text, Schedule& out, std::string* error);
