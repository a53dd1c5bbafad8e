#pragma once
// `varnu play SESSION [--from FRACTION] [--device N]`: plays a session through the sound card
// with the studio's playback path, showing position, load and levels on one updating line (a
// line per second when the output is not a terminal). Ends at the session's end (0), on Ctrl+C
// or SIGTERM (playback stopped cleanly; 130 or 143), on a failure (1) or a usage error (2).
// The caller has set up the folders and the media-length query, as for every session command.

#include <string>
#include <vector>

/// Runs the command; `args` are the arguments after "play". Main thread.
int RunPlayCommand(const std::vector<std::string>& args);
