/*
 * Builds byte images of session files and segment-preset files in the layout of one chosen file
 * version, written field by field into a member buffer. Session and Preset clear that buffer and
 * write a header. They then descend through Segment, KindPart, Music, Performer, Phrase and
 * Property, each of which checks m_version to add, drop or reorder fields. The static primitives
 * encode integers low byte first, doubles by their bit pattern, and text in an 8-bit or a UTF-16
 * form. The lower half builds fixture data: DefaultFixtureProperty, FixtureHsl and FixtureKindHue
 * give reference values, and MakeRichFixture fills a whole session through a counter-driven
 * PropertyMaker.
 */
#include "OldLayoutWriter.h"

#include <cmath>
#include <cstring>

namespace {

// Preset writes this first, where Session writes the session's own magic field instead.
constexpr int32_t kPresetMagic = 0x043438E1;

// Windows-1252 bytes 0x80..0x9F and the characters they stand for (0 = unused byte).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// UTF-8 to code points (the fixtures hold well-formed text only).
std::u32string Decode(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte decides how many continuation bytes follow: below 0x80 none, below 0xE0
        // one, below 0xF0 two, otherwise three. The lead keeps 0x3F >> extra bits (0x1F, 0x0F or
        // 0x07), and each continuation adds six more. Example: C3 B1 gives extra 1 and cp 0x03,
        // then (0x03 << 6) | 0x31 = 0xF1.
        int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        // A sequence cut short by the end of the string simply stops adding bits; i still advances
        // by extra + 1, which ends the outer loop.
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += cp;
        i += extra + 1;
    }
    return out;
}

// Code points below 0x80 and in 0xA0..0xFF keep their value as the byte. Any other code point is
// searched for in kCp1252High, where a hit at index i gives byte 0x80 + i. Anything unmatched,
// including 0x80..0x9F themselves, becomes '?'.
uint8_t ToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<uint8_t>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp)
            return static_cast<uint8_t>(0x80 + i);
    return '?';
}

} // namespace

// The string form is fixed from the version here (8-bit below 6000); only SetAnsiStrings changes
// it afterwards.
COldLayoutWriter::COldLayoutWriter(int32_t version) : m_version(version), m_ansi(version < 6000) {}

// Low byte first: -2 (0xFFFE) is written as FE FF.
void COldLayoutWriter::Int16(std::vector<uint8_t>& out, int16_t v) {
    auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
}

// Four bytes, least significant first: 900 becomes 84 03 00 00.
void COldLayoutWriter::Int32(std::vector<uint8_t>& out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>((u >> shift) & 0xFF));
}

// The double's bit pattern is copied through memcpy and its eight bytes are written least
// significant first, so the output does not depend on host byte order.
void COldLayoutWriter::Double(std::vector<uint8_t>& out, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<uint8_t>((bits >> shift) & 0xFF));
}

void COldLayoutWriter::WideString(std::vector<uint8_t>& out, const std::string& utf8) {
    std::u16string units;
    for (char32_t cp : Decode(utf8)) {
        // Code points from 0x10000 up become a surrogate pair. For example, 0x1F600 minus 0x10000
        // is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. Other code
        // points become one unit.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (cp >> 10));
            units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    // Every wide string starts with FF FE FF: a single FF byte, then 0xFFFE low byte first.
    out.push_back(0xFF);
    Int16(out, static_cast<int16_t>(0xFFFE));
    size_t n = units.size();
    // The length counts code units, not bytes, in the shortest of three forms. Below 0xFF it takes
    // one byte; below 0xFFFE an FF byte and 16 bits; otherwise FF, FFFF and 32 bits. The 300-unit
    // script in MakeRichFixture takes the middle form, FF 2C 01.
    if (n < 0xFF) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        out.push_back(0xFF);
        Int16(out, static_cast<int16_t>(n));
    } else {
        out.push_back(0xFF);
        Int16(out, static_cast<int16_t>(0xFFFF));
        Int32(out, static_cast<int32_t>(n));
    }
    // Each unit goes out low byte first, so 'A' is written as 41 00.
    for (char16_t u : units)
        Int16(out, static_cast<int16_t>(u));
}

