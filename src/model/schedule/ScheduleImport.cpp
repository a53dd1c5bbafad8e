/*
 * Builds a session from schedule text. ParseSchedule supplies the tone-sets and time lines, and
 * the session length comes from -L or from the last line. BuildSlot then walks each voice position
 * on its own, and its SlotBuilder turns the lines into pieces of timed keys. Each piece becomes
 * one tone or noise segment, and FollowKeys turns its keys into a fixed value or a graph on the
 * volume, carrier and beat properties. Values are clamped to each property's range there, while
 * ImportSchedule only notes that clamping happened, for the warnings added at the end.
 */
#include "model/schedule/ScheduleImport.h"

#include "model/SegmentNoise.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"
#include "model/schedule/Schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// Length given to a session whose last time line still sounds: 1200 s is the 20 minutes the
// warning names.
constexpr double kEndlessTailSeconds = 1200.0;
// When a piece reaches this many keys, Add starts a new piece, so one stretch can become several
// adjoining segments.
constexpr size_t kKeysPerSegment = 200; // well inside a graph's 251 points
// Used only to decide which clamping warnings to add; the clamping itself uses each property's own
// minimum and maximum.
constexpr double kMinCarrier = 20.0, kMaxCarrier = 20000.0;
constexpr double kMaxBeat = 100.0;

// One point of a piece: time in session seconds, carrier and beat in Hz, level in percent; noise
// pieces use only the level.
struct Key {
    double t, carrier, beat, level;
};

/// One stretch of one voice position: a future segment.
struct Piece {
    ScheduleVoice::Kind kind = ScheduleVoice::Kind::Tone;
    int noiseType = 1;
    // Unset until a key with a positive beat is added, which fixes the ear order for the whole
    // piece; Fits then refuses a beating voice with the other order.
    std::optional<bool> leftHigher;
    std::string name;
    std::vector<Key> keys;
};

// Holds at most one open piece: Open, Add and Hold append keys to it, and Close moves it to done.
// Add and Hold dereference the open piece, so callers check IsOpen first.
class SlotBuilder {
public:
    std::vector<Piece> done;

    bool IsOpen() const { return m_open.has_value(); }

    void Open(const ScheduleVoice& v, const std::string& name, double t, double level) {
        m_open = Piece();
        m_open->kind = v.kind;
        m_open->noiseType = v.noiseType;
        m_open->name = name;
        Add(v, t, level);
    }
    // Whether the open piece can glide into voice v: same kind, the same colour for noise, and for
    // a tone either no beat or the ear order already fixed. A tone without a beat fits any open
    // tone.
    bool Fits(const ScheduleVoice& v) const {
        if (!m_open || m_open->kind != v.kind)
            return false;
        if (v.kind == ScheduleVoice::Kind::Noise)
            return m_open->noiseType == v.noiseType;
        return v.beat <= 0 || !m_open->leftHigher || *m_open->leftHigher == v.leftHigher;
    }
    /// Adds a point of the open piece; a long piece is continued in a new one.
    void Add(const ScheduleVoice& v, double t, double level) {
        // With 200 keys the open piece goes to done and a new piece starts from a copy of its last
        // key, so the next segment begins where the previous one ends.
        if (m_open->keys.size() >= kKeysPerSegment) {
            Key last = m_open->keys.back();
            Piece next;
            next.kind = m_open->kind;
            next.noiseType = m_open->noiseType;
            next.leftHigher = m_open->leftHigher;
            next.name = m_open->name;
            next.keys.push_back(last);
            done.push_back(std::move(*m_open));
            m_open = std::move(next);
        }
        if (v.kind == ScheduleVoice::Kind::Tone && v.beat > 0)
            m_open->leftHigher = v.leftHigher;
        m_open->keys.push_back({t, v.carrier, v.beat, level});
    }
    /// The open voice's last values at level `level`.
    void Hold(double t, double level) {
        // Keeps the last key's carrier and beat, so a hold only moves time and level.
        Key k = m_open->keys.back();
        k.t = t;
        k.level = level;
        m_open->keys.push_back(k);
    }
    void Close() {
        // A piece whose keys span no time is dropped, for example one opened and held at the same
        // second.
        if (m_open && m_open->keys.back().t > m_open->keys.front().t)
            done.push_back(std::move(*m_open));
        m_open.reset();
    }

private:
    std::optional<Piece> m_open;
};

