#pragma once
// `varnu info`: a session described for people — the session's length, notes, video and
// graphs, each track and segment with every common field, a one-line summary of each property,
// the effect records, the kind's own settings and counts of the music records. Text taken from
// the file is quoted with control characters escaped, so it cannot drive the terminal.
// Main thread.

#include <cstdint>
#include <ostream>
#include <string>

class CVarnuDoc;

class CSessionText {
public:
    /// `path` and `fileVersion` describe the file the document was read from.
    static void Write(std::ostream& out, const CVarnuDoc& doc, const std::string& path,
                      int32_t fileVersion);
    /// `text` in double quotes; control characters, quotes, backslashes and bytes that are not
    /// UTF-8 are written as escapes.
    static std::string Quoted(const std::string& text);
};
