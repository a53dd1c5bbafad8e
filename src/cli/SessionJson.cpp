/*
 * Writes a loaded session as one JSON document: the session fields, its volume, entrainment and
 * bilateral graphs, then every track with its segments. Writer walks the model from the top down,
 * and each helper writes one whole object or array into the same CJsonWriter. The document is
 * therefore printed when Session closes the outermost object. Helpers such as Graph, Property,
 * Colour, Phrase and Notes write only a value, so the caller writes its Key first. Files is the
 * exception, because it writes its own "files" key. Numeric codes are written beside their names,
 * and segment positions appear both as fractions and as seconds.
 */
#include "cli/SessionJson.h"

#include "cli/JsonWriter.h"
#include "model/FadeShape.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusic.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <cstdio>

namespace {

// A mode outside 0 to 2 gets an empty name, while its number is still written.
const char* ModeName(int32_t mode) {
    static const char* const kNames[] = {"Value", "Graph", "AutoGraph"};
    return mode >= 0 && mode < 3 ? kNames[mode] : "";
}

// Eight bytes hold '#', six hex digits and the terminator. For example, red 255, green 128 and
// blue 0 give "#ff8000".
std::string Hex(const CRgbColor& c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buffer;
}

class Writer {
public:
    explicit Writer(std::ostream& out) : m_json(out) {}

    void Session(const CVarnuDoc& doc, const std::string& path, int32_t fileVersion);

private:
    void Graph(const CGraph& g);
    void Property(const CSmartProperty& p);
    void Colour(const CRgbColor& c);
    void Files(const std::vector<CFileEntry>& files);
    void Segment(const CSegment& s, int sessionSeconds);
    void KindFields(const CSegment& s);
    void Music(const CMusic& m);
    void Performer(const CMusicPerformer& p);
    void Phrase(const CMusicPhrase& p);
    void Notes(const std::vector<CMusicNote>& notes);
    template <typename T> void IntList(const std::vector<T>& list);