void COldLayoutWriter::AnsiString(std::vector<uint8_t>& out, const std::string& utf8) {
    std::string bytes;
    // Conversion works one code point at a time, so each character becomes exactly one byte. The
    // length therefore counts characters: "Stimme ä" is 9 bytes of UTF-8 but writes 8.
    for (char32_t cp : Decode(utf8))
        bytes += static_cast<char>(ToCp1252(cp));
    // Below 0xFF the length fits in one byte; otherwise an FF marker precedes the 16-bit length,
    // so 300 becomes FF 2C 01.
    if (bytes.size() < 0xFF) {
        out.push_back(static_cast<uint8_t>(bytes.size()));
    } else {
        out.push_back(0xFF);
        Int16(out, static_cast<int16_t>(bytes.size()));
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void COldLayoutWriter::Count(std::vector<uint8_t>& out, uint32_t n) {
    // Below 0xFFFF the count takes two bytes; from 0xFFFF on, FF FF precedes the full 32-bit
    // count. An empty list writes 00 00.
    if (n < 0xFFFF) {
        Int16(out, static_cast<int16_t>(n));
    } else {
        Int16(out, static_cast<int16_t>(0xFFFF));
        Int32(out, static_cast<int32_t>(n));
    }
}

void COldLayoutWriter::String(const std::string& s) {
    // The form depends only on m_ansi, not on m_version, so SetAnsiStrings can pair either string
    // form with any version number.
    if (m_ansi)
        AnsiString(m_out, s);
    else
        WideString(m_out, s);
}

void COldLayoutWriter::Skipped(size_t bytes, uint8_t filler) {
    // Writes `bytes` copies of filler; only their number affects where the following fields land.
    m_out.insert(m_out.end(), bytes, filler);
}

// Writes a curve flag, the point count in 32 bits, then x and y doubles for each point. An empty
// list writes just the two integers.
void COldLayoutWriter::Graph(const FixtureGraph& g) {
    Int32(g.curved);
    Int32(static_cast<int32_t>(g.points.size()));
    for (const FixturePoint& p : g.points) {
        Double(p.x);
        Double(p.y);
    }
}

void COldLayoutWriter::Property(const FixtureProperty& p) {
    // The order is fixed in every layout: mode, three doubles, the embedded graph, four range
    // doubles, then the change rate. The temporary FixtureGraph copies the property's points.
    Int32(p.mode);
    Double(p.minimum);
    Double(p.maximum);
    Double(p.value);
    Graph({p.curved, p.points});
    Double(p.rangeLow);
    Double(p.rangeHigh);
    Double(p.lowerLimit);
    Double(p.upperLimit);
    Int32(p.changeRate);
}

void COldLayoutWriter::Files(const std::vector<FixtureFile>& files) {
    // Writes a 32-bit count, then for each file its path in the current string form followed by a
    // one-byte library flag.
    Int32(static_cast<int32_t>(files.size()));
    for (const FixtureFile& f : files) {
        String(f.path);
        Flag(f.inLibrary);
    }
}

void COldLayoutWriter::Segment(const FixtureSegment& s) {
    const int32_t v = m_version;
    // Start and end come first in every layout. Below 6000, fade seconds appear only from 510 on
    // and have no shapes, and there are no colour bytes. From 6000, each fade shape comes just
    // before its seconds.
    Double(s.start);
    Double(s.end);
    if (v < 6000) {
        if (v >= 510) {
            Double(s.fadeInSeconds);
            Double(s.fadeOutSeconds);
        }
        String(s.name);
        String(s.note);
    } else {
        Int32(s.fadeInShape);
        Double(s.fadeInSeconds);
        Int32(s.fadeOutShape);
        Double(s.fadeOutSeconds);
        String(s.name);
        String(s.note);
        Byte(s.red);
        Byte(s.green);
        Byte(s.blue);
    }
    Property(s.volume);
    Property(s.stereo);
    // Six effect properties from 6036, four before; in the older layouts effects[4] and effects[5]
    // are not written.
    for (int i = 0; i < (v < 6036 ? 4 : 6); ++i)
        Property(s.effects[i]);

    // Brainwave record; the swap flag exists only from 7011.
    Flag(s.bwEnabled);
    Int32(s.bwBeatType);
    Flag(s.bwSegmentSource);
    Property(s.bwStrength);
    Property(s.bwFrequency);
    if (v >= 7011)
        Flag(s.bwSwap);

    // Bilateral record; blExtra sits between strength and rate only below 6000.
    Flag(s.blEnabled);
    Flag(s.blInverse);
    Flag(s.blAlternate);
    Flag(s.blSegmentSource);
    Property(s.blStrength);
    if (v < 6000)
        Property(s.blExtra);
    Property(s.blRate);

    // The kind-specific fields follow directly, with nothing marking where the common part ends.
    KindPart(s);
}

void COldLayoutWriter::KindPart(const FixtureSegment& s) {
    const int32_t v = m_version;
    // A kind outside 0..6 adds nothing, so only the common part is written. Voice and nature both
    // write Files; voice and external audio both write script.
    switch (s.kind) {
    case 0: // voice
        Files(s.files);
        Int32(s.order);
        Property(s.gap);
        String(s.script);
        break;
    case 1: // music
        // Music has three layouts. Below 6000: a counted list of raw settings and two properties.
        // From 6000 to 6035: six properties, including discarded, then the music record. From
        // 6036: four settings, the properties in another order with harmony from 6050 and melody
        // from 7000, then the music record.
        if (v < 6000) {
            Int32(static_cast<int32_t>(s.oldSettings.size()));
            for (int32_t x : s.oldSettings)
                Int32(x);
            Property(s.oldProperties[0]);
            Property(s.oldProperties[1]);
        } else if (v < 6036) {
            Property(s.performers);
            Property(s.discarded);
            Property(s.percussions);
            Property(s.drums);
            Property(s.ambience);
            Property(s.tempo);
            Music(s.music);
        } else {
            Int32(s.drumKit);
            Int32(s.panMode);
            Int32(s.phraseMode);
            Int32(s.phraseLength);
            for (const FixtureProperty* p :
                 {&s.phrases, &s.repetitions, &s.improvisation, &s.intervals, &s.density})
                Property(*p);
            if (v >= 6050)
                Property(s.harmony);
            if (v >= 7000)
                Property(s.melody);
            for (const FixtureProperty* p :
                 {&s.percussions, &s.drums, &s.ambience, &s.performers, &s.tempo})
                Property(*p);
            Music(s.music);
        }
        break;
    case 2: // nature
        Files(s.files);
        Flag(s.random);
        // Four filler bytes follow the random flag in files up to and including 6000.
        if (v <= 6000)
            Skipped(4, 0xA5);
        Property(s.change);
        if (v >= 7000)
            Property(s.transition);
        break;
    case 3: // tone
        // The tune-to-music integer exists only in the 510..5999 layouts; tone writes it before
        // its properties, noise after them.
        if (v >= 510 && v < 6000)
            Int32(s.tuneToMusic);
        Property(s.carrier);
        Property(s.overtones);
        break;
    case 4: // noise
        Int32(s.noiseType);
        Property(s.smoothness);
        Property(s.filter);
        Property(s.frequency);
        Property(s.sharpness);
        if (v >= 510 && v < 6000)
            Int32(s.tuneToMusic);
        break;
    case 5: // breathwork
        Int32(s.pattern);
        Property(s.cycle);
        if (v >= 7010)
            Int32(s.voiceChoice);
        Property(s.voice);
        Property(s.breathing);
        Property(s.heartbeatLevel);
        Property(s.heartbeatRate);
        break;
    case 6: // external audio
        String(s.path);
        // From 7003, trim times and a loop mode replace the single loop byte; the script follows
        // only from 6040.
        if (v >= 7003) {
            Double(s.trimStartSeconds);
            Double(s.trimEndSeconds);
            Int32(s.loopMode);
        } else {
            Byte(s.oldLoopByte);
        }
        if (v >= 6040)
            String(s.script);
        break;
    default:
        break;
    }
}

void COldLayoutWriter::Note(const FixtureNote& n) {
    // A 32-bit key and three doubles, 28 bytes per note.
    Int32(n.key);
    Double(n.length);
    Double(n.spare1);
    Double(n.spare2);
}

void COldLayoutWriter::Phrase(const FixturePhrase& p) {
    // Chord and note lists use plain 32-bit counts. Triads and the three slot lists use Count,
    // which switches to FF FF plus 32 bits at 0xFFFF entries.
    Int32(p.slotCount);
    Int32(p.melodyMode);
    Int32(p.rhythmMode);
    Int32(static_cast<int32_t>(p.chords.size()));
    for (const FixtureChord& c : p.chords) {
        Int16(c.degree);
        Double(c.length);
        Count(m_out, static_cast<uint32_t>(c.triad.size()));
        for (int16_t d : c.triad)
            Int16(d);
    }
    Int32(static_cast<int32_t>(p.notes.size()));
    for (const FixtureNote& n : p.notes)
        Note(n);
    Count(m_out, static_cast<uint32_t>(p.slotDegrees.size()));
    for (int32_t d : p.slotDegrees)
        Int32(d);
    Count(m_out, static_cast<uint32_t>(p.slotPitches.size()));
    for (int32_t k : p.slotPitches)
        Int32(k);
    Count(m_out, static_cast<uint32_t>(p.slotOnsets.size()));
    // Each onset is a single byte.
    for (uint8_t o : p.slotOnsets)
        Byte(o);
}

void COldLayoutWriter::Performer(const FixturePerformer& p) {
    Int32(p.instrument);
    Flag(p.drum);
    Int32(p.melodyStyle);
    Int32(p.rhythmStyle);
    Int32(p.centreKey);
    // The key range exists only from 7000; every field after it is written in all layouts.
    if (m_version >= 7000) {
        Int32(p.lowestKey);
        Int32(p.highestKey);
    }
    Int32(p.motifLength);
    Int32(p.shortestNote);
    Int32(p.longestNote);
    Int32(p.channel);
    Phrase(p.basePhrase);
    Phrase(p.currentPhrase);
    Int32(static_cast<int32_t>(p.notes.size()));
    for (const FixtureNote& n : p.notes)
        Note(n);
    Double(p.baseDynamic);
    Double(p.spare);
    Double(p.dynamicLevel);
}

void COldLayoutWriter::Music(const FixtureMusic& m) {
    // current marks the 6036+ layout, which drops the four filler bytes after improvisation and
    // adds panMode after performerLimit. performerCount is written as given, independently of the
    // performers list, whose own count comes later.
    const bool current = m_version >= 6036;
    Int32(m.performerCount);
    Int16(m.scaleKey);
    Int32(m.scaleMode);
    Int32(m.beatsPerBar);
    Int32(m.barsPerPhrase);
    // Six doubles in file order, taken from one initializer list.
    for (double d : {m.twoChordProbability, m.spare6, m.intervalRange, m.slotLength,
                     m.minNoteLength, m.maxNoteLength})
        Double(d);
    Int32(m.phraseCount);
    Double(m.themeVariationProbability);
    Int32(m.repetitions);
    Int32(m.phraseMode);
    Double(m.improvisation);
    if (!current)
        Skipped(4, 0x5A);
    Int32(m.variationMode);
    Int32(m.drumLimit);
    Int32(m.spare18);
    // The orchestra uses Count, while performers and phrases below use 32-bit counts.
    Count(m_out, static_cast<uint32_t>(m.orchestra.size()));
    for (int32_t id : m.orchestra)
        Int32(id);
    Int32(m.performerLimit);
    if (current)
        Int32(m.panMode);
    Int32(m.spare22);
    Int32(m.drumKit);
    Int32(static_cast<int32_t>(m.performers.size()));
    for (const FixturePerformer& p : m.performers)
        Performer(p);
    Int32(static_cast<int32_t>(m.phrases.size()));
    for (const FixturePhrase& p : m.phrases)
        Phrase(p);
    // The current phrase comes last, with no count in front.
    Phrase(m.currentPhrase);
}

std::vector<uint8_t> COldLayoutWriter::Session(const FixtureSession& session) {
    const int32_t v = m_version;
    // The buffer is cleared first because the previous call moved it out, leaving it in a valid
    // but unspecified state.
    m_out.clear();
    Int32(session.magic);
    Int32(v);
    Int32(session.sessionSeconds);
    if (v < 6000) {
        // A table of the old program: n × (string, 8 bytes, 8 bytes), not used any more.
        Int32(2);
        // Each entry is a label followed by 1.25 and -7.5; these values are fixed and not taken
        // from the session.
        for (const char* label : {"Alpha", "Theta"}) {
            String(label);
            Double(1.25);
            Double(-7.5);
        }
    }
    Int32(static_cast<int32_t>(session.tracks.size()));
    for (const FixtureTrack& t : session.tracks) {
        Int32(t.kind);
        if (v < 6000) {
            // Old layouts store one flag, written as the inverse of mute, before the name. New
            // layouts store name, colour, mute and solo.
            Flag(!t.mute);
            String(t.name);
        } else {
            String(t.name);
            Byte(t.red);
            Byte(t.green);
            Byte(t.blue);
            Flag(t.mute);
            Flag(t.solo);
        }
        Int32(static_cast<int32_t>(t.segments.size()));
        for (const FixtureSegment& s : t.segments) {
            // In a session each segment is preceded by its kind, because Segment itself writes
            // none.
            Int32(s.kind);
            Segment(s);
        }
    }
    if (v < 6000) {
        // Before 6000, two fixed blocks follow the tracks. Each block is four 0xC3 bytes, a count
        // of 3, then three pairs (0.1 × (i + k), 0.9), so the second block's pairs start at 0.1.
        for (int k = 0; k < 2; ++k) {
            Skipped(4, 0xC3);
            Int32(3);
            for (int i = 0; i < 3; ++i) {
                Double(0.1 * (i + k));
                Double(0.9);
            }
        }
    }
    // The three session graphs and the notes appear in every layout; the video path appears only
    // from 6040.
    Graph(session.entrainment);
    Graph(session.bilateral);
    Graph(session.volume);
    String(session.notes);
    if (v >= 6040)
        String(session.backgroundVideo);
    // Moving hands the bytes to the caller without copying them.
    return std::move(m_out);
}

std::vector<uint8_t> COldLayoutWriter::Preset(const std::string& category,
                                              const FixtureSegment& segment) {
    // Writes the fixed magic, the version and the category string, then the segment record. Unlike
    // in Session, no kind field precedes the segment.
    m_out.clear();
    Int32(kPresetMagic);
    Int32(m_version);
    String(category);
    Segment(segment);
    return std::move(m_out);
}

FixtureProperty DefaultFixtureProperty(double minimum, double maximum, double value) {
    FixtureProperty p;
    p.mode = 0;
    p.minimum = minimum;
    p.maximum = maximum;
    p.value = value;
    p.curved = 0;
    // The graph level is the value's relative position plus 0.0001: bounds 0..100 with value 50
    // give two points at 0.5001.
    double level = (value - minimum) / (maximum - minimum) + 0.0001;
    p.points = {{0.0, level}, {1.0, level}};
    p.rangeLow = p.lowerLimit = minimum;
    p.rangeHigh = p.upperLimit = maximum;
    p.changeRate = 3;
    return p;
}

void FixtureHsl(double hue, double saturation, double lightness, uint8_t& red, uint8_t& green,
                uint8_t& blue) {
    // Truncates rather than rounds: 0.999 × 255 = 254.7 gives 254.
    auto byte = [](double c) { return static_cast<uint8_t>(static_cast<int>(c * 255.0)); };
    // Zero saturation gives grey, with all three channels taken from the lightness.
    if (saturation == 0.0) {
        red = green = blue = byte(lightness);
        return;
    }
    // q and p are the upper and lower channel levels. Each channel is a piecewise function of the
    // hue shifted by +1/3, 0 or -1/3, wrapped once into 0..1.
    const double q = lightness <= 0.5 ? lightness * (1.0 + saturation)
                                      : lightness + saturation - lightness * saturation;
    const double p = 2.0 * lightness - q;
    auto channel = [&](double t) {
        if (t < 0.0)
            t += 1.0;
        else if (t > 1.0)
            t -= 1.0;
        if (6.0 * t < 1.0)
            return p + (q - p) * 6.0 * t;
        if (2.0 * t < 1.0)
            return q;
        if (3.0 * t < 2.0)
            return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
        return p;
    };
    // Example: hue 0, saturation 1 and lightness 0.5 give q 1 and p 0. Red uses t = 1/3, where 2t
    // < 1 returns q. Green uses t = 0, which gives p. Blue wraps to 2/3 and gives 0. The result is
    // 255, 0, 0.
    red = byte(channel(hue + 1.0 / 3.0));
    green = byte(channel(hue));
    blue = byte(channel(hue - 1.0 / 3.0));
}

double FixtureKindHue(int32_t kind) {
    static const double kHues[7] = {0.17, 0.22, 0.30, 0.50, 0.60, 0.72, 0.82};
    // Kinds outside 0..6 get hue 0.0.
    return kind >= 0 && kind < 7 ? kHues[kind] : 0.0;
}

// ---- The rich fixture -----------------------------------------------------------------------

namespace {

// Each call gives a property with values of its own: mode, bounds, value, a three-point graph
// (curved every other time) and auto-graph limits inside the bounds.
class PropertyMaker {
public:
    FixtureProperty operator()(double minimum, double maximum) {
        // k runs 1, 2, 3 … across calls, so each property depends on how many were made before it.
        // The first call on (0, 100) gives mode 1, bounds 0.001..99.999, value 0.001 + 99.998 ×
        // 0.187 ≈ 18.70, curved 1 and change rate 1.
        const int k = ++m_seed;
        FixtureProperty p;
        p.mode = k % 3;
        p.minimum = minimum + 0.001 * k;
        p.maximum = maximum - 0.001 * k;
        const double span = p.maximum - p.minimum;
        // The fmod result is below 0.9, so the value always stays inside the bounds.
        p.value = p.minimum + span * std::fmod(0.05 + 0.137 * k, 0.9);
        p.curved = k % 2;
        p.points = {{0.0, std::fmod(0.11 * k, 1.0)},
                    {0.25 + 0.01 * (k % 50), std::fmod(0.37 * k, 1.0)},
                    {1.0, std::fmod(0.73 * k, 1.0)}};
        p.rangeLow = p.minimum;
        p.rangeHigh = p.maximum;
        // Lower limit sits 10% of the span above the minimum, upper limit 20% below the maximum.
        p.lowerLimit = p.minimum + span * 0.1;
        p.upperLimit = p.maximum - span * 0.2;
        p.changeRate = k % 7;
        return p;
    }

private:
    int m_seed = 0;
};

FixturePhrase MakePhrase(int k) {
    FixturePhrase p;
    // k shifts every field, so phrases built with different k differ. The second chord has an
    // empty triad, which exercises a zero Count.
    p.slotCount = 32 + k;
    p.melodyMode = k % 4;
    p.rhythmMode = (k + 1) % 4;
    p.chords = {{static_cast<int16_t>(k % 7), 2.0 + k, {1, 3, 5}},
                {static_cast<int16_t>(-1 - k), 1.5, {}}};
    p.notes = {{60 + k, 0.5, 1.25, -2.5}, {-1, 0.125 * k, 0.0, 3.0}};
    p.slotDegrees = {k, -k, 6};
    p.slotPitches = {60 + k, 62, 64, 65};
    p.slotOnsets = {1, 0, static_cast<uint8_t>(k & 1)};
    return p;
}

FixtureMusic MakeMusic() {
    FixtureMusic m;
    m.performerCount = 250; // more than were stored: the reader takes the number read
    m.scaleKey = -3;
    m.scaleMode = 5;
    m.beatsPerBar = 3;
    m.barsPerPhrase = 8;
    m.twoChordProbability = 0.625;
    m.spare6 = -1.5;
    m.intervalRange = 7.75;
    m.slotLength = 0.25;
    m.minNoteLength = 0.375;
    m.maxNoteLength = 3.5;
    m.phraseCount = 6;
    m.themeVariationProbability = 0.3125;
    m.repetitions = 5;
    m.phraseMode = 2;
    m.improvisation = 0.875;
    m.variationMode = 3;
    m.drumLimit = 4;
    m.spare18 = 18;
    m.orchestra = {5, 17, 42};
    m.performerLimit = 300; // lowered to 127 on reading
    m.panMode = 2;
    m.spare22 = 22;
    m.drumKit = 6;
    // Three performers, the last one a drum on channel 127. Their phrases use k 0..2 and 5..7, and
    // the music's own phrases use 10..12, so no two phrases are equal.
    for (int i = 0; i < 3; ++i) {
        FixturePerformer p;
        p.instrument = 10 + i;
        p.drum = i == 2;
        p.melodyStyle = i;
        p.rhythmStyle = 3 - i;
        p.centreKey = 55 + i;
        p.lowestKey = 40 + i;
        p.highestKey = 70 + i;
        p.motifLength = 3 + i;
        p.shortestNote = 2 + i;
        p.longestNote = 12 + i;
        p.channel = i == 2 ? 127 : i;
        p.basePhrase = MakePhrase(i);
        p.currentPhrase = MakePhrase(i + 5);
        p.notes = {{48 + i, 1.0 + i, 0.5, 0.25}};
        p.baseDynamic = 0.25 + 0.125 * i;
        p.spare = 9.0 + i;
        p.dynamicLevel = 0.75 - 0.125 * i;
        m.performers.push_back(p);
    }
    m.phrases = {MakePhrase(10), MakePhrase(11)};
    m.currentPhrase = MakePhrase(12);
    return m;
}

// The common part of every segment, distinct per segment through the property maker.
FixtureSegment MakeSegment(PropertyMaker& make, int32_t kind, double start, double end, int n) {
    // n offsets the fades, the shapes (mod 8) and the colours. The properties are drawn in a fixed
    // order, so reordering these calls changes every later value.
    FixtureSegment s;
    s.kind = kind;
    s.start = start;
    s.end = end;
    s.fadeInShape = (2 + n) % 8;
    s.fadeInSeconds = 4.5 + n;
    s.fadeOutShape = (5 + n) % 8;
    s.fadeOutSeconds = 6.25 + n;
    s.name = "Segment " + std::to_string(n) + " ñ";
    // The en dash and curly quotes lie outside ToCp1252's identity ranges, so the 8-bit form must
    // search kCp1252High for them.
    s.note = "Note " + std::to_string(n) + " – “quoted”";
    s.red = static_cast<uint8_t>(200 - n);
    s.green = static_cast<uint8_t>(10 + 3 * n);
    s.blue = static_cast<uint8_t>(100 + n);
    s.volume = make(0, 100);
    s.stereo = make(0, 100);
    for (FixtureProperty& e : s.effects)
        e = make(0, 100);
    s.bwEnabled = true;
    s.bwBeatType = 1 + n % 4;
    s.bwSegmentSource = n % 2 == 0;
    s.bwStrength = make(0, 100);
    s.bwFrequency = make(0.1, 100);
    s.bwSwap = true;
    s.blEnabled = true;
    s.blInverse = n % 2 == 1;
    s.blAlternate = true;
    s.blSegmentSource = n % 2 == 1;
    s.blStrength = make(0, 100);
    s.blExtra = make(0, 100);
    s.blRate = make(1, 1200);
    return s;
}

} // namespace

FixtureSession MakeRichFixture() {
    // One track per kind 0..6 in kind order, with its own colour, mute on kinds 2 and 5, and solo
    // on kind 3. Fields of the old and new layouts are both filled, so the fixture can be written
    // at any version.
    PropertyMaker make;
    FixtureSession f;
    f.sessionSeconds = 900;
    const char* const names[7] = {"Stimme ä", "Orchestra", "Forest", "Carrier",
                                  "Rain",     "Breath",    "Songs"};
    for (int32_t kind = 0; kind < 7; ++kind) {
        FixtureTrack t;
        t.kind = kind;
        t.name = names[kind];
        t.red = static_cast<uint8_t>(17 * kind + 1);
        t.green = static_cast<uint8_t>(250 - kind);
        t.blue = static_cast<uint8_t>(33 + kind);
        t.mute = kind == 2 || kind == 5;
        t.solo = kind == 3;
        f.tracks.push_back(t);
    }

    FixtureSegment voice = MakeSegment(make, 0, 0.05, 0.2, 0);
    // The first path contains a non-ASCII character; the second is flagged as outside the library.
    voice.files = {{"Voice/Relax €.ogg", true}, {"/home/me/count down.wav", false}};
    voice.order = 0;
    voice.gap = make(0, 30);
    voice.script = std::string(300, 's'); // the long length form of both string kinds
    f.tracks[0].segments.push_back(voice);

    FixtureSegment music = MakeSegment(make, 1, 0.1, 0.9, 1);
    music.drumKit = 4;
    music.panMode = 1;
    music.phraseMode = 3;
    music.phraseLength = 4;
    for (FixtureProperty* p : {&music.phrases, &music.repetitions})
        *p = make(1, 10);
    for (FixtureProperty* p : {&music.improvisation, &music.intervals, &music.density,
                               &music.melody, &music.percussions, &music.drums, &music.ambience})
        *p = make(0, 100);
    music.harmony = make(25, 100);
    // Out of the range the reader restores, and in graph mode, so that the reset shows.
    music.performers = make(1, 150);
    music.performers.mode = 1;
    music.performers.value = 140.0;
    music.tempo = make(20, 200);
    music.music = MakeMusic();
    // oldSettings and oldProperties are written only below 6000, and discarded only from 6000 to
    // 6035.
    music.oldSettings = {3, 1, 4, 1, 5};
    music.oldProperties[0] = make(0, 100);
    music.oldProperties[1] = make(0, 100);
    music.discarded = make(0, 100);
    f.tracks[1].segments.push_back(music);

    FixtureSegment nature = MakeSegment(make, 2, 0.0, 1.0, 2);
    nature.files = {{"Nature/Creek.ogg", true}, {"Nature/Wind.ogg", true}};
    nature.random = false;
    nature.change = make(1, 10);
    nature.transition = make(1, 30);
    f.tracks[2].segments.push_back(nature);

    FixtureSegment tone = MakeSegment(make, 3, 0.3, 0.7, 3);
    // tuneToMusic is written only for versions 510..5999.
    tone.tuneToMusic = 1;
    tone.carrier = make(20, 20000);
    tone.overtones = make(0, 10);
    f.tracks[3].segments.push_back(tone);

    FixtureSegment noise = MakeSegment(make, 4, 0.2, 0.95, 4);
    noise.tuneToMusic = 1;
    noise.noiseType = 2;
    noise.smoothness = make(0, 100);
    noise.filter = make(0, 100);
    noise.frequency = make(100, 3000);
    noise.sharpness = make(0, 100);
    f.tracks[4].segments.push_back(noise);

    FixtureSegment breath = MakeSegment(make, 5, 0.4, 0.6, 5);
    breath.pattern = 9;
    breath.cycle = make(1, 60);
    breath.voiceChoice = 1;
    breath.voice = make(0, 100);
    breath.breathing = make(0, 100);
    breath.heartbeatLevel = make(0, 100);
    breath.heartbeatRate = make(40, 90);
    f.tracks[5].segments.push_back(breath);

    // Two external audio segments: once has loop mode 0 and loop byte 0, while looped has both
    // nonzero, so either layout tells them apart. The empty script writes only a zero length.
    FixtureSegment once = MakeSegment(make, 6, 0.1, 0.2, 6);
    once.path = "/music/Once.flac";
    once.trimStartSeconds = 2.0;
    once.trimEndSeconds = 32.0;
    once.loopMode = 0;
    once.oldLoopByte = 0;
    once.script = "Once upon a time";
    FixtureSegment looped = MakeSegment(make, 6, 0.6, 0.8, 7);
    looped.path = "/music/Loop.wav";
    looped.trimStartSeconds = 1.5;
    looped.trimEndSeconds = 9.75;
    looped.loopMode = 2;
    looped.oldLoopByte = 7; // any nonzero byte is a simple loop
    looped.script = "";
    f.tracks[6].segments = {once, looped};

    // Session graphs with three, two and four points and differing curve flags.
    f.entrainment = {1, {{0.0, 0.2}, {0.5, 0.05}, {1.0, 0.1}}};
    f.bilateral = {0, {{0.0, 0.01}, {1.0, 0.5}}};
    f.volume = {1, {{0.0, 0.25}, {0.125, 0.5}, {0.875, 0.5}, {1.0, 0.0}}};
    // Mixes an identity-range character with ones found only through kCp1252High.
    f.notes = "Session notes – café “quoted” €5";
    f.backgroundVideo = "/videos/Sea.mp4";
    return f;
}