// Positions beyond a set's voice count and undefined sets read as the empty voice, so they are
// silent at that position.
const ScheduleVoice& VoiceAt(const Schedule& s, const ScheduleLine& line, size_t slot) {
    static const ScheduleVoice kEmpty;
    auto it = s.toneSets.find(line.toneSet);
    if (it == s.toneSets.end() || slot >= it->second.voices.size())
        return kEmpty;
    return it->second.voices[slot];
}

// An undefined set counts as silent, and so does a set such as alloff that has no sounding voice
// with a level above 0.
bool IsSilent(const Schedule& s, const ScheduleLine& line) {
    auto it = s.toneSets.find(line.toneSet);
    if (it == s.toneSets.end())
        return true;
    for (const ScheduleVoice& v : it->second.voices)
        if (v.kind != ScheduleVoice::Kind::Empty && v.level > 0)
            return false;
    return true;
}

/// Every stretch of voice position `slot` over the first `count` lines up to `end` seconds.
std::vector<Piece> BuildSlot(const Schedule& s, size_t count, double end, size_t slot) {
    // Example with -F 60 s: line A at 0 s (200+10/20) and line B at 600 s (150+4/30), both
    // gliding. The piece opens at (0 s, 20), holds until ts = 540 s, glides to (600 s, 30) because
    // B fits, and on the last line holds 30 up to end and closes.
    SlotBuilder b;
    using Kind = ScheduleVoice::Kind;
    for (size_t i = 0; i < count; ++i) {
        const ScheduleLine& line = s.lines[i];
        const ScheduleVoice& a = VoiceAt(s, line, slot);
        // Only the first line opens a piece directly; later voices open at the transition that
        // leads into them.
        if (i == 0 && a.kind != Kind::Empty)
            b.Open(a, line.toneSet, line.seconds, a.level);
        // The last line holds its voice up to the session end, whatever its marker or arrow says.
        if (i + 1 == count) {
            if (b.IsOpen())
                b.Hold(end, a.level);
            b.Close();
            break;
        }
        const ScheduleLine& nextLine = s.lines[i + 1];
        const ScheduleVoice& n = VoiceAt(s, nextLine, slot);
        double te = nextLine.seconds;
        double ts =
            line.glideWholePeriod ? line.seconds : std::max(line.seconds, te - s.transitionSeconds);
        bool glide = line.leave == '=' && nextLine.enter == '=';
        if (b.IsOpen())
            b.Hold(ts, a.level);
        if (glide && b.IsOpen() && n.kind != Kind::Empty && b.Fits(n)) {
            b.Add(n, te, n.level);
            continue;
        }
        // Through silence, the old voice reaches zero halfway, where the new one starts: with ts
        // 540 and te 600, both use 570 s. In a glide whose voices do not fit, the two overlap over
        // the whole transition instead.
        double fadeOutEnd = glide ? te : (ts + te) / 2;
        double fadeInStart = glide ? ts : (ts + te) / 2;
        if (b.IsOpen()) {
            b.Hold(fadeOutEnd, 0);
            b.Close();
        }
        if (n.kind != Kind::Empty) {
            b.Open(n, nextLine.toneSet, fadeInStart, 0);
            b.Add(n, te, n.level);
        }
    }
    return std::move(b.done);
}

