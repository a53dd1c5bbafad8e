/*
 * Turns a loaded document into indented plain text for people. CSessionText::Write builds a Writer
 * on the stream and calls Session. Session prints the header lines and then each track. Each
 * track's segments go to Segment, which prints the common fields and passes the kind's own
 * settings to KindFields, and music records to Music. Indentation is two spaces per level: tracks
 * at 1, segments at 2, their fields at 3, and entrainment and bilateral properties at 4. Every
 * string taken from the file passes through Quoted, and the anonymous-namespace helpers turn
 * numbers, times, colours, graphs and properties into the strings Writer joins.
 */
#include "cli/SessionText.h"

#include "model/FadeShape.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusic.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <cmath>
#include <cstdio>

namespace {

// Formats one double with a printf pattern into a 64-byte buffer, so longer output is cut short;
// for example Format("%.4g", 0.123456) gives "0.1235".
std::string Format(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// Rounds the magnitude to whole seconds and prints hours, minutes and seconds, with hours never
// wrapped: -3725.4 gives s = 3725, printed as "-01:02:05", and 100000 gives "27:46:40".
std::string Clock(double seconds) {
    if (!std::isfinite(seconds))
        return "--:--:--";
    // The sign comes from the unrounded value, so -0.4 rounds to 0 but still prints as
    // "-00:00:00".
    long s = std::lround(std::fabs(seconds));
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%02ld:%02ld:%02ld", seconds < 0 ? "-" : "", s / 3600,
                  s / 60 % 60, s % 60);
    return buffer;
}

// Lowercase "#rrggbb"; the seven characters and the terminator fill the 8-byte buffer exactly.
std::string Hex(const CRgbColor& c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buffer;
}

// A text that is empty or all spaces is kept unchanged, because find_first_not_of returns npos;
// the unit follows after one space only when the property has one.
std::string WithUnit(const CSmartProperty& p, double v) {
    std::string text = p.FormatValue(v);
    // FormatValue pads precise values to four places; trim the padding for reading.
    size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? text : text.substr(first);
    return p.m_unit.empty() ? text : text + " " + p.m_unit;
}

// Point count, an optional ", curved", then every point with four significant digits, e.g. "2
// points: (0, 10) (1, 90)"; an empty graph gives "0 points:".
std::string GraphText(const CGraph& g) {
    std::string text = std::to_string(g.GetPointCount()) + " points";
    if (g.IsCurved())
        text += ", curved";
    text += ":";
    for (const CDPoint& p : g.GetPoints())
        text += " (" + Format("%.4g", p.x) + ", " + Format("%.4g", p.y) + ")";
    return text;
}

// "30 %", "graph of 3 points ...", "auto-graph 10 .. 90 %, Moderate change rate".
std::string PropertyText(const CSmartProperty& p) {
    // Every mode ends with the property's bounds, written in the same unit format as its value.
    std::string range = " [" + WithUnit(p, p.m_minimum) + " .. " + WithUnit(p, p.m_maximum) + "]";
    switch (p.GetMode()) {
    case PropertyMode::Value:
        return WithUnit(p, p.m_value) + range;
    case PropertyMode::Graph:
        return "graph of " + GraphText(p.m_graph) + range;
    case PropertyMode::AutoGraph:
        return "auto-graph " + WithUnit(p, p.m_autoGraph.m_lowerLimit) + " .. " +
               WithUnit(p, p.m_autoGraph.m_upperLimit) + ", " +
               ChangeRateName(p.m_autoGraph.m_changeRate) + range;
    }
    // Reached only when m_mode is none of the three modes; the raw number is printed so the line
    // is still written.
    return "unknown mode " + std::to_string(p.m_mode) + range;
}

// Keeps only a reference to the output stream, so the stream must outlive the Writer; it adds no
// separators beyond what each line writes.
class Writer {
public:
    explicit Writer(std::ostream& out) : m_out(out) {}
    void Session(const CVarnuDoc& doc, const std::string& path, int32_t fileVersion);

private:
    // Each indent level adds two spaces, and every line ends with '\n' and no flush.
    void Line(int indent, const std::string& text) {
        m_out << std::string(indent * 2, ' ') << text << '\n';
    }
    // The prefix tells apart lines whose property names alone would not show their group, such as
    // the "FX " effects and the heartbeat pair.
    void Property(int indent, const CSmartProperty& p, const std::string& prefix = {}) {
        Line(indent, prefix + p.m_name + ": " + PropertyText(p));
    }
    void Files(int indent, const std::vector<CFileEntry>& files);
    void Segment(int indent, int index, const CSegment& s, int sessionSeconds);
    void KindFields(int indent, const CSegment& s);
    void Music(int indent, const CMusic& m);

