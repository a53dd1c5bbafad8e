#pragma once
// `varnu info --json`: every stored field of a session as one JSON document — the session's
// length, notes, background video and three graphs; each track; each segment with its common
// fields, every property (mode, bounds, value, graph, auto-graph), its effect, entrainment and
// bilateral records and its kind's own fields; the music records in full. Main thread.

#include <cstdint>
#include <ostream>
#include <string>

class CVarnuDoc;

class CSessionJson {
public:
    /// `path` and `fileVersion` describe the file the document was read from.
    static void Write(std::ostream& out, const CVarnuDoc& doc, const std::string& path,
                      int32_t fileVersion);
};