/// Sets a property to a fixed value when `value` is the same at every key, else to a graph of
/// the keys (positions normalised to the piece, values to the property's range).
template <class Value>
void FollowKeys(CSmartProperty& p, const std::vector<Key>& keys, Value value) {
    // Graph values are normalised to the property's range: level 30 in a range of 0..100 becomes
    // 0.3.
    const double low = p.m_minimum, high = p.m_maximum;
    bool flat = true;
    for (const Key& k : keys)
        flat = flat && value(k) == value(keys.front());
    if (flat) {
        p.SetValue(std::clamp(value(keys.front()), low, high));
        return;
    }
    double t0 = keys.front().t, t1 = keys.back().t;
    std::vector<CDPoint> points;
    for (const Key& k : keys) {
        // x is the key's share of the piece: a key at 570 s in a piece from 540 s to 600 s gets
        // 0.5.
        CDPoint pt{(k.t - t0) / (t1 - t0), std::clamp((value(k) - low) / (high - low), 0.0, 1.0)};
        if (!points.empty() && points.back() == pt)
            continue;
        // Of three points at the same level the middle one adds nothing.
        if (points.size() >= 2 && points.back().y == pt.y && points[points.size() - 2].y == pt.y)
            points.pop_back();
        points.push_back(pt);
    }
    // Pinned so the graph covers the whole segment.
    points.front().x = 0;
    points.back().x = 1;
    p.m_graph.SetPoints(points);
    p.SetMode(PropertyMode::Graph);
}

} // namespace