    std::ostream& m_out;
};

// The count comes first, then one quoted path per entry one level deeper, with files from the
// sound library marked.
void Writer::Files(int indent, const std::vector<CFileEntry>& files) {
    Line(indent, "Files: " + std::to_string(files.size()));
    for (const CFileEntry& f : files)
        Line(indent + 1, CSessionText::Quoted(f.path) + (f.inLibrary ? " (sound library)" : ""));
}

// Prints counts rather than the records themselves. phraseNotes adds the notes of the current
// phrase to those of every stored phrase. drums counts performers with m_drum set, and
// m_performerCount is shown as "playing", separate from the size of the performer list.
void Writer::Music(int indent, const CMusic& m) {
    const CMusicParams& p = m.m_params;
    size_t phraseNotes = m.m_pattern.m_current.m_notes.size();
    for (const CMusicPhrase& phrase : m.m_pattern.m_phrases)
        phraseNotes += phrase.m_notes.size();
    size_t performerNotes = 0, drums = 0;
    for (const CMusicPerformer& performer : m.m_performers) {
        performerNotes += performer.m_notes.size();
        drums += performer.m_drum ? 1 : 0;
    }
    Line(indent, "Music: " + std::to_string(m.m_performers.size()) + " performers (" +
                     std::to_string(drums) + " drums, " + std::to_string(m.m_performerCount) +
                     " playing), " + std::to_string(m.m_pattern.m_phrases.size()) +
                     " phrases with " + std::to_string(phraseNotes) + " notes, " +
                     std::to_string(performerNotes) + " performer notes");
    Line(indent + 1, "Scale key " + std::to_string(p.m_scale.m_key) + ", mode " +
                         std::to_string(p.m_scale.m_mode) + "; " + std::to_string(p.m_beatsPerBar) +
                         " beats per bar, " + std::to_string(p.m_barsPerPhrase) +
                         " bars per phrase, " + std::to_string(p.m_phraseCount) + " phrases, " +
                         std::to_string(p.m_repetitions) + " repetitions");
    Line(indent + 1, "Orchestra: " + std::to_string(p.m_orchestra.size()) +
                         " instruments; performer limit " + std::to_string(p.m_performerLimit) +
                         "; phrase mode " + std::to_string(p.m_phraseMode) + ", pan mode " +
                         std::to_string(p.m_panMode) + ", drum kit " + std::to_string(p.m_drumKit));
}

// Each static_cast relies on GetKind matching the segment's real type. A kind with no case here
// prints nothing beyond the common fields.
void Writer::KindFields(int indent, const CSegment& segment) {
    switch (segment.GetKind()) {
    case SegmentKind::Voice: {
        const auto& s = static_cast<const CSegmentSuggestions&>(segment);
        Files(indent, s.m_files);
        Line(indent, std::string("Order: ") +
                         (s.m_order == 0 ? "Order list of files" : "Random list of files"));
        Property(indent, s.m_gap);
        Line(indent, "Script: " + CSessionText::Quoted(s.m_script));
        break;
    }
    case SegmentKind::Music: {
        const auto& s = static_cast<const CSegmentMusic&>(segment);
        Line(indent, "Drum kit " + std::to_string(s.m_drumKit) + ", pan mode " +
                         std::to_string(s.m_panMode) + ", phrase mode " +
                         std::to_string(s.m_phraseMode) + ", phrase length " +
                         std::to_string(s.m_phraseLength));
        // The twelve music properties are printed in this fixed order.
        for (const CSmartProperty* p :
             {&s.m_phrases, &s.m_repetitions, &s.m_improvisation, &s.m_intervals, &s.m_density,
              &s.m_harmony, &s.m_melody, &s.m_percussions, &s.m_drums, &s.m_ambience,
              &s.m_performers, &s.m_tempo})
            Property(indent, *p);
        Music(indent, s.m_music);
        break;
    }
    case SegmentKind::Nature: {
        const auto& s = static_cast<const CSegmentNatureBG&>(segment);
        Files(indent, s.m_files);
        Line(indent, std::string("Order: ") +
                         (s.m_random ? "Random list of sounds" : "Order list of sounds"));
        Property(indent, s.m_change);
        Property(indent, s.m_transition);
        break;
    }
    case SegmentKind::Tone: {
        const auto& s = static_cast<const CSegmentTone&>(segment);
        Property(indent, s.m_carrier);
        Property(indent, s.m_overtones);
        Line(indent, s.m_tuneToMusic ? "Tune carrier frequency to music"
                                     : "Do not tune carrier frequency to music");
        break;
    }
    case SegmentKind::Noise: {
        const auto& s = static_cast<const CSegmentNoise&>(segment);
        // kTypes is indexed only for 0..2; any other stored type prints as its raw number.
        static const char* const kTypes[] = {"Brown noise", "Pink noise", "White noise"};
        Line(indent, "Noise: " + (s.m_noiseType >= 0 && s.m_noiseType < 3
                                      ? std::string(kTypes[s.m_noiseType])
                                      : "type " + std::to_string(s.m_noiseType)));
        Property(indent, s.m_smoothness);
        Property(indent, s.m_filter);
        Property(indent, s.m_frequency);
        Property(indent, s.m_sharpness);
        Line(indent, s.m_tuneToMusic ? "Tune filter frequency to music"
                                     : "Do not tune filter frequency to music");
        break;
    }
    case SegmentKind::Breathwork: {
        const auto& s = static_cast<const CSegmentBreathwork&>(segment);
        Line(indent,
             "Pattern " + std::to_string(s.m_pattern) + ": " + BreathPatternName(s.m_pattern));
        Property(indent, s.m_cycle);
        Line(indent, "Voice choice " + std::to_string(s.m_voiceChoice) + ": " +
                         BreathVoiceName(s.m_voiceChoice));
        Property(indent, s.m_voice);
        Property(indent, s.m_breathing);
        Property(indent, s.m_heartbeatLevel, "Level ");
        Property(indent, s.m_heartbeatRate, "Rate ");
        break;
    }
    case SegmentKind::ExternalAudio: {
        const auto& s = static_cast<const CSegmentMusicExt&>(segment);
        Line(indent, "File: " + CSessionText::Quoted(s.m_path));
        Line(indent,
             "Loop mode " + std::to_string(s.m_loopMode) + ": " + LoopModeName(s.m_loopMode));
        Line(indent, "Script: " + CSessionText::Quoted(s.m_script));
        break;
    }
    }
}

// m_start and m_end are fractions of the session, scaled by sessionSeconds for the clock: a start
// of 0.25 in a 1200 s session is 300 s, shown as "00:05:00". The index is printed from 1.
void Writer::Segment(int indent, int index, const CSegment& s, int sessionSeconds) {
    Line(indent, "Segment " + std::to_string(index + 1) + ": " + CSessionText::Quoted(s.m_name) +
                     ", " + Format("%.6g", s.m_start) + " .. " + Format("%.6g", s.m_end) + " (" +
                     Clock(s.m_start * sessionSeconds) + " .. " + Clock(s.m_end * sessionSeconds) +
                     "), colour " + Hex(s.m_colour));
    ++indent;
    if (!s.m_note.empty())
        Line(indent, "Note: " + CSessionText::Quoted(s.m_note));
    Line(indent, "Fade in: " + std::string(FadeShapeName(s.m_fadeInShape)) + " (" +
                     std::to_string(s.m_fadeInShape) + "), " + Format("%g", s.m_fadeInSeconds) +
                     " s; fade out: " + FadeShapeName(s.m_fadeOutShape) + " (" +
                     std::to_string(s.m_fadeOutShape) + "), " + Format("%g", s.m_fadeOutSeconds) +
                     " s");
    // The media line appears only when the media length or the trim end is non-zero; a trim start
    // alone does not bring it out.
    if (s.m_mediaSeconds != 0.0 || s.m_trimEndSeconds != 0.0)
        Line(indent, "Media: " + Format("%g", s.m_mediaSeconds) + " s, used " +
                         Format("%g", s.m_trimStartSeconds) + " .. " +
                         Format("%g", s.m_trimEndSeconds) + " s");
    Property(indent, s.m_volume);
    Property(indent, s.m_stereo);
    for (const CSmartProperty& p : s.m_effects.m_effects)
        Property(indent, p, "FX ");
    // The entrainment and bilateral properties sit one level under their summary lines.
    const CBrainwavesLocal& bw = s.m_brainwaves;
    Line(indent, std::string("Entrainment: ") + EntrainmentChoiceName(bw.GetChoice()) + ", " +
                     BeatTypeName(bw.m_beatType) + (bw.m_swapChannels ? ", swap channels" : ""));
    Property(indent + 1, bw.m_frequency);
    Property(indent + 1, bw.m_strength);
    const CBilateralLocal& bl = s.m_bilateral;
    Line(indent, std::string("Bilateral: ") + BilateralChoiceName(bl.GetChoice()) +
                     (bl.m_inverse ? ", inverse direction" : "") +
                     (bl.m_alternate ? ", alternate stereo left and right" : ""));
    Property(indent + 1, bl.m_rate);
    Property(indent + 1, bl.m_strength);
    // The kind's own fields share the indent of the common fields.
    KindFields(indent, s);
}

void Writer::Session(const CVarnuDoc& doc, const std::string& path, int32_t fileVersion) {
    Line(0, "Session file: " + CSessionText::Quoted(path) + " (version " +
                std::to_string(fileVersion) + ")");
    // The length is printed both as raw seconds and as a clock, e.g. 1200 s gives "00:20:00".
    Line(0, "Length: " + std::to_string(doc.m_sessionSeconds) + " s (" +
                Clock(doc.m_sessionSeconds) + ")");
    Line(0, "Notes: " + CSessionText::Quoted(doc.m_notes));
    Line(0, "Background video: " + (doc.m_backgroundVideo.empty()
                                        ? std::string("none")
                                        : CSessionText::Quoted(doc.m_backgroundVideo)));
    Line(0, "Session Volume (%): " + GraphText(doc.m_volumeGraph));
    // The start value comes from the document's brainwave object at position 0, next to the graph
    // it is built on.
    Line(0, "Brainwave Entrainment (Hz): " + GraphText(doc.m_entrainmentGraph) + "; " +
                Format("%.4g", doc.m_brainwaves.FrequencyAt(0.0)) + " Hz at the start");
    Line(0, "Bilateral Sound (CPM): " + GraphText(doc.m_bilateralGraph) + "; " +
                Format("%.4g", doc.m_bilateral.RateAt(0.0)) + " CPM at the start");
    Line(0, "Tracks: " + std::to_string(doc.m_tracks.GetCount()));
    // Tracks are numbered from 1, and segment numbering restarts at 1 within each track.
    for (int i = 0; i < doc.m_tracks.GetCount(); ++i) {
        const CTrack* t = doc.m_tracks.Get(i);
        std::string flags;
        if (t->m_mute)
            flags += ", muted";
        if (t->m_solo)
            flags += ", solo";
        Line(1, "Track " + std::to_string(i + 1) + ": " + KindName(t->m_kind) + " " +
                    CSessionText::Quoted(t->DisplayName()) + ", colour " + Hex(t->m_colour) +
                    flags + ", " + std::to_string(t->m_segments.GetCount()) + " segment(s)");
        for (int k = 0; k < t->m_segments.GetCount(); ++k)
            Segment(2, k, *t->m_segments.Get(k), doc.m_sessionSeconds);
    }
}

} // namespace

