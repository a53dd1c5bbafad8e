/*
 * Builds the plain-text transcript by walking every track and keeping voice tracks only. For each
 * suggestions segment it lists its files' base names, then its script, then a blank line. Lines
 * end with CR LF.
 */
#include "ui/frame/Transcript.h"

#include "model/SegmentKind.h"
#include "model/SegmentSuggestions.h"
#include "model/Tracks.h"

namespace {

// Strips the folder at the last '/' or '\' and only the last extension. For example,
// "C:\voice\intro.take1.wav" becomes "intro.take1". A name starting with its only dot, like
// ".mix", is kept whole.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace

std::string TranscriptText(const CTracks& tracks) {
    std::string text = "Scripts and Suggestions\r\n";
    text += "=======================\r\n";
    text += "\r\n";
    for (int t = 0; t < tracks.GetCount(); ++t) {
        const CTrack* track = tracks.Get(t);
        // Null tracks and tracks of any other kind are skipped.
        if (!track || track->m_kind != static_cast<int32_t>(SegmentKind::Voice))
            continue;
        for (int i = 0; i < track->m_segments.GetCount(); ++i) {
            // Segments that are not CSegmentSuggestions are skipped.
            const auto* segment =
                dynamic_cast<const CSegmentSuggestions*>(track->m_segments.Get(i));
            if (!segment)
                continue;
            for (const CFileEntry& file : segment->m_files)
                text += BaseName(file.path) + "\r\n";
            if (!segment->m_script.empty())
                text += segment->m_script + "\r\n";
            // Every listed segment ends with a blank line, even one with no files and no script.
            text += "\r\n";
        }
    }
    return text;
}