ScheduleImportResult ImportSchedule(const std::string& text, CVarnuDoc& doc) {
    ScheduleImportResult result;
    Schedule s;
    // On a parse failure the document is left untouched, and the parser's warnings are still
    // returned.
    if (!ParseSchedule(text, s, &result.error)) {
        result.warnings = s.warnings;
        return result;
    }
    result.warnings = s.warnings;
    auto warn = [&](const std::string& w) { result.warnings.push_back(w); };

    // The length of the session and the lines that start inside it.
    const ScheduleLine& last = s.lines.back();
    // Example: a last line at 3600 s with a sounding set and no -L ends the session at 4800 s;
    // with a silent set it ends at 3600 s.
    double end = s.lengthSeconds ? *s.lengthSeconds
                                 : last.seconds + (IsSilent(s, last) ? 0.0 : kEndlessTailSeconds);
    if (!s.lengthSeconds && !IsSilent(s, last))
        warn("The schedule does not end with a silent tone-set: the session ends 20 minutes "
             "after its last time line.");
    if (end > CVarnuDoc::kMaxSessionSeconds) {
        warn("The schedule is longer than 23:59:59; the session ends there.");
        end = CVarnuDoc::kMaxSessionSeconds;
    }
    size_t count = 0;
    // The first line is kept even when it starts after the end; every later line must start no
    // later than end.
    while (count < s.lines.size() && (count == 0 || s.lines[count].seconds <= end))
        ++count;
    if (count < s.lines.size())
        warn("Time lines after the end of the session were left out.");
    // Rounded up to whole seconds and kept at or above the document's minimum; segment positions
    // below are fractions of this length, not of end.
    int sessionSeconds = std::max(CVarnuDoc::kMinSessionSeconds, static_cast<int>(std::ceil(end)));

    doc.NewSession();
    doc.m_sessionSeconds = sessionSeconds;
    // The new session's own tracks are removed, so that only imported tracks remain.
    doc.m_tracks.RemoveAll();
    size_t slots = 0;
    for (const auto& [name, set] : s.toneSets)
        slots = std::max(slots, set.voices.size());

    bool clampedCarrier = false, clampedBeat = false, clampedLevel = false;
    for (size_t slot = 0; slot < slots; ++slot) {
        std::vector<Piece> pieces = BuildSlot(s, count, end, slot);
        // Tones of a position go to one track and noise to another, tone track first. A track is
        // made only when a piece of its kind exists, and it is named after the position, counting
        // from 1.
        for (ScheduleVoice::Kind kind : {ScheduleVoice::Kind::Tone, ScheduleVoice::Kind::Noise}) {
            bool tone = kind == ScheduleVoice::Kind::Tone;
            int track = -1;
            for (const Piece& piece : pieces) {
                if (piece.kind != kind)
                    continue;
                if (track < 0) {
                    track = doc.m_tracks.InsertTrack(
                        -1, static_cast<int32_t>(tone ? SegmentKind::Tone : SegmentKind::Noise));
                    doc.m_tracks.SetTrackName(track, std::string(tone ? "Tone " : "Noise ") +
                                                         std::to_string(slot + 1));
                }
                for (const Key& k : piece.keys)
                    clampedLevel |= k.level > 100;
                auto segment = CreateSegment(
                    static_cast<int32_t>(tone ? SegmentKind::Tone : SegmentKind::Noise));
                segment->m_name = piece.name;
                segment->m_colour = doc.m_tracks.Get(track)->m_colour;
                // Example: a piece from 540 s to 1800 s in an 1800 s session spans 0.3 to 1.0.
                segment->m_start = piece.keys.front().t / sessionSeconds;
                segment->m_end = piece.keys.back().t / sessionSeconds;
                // Zero because the fades are already in the volume keys that BuildSlot made.
                segment->m_fadeInSeconds = 0;
                segment->m_fadeOutSeconds = 0;
                FollowKeys(segment->m_volume, piece.keys, [](const Key& k) { return k.level; });
                if (tone) {
                    auto& t = static_cast<CSegmentTone&>(*segment);
                    t.m_overtones.SetValue(0);
                    bool beating = false;
                    for (const Key& k : piece.keys) {
                        clampedCarrier |= k.carrier < kMinCarrier || k.carrier > kMaxCarrier;
                        clampedBeat |= k.beat > kMaxBeat;
                        beating |= k.beat > 0;
                    }
                    FollowKeys(t.m_carrier, piece.keys, [](const Key& k) { return k.carrier; });
                    // Binaural settings are set only when some key beats; a piece whose beat stays
                    // 0 throughout remains a plain tone.
                    if (beating) {
                        t.m_brainwaves.SetChoice(CBrainwavesLocal::SegmentEntrainment);
                        t.m_brainwaves.SetBeatType(static_cast<int32_t>(BeatType::Binaural));
                        t.m_brainwaves.m_swapChannels = piece.leftHigher.value_or(false);
                        FollowKeys(t.m_brainwaves.m_frequency, piece.keys,
                                   [](const Key& k) { return k.beat; });
                    }
                } else {
                    auto& n = static_cast<CSegmentNoise&>(*segment);
                    n.m_noiseType = piece.noiseType;
                    n.m_smoothness.SetValue(0);
                    n.m_filter.SetValue(0);
                }
                doc.m_tracks.Get(track)->m_segments.AddSegment(std::move(segment));
            }
        }
    }
    if (clampedCarrier)
        warn("Carrier frequencies outside 20..20000 Hz were moved into that range.");
    if (clampedLevel)
        warn("Levels above 100 % were lowered to 100 %.");
    if (clampedBeat)
        warn("Beat frequencies above 100 Hz were lowered to 100 Hz.");
    if (doc.m_tracks.GetCount() == 0)
        warn("The schedule plays nothing that could be imported.");
    // The import counts as done even when no track came out of it, in which case only a warning
    // says so.
    doc.SetModified(false);
    result.ok = true;
    return result;
}

ScheduleImportResult ImportScheduleFile(const std::string& path, CVarnuDoc& doc) {
    std::vector<uint8_t> bytes;
    ScheduleImportResult result;
    if (!ReadWholeFile(path, bytes, size_t(16) << 20, &result.error)) {
        result.error = "Cannot read the schedule: " + result.error + ".";
        return result;
    }
    return ImportSchedule(std::string(bytes.begin(), bytes.end()), doc);
}