// Decodes UTF-8 by its lead byte: below 0x80 is one byte, 110xxxxx two, 1110xxxx three, 11110xxx
// four. Any other lead, a sequence cut short by the end of the string, or a bad continuation byte
// writes only the first byte as \xHH and resumes at the next byte. For example, "a" followed by
// 0xC3 at the end gives "a\xC3" inside the quotes.
std::string CSessionText::Quoted(const std::string& text) {
    std::string out = "\"";
    char buffer[16];
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t len = b < 0x80             ? 1
                     : (b & 0xE0) == 0xC0 ? 2
                     : (b & 0xF0) == 0xE0 ? 3
                     : (b & 0xF8) == 0xF0 ? 4
                                          : 0;
        bool valid = len > 0 && i + len <= text.size();
        // 0x7F >> len keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For C3 A9, (0x03 << 6) | 0x29 gives 0xE9.
        uint32_t cp = valid ? (len == 1 ? b : b & (0x7F >> len)) : 0;
        for (size_t k = 1; valid && k < len; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", b);
            out += buffer;
            ++i;
            continue;
        }
        // Quotes and backslashes get a backslash before them, so the closing quote stays
        // unambiguous.
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // C0 and C1 controls would reach the terminal; lone surrogates are not text.
            std::snprintf(buffer, sizeof buffer, "\\u%04X", cp);
            out += buffer;
        } else {
            // Valid characters are copied as their original bytes rather than re-encoded from cp.
            out.append(text, i, len);
        }
        i += len;
    }
    return out + "\"";
}

// Uses a temporary Writer and does not flush; the caller checks the stream for write errors.
void CSessionText::Write(std::ostream& out, const CVarnuDoc& doc, const std::string& path,
                         int32_t fileVersion) {
    Writer(out).Session(doc, path, fileVersion);
}
