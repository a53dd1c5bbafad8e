#pragma once
// The transcript of a session: the file names and scripts of every voice segment, as shown by
// the transcript dialog. UI thread (reads the model).

#include <string>

class CTracks;

/// "Scripts and Suggestions" with its underline, then for every segment of every voice track
/// (muted or not) its file names without folder and extension, its script when there is one,
/// and an empty line; lines end with CR LF.
std::string TranscriptText(const CTracks& tracks);