    CJsonWriter m_json;
};

// Points are written as [x, y] pairs in the graph's stored order, each pair through Number, so
// whole coordinates print without a fraction.
void Writer::Graph(const CGraph& g) {
    m_json.BeginObject();
    m_json.Member("curved", g.IsCurved());
    m_json.Key("points");
    m_json.BeginArray();
    for (const CDPoint& p : g.GetPoints()) {
        m_json.BeginInlineArray();
        m_json.Number(p.x);
        m_json.Number(p.y);
        m_json.EndArray();
    }
    m_json.EndArray();
    m_json.EndObject();
}

// One property becomes a single object: its plain value, its graph and its automatic-graph
// settings together. Both mode and modeName are written, so a reader can see which of them
// applies.
void Writer::Property(const CSmartProperty& p) {
    m_json.BeginObject();
    m_json.Member("name", p.m_name);
    m_json.Member("unit", p.m_unit);
    m_json.Member("precise", p.m_precise);
    m_json.Member("mode", p.m_mode);
    m_json.Member("modeName", ModeName(p.m_mode));
    m_json.Member("minimum", p.m_minimum);
    m_json.Member("maximum", p.m_maximum);
    m_json.Member("value", p.m_value);
    m_json.Key("graph");
    Graph(p.m_graph);
    const CAutoGraph& a = p.m_autoGraph;
    m_json.Key("autoGraph");
    m_json.BeginObject();
    m_json.Member("rangeLow", a.m_rangeLow);
    m_json.Member("rangeHigh", a.m_rangeHigh);
    m_json.Member("lowerLimit", a.m_lowerLimit);
    m_json.Member("upperLimit", a.m_upperLimit);
    m_json.Member("changeRate", a.m_changeRate);
    m_json.Member("changeRateName", ChangeRateName(a.m_changeRate));
    m_json.EndObject();
    m_json.EndObject();
}

void Writer::Colour(const CRgbColor& c) {
    m_json.BeginObject();
    // The casts pick the int32_t overload of Member, so each component prints as an integer.
    m_json.Member("red", static_cast<int32_t>(c.red));
    m_json.Member("green", static_cast<int32_t>(c.green));
    m_json.Member("blue", static_cast<int32_t>(c.blue));
    m_json.Member("hex", Hex(c));
    m_json.EndObject();
}

// Unlike the other helpers, this one writes its own key, so callers call it inside an open object
// without a Key.
void Writer::Files(const std::vector<CFileEntry>& files) {
    m_json.Key("files");
    m_json.BeginArray();
    for (const CFileEntry& f : files) {
        m_json.BeginObject();
        m_json.Member("path", f.path);
        m_json.Member("inLibrary", f.inLibrary);
        m_json.EndObject();
    }
    m_json.EndArray();
}

// Each element goes through Integer as int64_t, so any integer element type prints as a plain
// number.
template <typename T> void Writer::IntList(const std::vector<T>& list) {
    m_json.BeginInlineArray();
    for (T v : list)
        m_json.Integer(v);
    m_json.EndArray();
}

// Notes are written in list order, each with all four fields, including the spare ones.
void Writer::Notes(const std::vector<CMusicNote>& notes) {
    m_json.BeginArray();
    for (const CMusicNote& n : notes) {
        m_json.BeginObject();
        m_json.Member("key", n.m_key);
        m_json.Member("length", n.m_length);
        m_json.Member("spare1", n.m_spare1);
        m_json.Member("spare2", n.m_spare2);
        m_json.EndObject();
    }
    m_json.EndArray();
}

// The chords come first, then the notes, then the three per-slot lists, each as an inline array of
// integers.
void Writer::Phrase(const CMusicPhrase& p) {
    m_json.BeginObject();
    m_json.Member("slotCount", p.m_slotCount);
    m_json.Member("melodyMode", p.m_melodyMode);
    m_json.Member("rhythmMode", p.m_rhythmMode);
    m_json.Key("chords");
    m_json.BeginArray();
    for (const CMusicChord& c : p.m_chords) {
        m_json.BeginObject();
        // The cast picks the integer overload of Member for the degree.
        m_json.Member("degree", static_cast<int32_t>(c.m_degree));
        m_json.Member("length", c.m_length);
        m_json.Key("triad");
        IntList(c.m_triad);
        m_json.EndObject();
    }
    m_json.EndArray();
    m_json.Key("notes");
    Notes(p.m_notes);
    m_json.Key("slotDegrees");
    IntList(p.m_slotDegrees);
    m_json.Key("slotPitches");
    IntList(p.m_slotPitches);
    m_json.Key("slotOnsets");
    IntList(p.m_slotOnsets);
    m_json.EndObject();
}

// A performer's base phrase and current phrase are each written in full, followed by its own note
// list.
void Writer::Performer(const CMusicPerformer& p) {
    m_json.BeginObject();
    m_json.Member("instrument", p.m_instrument);
    m_json.Member("drum", p.m_drum);
    m_json.Member("melodyStyle", p.m_melodyStyle);
    m_json.Member("rhythmStyle", p.m_rhythmStyle);
    m_json.Member("centreKey", p.m_centreKey);
    m_json.Member("lowestKey", p.m_lowestKey);
    m_json.Member("highestKey", p.m_highestKey);
    m_json.Member("motifLength", p.m_motifLength);
    m_json.Member("shortestNote", p.m_shortestNote);
    m_json.Member("longestNote", p.m_longestNote);
    m_json.Member("channel", p.m_channel);
    m_json.Key("basePhrase");
    Phrase(p.m_basePhrase);
    m_json.Key("currentPhrase");
    Phrase(p.m_currentPhrase);
    m_json.Key("notes");
    Notes(p.m_notes);
    m_json.Member("baseDynamic", p.m_baseDynamic);
    m_json.Member("spare", p.m_spare);
    m_json.Member("dynamicLevel", p.m_dynamicLevel);
    m_json.EndObject();
}

// Writes performerCount as stored; the performers array that follows lists every entry in
// m_performers, and the two are written independently.
void Writer::Music(const CMusic& m) {
    const CMusicParams& p = m.m_params;
    m_json.BeginObject();
    m_json.Member("performerCount", m.m_performerCount);
    m_json.Key("params");
    m_json.BeginObject();
    // The scale key is cast to int32_t so it prints as a number.
    m_json.Member("scaleKey", static_cast<int32_t>(p.m_scale.m_key));
    m_json.Member("scaleMode", p.m_scale.m_mode);
    m_json.Member("beatsPerBar", p.m_beatsPerBar);
    m_json.Member("barsPerPhrase", p.m_barsPerPhrase);
    m_json.Member("twoChordProbability", p.m_twoChordProbability);
    m_json.Member("spare6", p.m_spare6);
    m_json.Member("intervalRange", p.m_intervalRange);
    m_json.Member("slotLength", p.m_slotLength);
    m_json.Member("minNoteLength", p.m_minNoteLength);
    m_json.Member("maxNoteLength", p.m_maxNoteLength);
    m_json.Member("phraseCount", p.m_phraseCount);
    m_json.Member("themeVariationProbability", p.m_themeVariationProbability);
    m_json.Member("repetitions", p.m_repetitions);
    m_json.Member("phraseMode", p.m_phraseMode);
    m_json.Member("improvisation", p.m_improvisation);
    m_json.Member("variationMode", p.m_variationMode);
    m_json.Member("drumLimit", p.m_drumLimit);
    m_json.Member("spare18", p.m_spare18);
    m_json.Key("orchestra");
    IntList(p.m_orchestra);
    m_json.Member("performerLimit", p.m_performerLimit);
    m_json.Member("panMode", p.m_panMode);
    m_json.Member("spare22", p.m_spare22);
    m_json.Member("drumKit", p.m_drumKit);
    m_json.EndObject();
    m_json.Key("performers");
    m_json.BeginArray();
    for (const CMusicPerformer& performer : m.m_performers)
        Performer(performer);
    m_json.EndArray();
    m_json.Key("pattern");
    m_json.BeginObject();
    m_json.Key("phrases");
    m_json.BeginArray();
    for (const CMusicPhrase& phrase : m.m_pattern.m_phrases)
        Phrase(phrase);
    m_json.EndArray();
    m_json.Key("currentPhrase");
    Phrase(m.m_pattern.m_current);
    m_json.EndObject();
    m_json.EndObject();
}

// Appends the fields of the segment's own kind to the segment object that is already open. Each
// static_cast relies on GetKind matching the segment's real type. A kind value with no case here
// adds nothing.
void Writer::KindFields(const CSegment& segment) {
    switch (segment.GetKind()) {
    case SegmentKind::Voice: {
        const auto& s = static_cast<const CSegmentSuggestions&>(segment);
        Files(s.m_files);
        m_json.Member("order", s.m_order);
        m_json.Key("gap");
        Property(s.m_gap);
        m_json.Member("script", s.m_script);
        break;
    }
    case SegmentKind::Music: {
        const auto& s = static_cast<const CSegmentMusic&>(segment);
        m_json.Member("drumKit", s.m_drumKit);
        m_json.Member("panMode", s.m_panMode);
        m_json.Member("phraseMode", s.m_phraseMode);
        m_json.Member("phraseLength", s.m_phraseLength);
        m_json.Key("properties");
        m_json.BeginArray();
        // This list fixes the order of the twelve music properties in the array; each entry also
        // carries its own name.
        for (const CSmartProperty* p :
             {&s.m_phrases, &s.m_repetitions, &s.m_improvisation, &s.m_intervals, &s.m_density,
              &s.m_harmony, &s.m_melody, &s.m_percussions, &s.m_drums, &s.m_ambience,
              &s.m_performers, &s.m_tempo})
            Property(*p);
        m_json.EndArray();
        m_json.Key("music");
        Music(s.m_music);
        break;
    }
    case SegmentKind::Nature: {
        const auto& s = static_cast<const CSegmentNatureBG&>(segment);
        Files(s.m_files);
        m_json.Member("random", s.m_random);
        m_json.Key("change");
        Property(s.m_change);
        m_json.Key("transition");
        Property(s.m_transition);
        break;
    }
    case SegmentKind::Tone: {
        const auto& s = static_cast<const CSegmentTone&>(segment);
        m_json.Key("carrier");
        Property(s.m_carrier);
        m_json.Key("overtones");
        Property(s.m_overtones);
        m_json.Member("tuneToMusic", s.m_tuneToMusic);
        break;
    }
    case SegmentKind::Noise: {
        const auto& s = static_cast<const CSegmentNoise&>(segment);
        m_json.Member("noiseType", s.m_noiseType);
        m_json.Key("smoothness");
        Property(s.m_smoothness);
        m_json.Key("filter");
        Property(s.m_filter);
        m_json.Key("frequency");
        Property(s.m_frequency);
        m_json.Key("sharpness");
        Property(s.m_sharpness);
        m_json.Member("tuneToMusic", s.m_tuneToMusic);
        break;
    }
    case SegmentKind::Breathwork: {
        const auto& s = static_cast<const CSegmentBreathwork&>(segment);
        m_json.Member("pattern", s.m_pattern);
        m_json.Member("patternName", BreathPatternName(s.m_pattern));
        m_json.Key("cycle");
        Property(s.m_cycle);
        m_json.Member("voiceChoice", s.m_voiceChoice);
        m_json.Member("voiceChoiceName", BreathVoiceName(s.m_voiceChoice));
        m_json.Key("voice");
        Property(s.m_voice);
        m_json.Key("breathing");
        Property(s.m_breathing);
        m_json.Key("heartbeatLevel");
        Property(s.m_heartbeatLevel);
        m_json.Key("heartbeatRate");
        Property(s.m_heartbeatRate);
        break;
    }
    case SegmentKind::ExternalAudio: {
        const auto& s = static_cast<const CSegmentMusicExt&>(segment);
        m_json.Member("path", s.m_path);
        m_json.Member("loopMode", s.m_loopMode);
        m_json.Member("loopModeName", LoopModeName(s.m_loopMode));
        m_json.Member("script", s.m_script);
        break;
    }
    }
}

// Common fields come first, then brainwaves and bilateral, then the kind's fields, all in one
// object.
void Writer::Segment(const CSegment& s, int sessionSeconds) {
    m_json.BeginObject();
    m_json.Member("kind", s.m_kind);
    m_json.Member("kindName", KindName(s.m_kind));
    m_json.Member("start", s.m_start);
    m_json.Member("end", s.m_end);
    // Fractions become seconds: start 0.25 in a 1200 s session gives startSeconds 300, printed
    // without a fraction.
    m_json.Member("startSeconds", s.m_start * sessionSeconds);
    m_json.Member("endSeconds", s.m_end * sessionSeconds);
    m_json.Key("fadeIn");
    m_json.BeginObject();
    m_json.Member("shape", s.m_fadeInShape);
    m_json.Member("shapeName", FadeShapeName(s.m_fadeInShape));
    m_json.Member("seconds", s.m_fadeInSeconds);
    m_json.EndObject();
    m_json.Key("fadeOut");
    m_json.BeginObject();
    m_json.Member("shape", s.m_fadeOutShape);
    m_json.Member("shapeName", FadeShapeName(s.m_fadeOutShape));
    m_json.Member("seconds", s.m_fadeOutSeconds);
    m_json.EndObject();
    m_json.Member("name", s.m_name);
    m_json.Member("note", s.m_note);
    m_json.Key("colour");
    Colour(s.m_colour);
    m_json.Member("mediaSeconds", s.m_mediaSeconds);
    m_json.Member("trimStartSeconds", s.m_trimStartSeconds);
    m_json.Member("trimEndSeconds", s.m_trimEndSeconds);
    m_json.Key("volume");
    Property(s.m_volume);
    m_json.Key("stereo");
    Property(s.m_stereo);
    m_json.Key("effects");
    m_json.BeginArray();
    for (const CSmartProperty& p : s.m_effects.m_effects)
        Property(p);
    m_json.EndArray();

    const CBrainwavesLocal& bw = s.m_brainwaves;
    m_json.Key("brainwaves");
    m_json.BeginObject();
    m_json.Member("enabled", bw.m_enabled);
    m_json.Member("segmentSource", bw.m_segmentSource);
    // Only the name of the current choice is written, not its number.
    m_json.Member("choice", EntrainmentChoiceName(bw.GetChoice()));
    m_json.Member("beatType", bw.m_beatType);
    m_json.Member("beatTypeName", BeatTypeName(bw.m_beatType));
    m_json.Key("strength");
    Property(bw.m_strength);
    m_json.Key("frequency");
    Property(bw.m_frequency);
    m_json.Member("swapChannels", bw.m_swapChannels);
    m_json.EndObject();

    const CBilateralLocal& bl = s.m_bilateral;
    m_json.Key("bilateral");
    m_json.BeginObject();
    m_json.Member("enabled", bl.m_enabled);
    m_json.Member("segmentSource", bl.m_segmentSource);
    // As for brainwaves, the bilateral choice is written by name only.
    m_json.Member("choice", BilateralChoiceName(bl.GetChoice()));
    m_json.Member("inverse", bl.m_inverse);
    m_json.Member("alternate", bl.m_alternate);
    m_json.Key("strength");
    Property(bl.m_strength);
    m_json.Key("rate");
    Property(bl.m_rate);
    m_json.EndObject();

    KindFields(s);
    m_json.EndObject();
}

void Writer::Session(const CVarnuDoc& doc, const std::string& path, int32_t fileVersion) {
    m_json.BeginObject();
    m_json.Member("file", path);
    m_json.Member("fileVersion", fileVersion);
    m_json.Member("sessionSeconds", doc.m_sessionSeconds);
    m_json.Member("notes", doc.m_notes);
    m_json.Member("backgroundVideo", doc.m_backgroundVideo);
    m_json.Key("graphs");
    m_json.BeginObject();
    m_json.Key("volume");
    Graph(doc.m_volumeGraph);
    m_json.Key("entrainment");
    Graph(doc.m_entrainmentGraph);
    m_json.Key("bilateral");
    Graph(doc.m_bilateralGraph);
    m_json.EndObject();
    m_json.Key("tracks");
    m_json.BeginArray();
    // Tracks are indexed rather than iterated because audibility is asked of the track list by
    // index.
    for (int i = 0; i < doc.m_tracks.GetCount(); ++i) {
        const CTrack* t = doc.m_tracks.Get(i);
        m_json.BeginObject();
        m_json.Member("kind", t->m_kind);
        m_json.Member("kindName", KindName(t->m_kind));
        m_json.Member("name", t->m_name);
        m_json.Member("displayName", t->DisplayName());
        m_json.Key("colour");
        Colour(t->m_colour);
        m_json.Member("mute", t->m_mute);
        m_json.Member("solo", t->m_solo);
        // Audibility comes from the track list rather than from this track's mute and solo alone,
        // so solo on another track is taken into account.
        m_json.Member("audible", doc.m_tracks.IsTrackAudible(i));
        m_json.Key("segments");
        m_json.BeginArray();
        for (int k = 0; k < t->m_segments.GetCount(); ++k)
            Segment(*t->m_segments.Get(k), doc.m_sessionSeconds);
        m_json.EndArray();
        m_json.EndObject();
    }
    m_json.EndArray();
    m_json.EndObject();
}

} // namespace

void CSessionJson::Write(std::ostream& out, const CVarnuDoc& doc, const std::string& path,
                         int32_t fileVersion) {
    // The temporary Writer prints the whole document to out when Session closes the outermost
    // object.
    Writer(out).Session(doc, path, fileVersion);
}
