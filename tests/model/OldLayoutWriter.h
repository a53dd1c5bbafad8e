#pragma once
// A test-side writer of session and preset files in every layout the reader accepts (versions
// 500..5999 and 6027..7012), written field by field from the file layout tables and never through
// the model's own Serialize, so that the reader is checked against an independent description.
// The session to write is a plain description (FixtureSession); MakeRichFixture() fills one with
// distinctive values in every field of every segment kind. Any thread; no shared state.

#include <cstdint>
#include <string>
#include <vector>

struct FixturePoint {
    double x = 0.0;
    double y = 0.0;
};

struct FixtureProperty {
    int32_t mode = 0;
    double minimum = 0.0;
    double maximum = 100.0;
    double value = 50.0;
    int32_t curved = 0;
    std::vector<FixturePoint> points{{0.0, 0.5}, {1.0, 0.5}};
    double rangeLow = 0.0;
    double rangeHigh = 100.0;
    double lowerLimit = 0.0;
    double upperLimit = 100.0;
    int32_t changeRate = 3;
};

struct FixtureGraph {
    int32_t curved = 0;
    std::vector<FixturePoint> points{{0.0, 0.5}, {1.0, 0.5}};
};

struct FixtureFile {
    std::string path;
    bool inLibrary = false;
};

struct FixtureNote {
    int32_t key = -1;
    double length = 0.0;
    double spare1 = 0.0;
    double spare2 = 0.0;
};

struct FixtureChord {
    int16_t degree = 0;
    double length = 0.0;
    std::vector<int16_t> triad;
};

struct FixturePhrase {
    int32_t slotCount = 0;
    int32_t melodyMode = 3;
    int32_t rhythmMode = 3;
    std::vector<FixtureChord> chords;
    std::vector<FixtureNote> notes;
    std::vector<int32_t> slotDegrees;
    std::vector<int32_t> slotPitches;
    std::vector<uint8_t> slotOnsets;
};

struct FixturePerformer {
    int32_t instrument = 0;
    bool drum = false;
    int32_t melodyStyle = 0;
    int32_t rhythmStyle = 0;
    int32_t centreKey = 60;
    int32_t lowestKey = 30;
    int32_t highestKey = 85;
    int32_t motifLength = 2;
    int32_t shortestNote = 4;
    int32_t longestNote = 16;
    int32_t channel = 0;
    FixturePhrase basePhrase;
    FixturePhrase currentPhrase;
    std::vector<FixtureNote> notes;
    double baseDynamic = 0.35;
    double spare = 0.0;
    double dynamicLevel = 0.35;
};

struct FixtureMusic {
    int32_t performerCount = 0;
    // CMusicParams in file order.
    int16_t scaleKey = 0;
    int32_t scaleMode = 0;
    int32_t beatsPerBar = 4;
    int32_t barsPerPhrase = 4;
    double twoChordProbability = 0.8;
    double spare6 = 0.0;
    double intervalRange = 4.2;
    double slotLength = 0.125;
    double minNoteLength = 0.5;
    double maxNoteLength = 2.0;
    int32_t phraseCount = 4;
    double themeVariationProbability = 0.5;
    int32_t repetitions = 1;
    int32_t phraseMode = 0;
    double improvisation = 0.4;
    int32_t variationMode = 2;
    int32_t drumLimit = 1;
    int32_t spare18 = 0;
    std::vector<int32_t> orchestra;
    int32_t performerLimit = 127;
    int32_t panMode = 0;
    int32_t spare22 = 1;
    int32_t drumKit = 0;
    std::vector<FixturePerformer> performers;
    std::vector<FixturePhrase> phrases;
    FixturePhrase currentPhrase;
};

/// One segment; only the fields of its kind are written.
struct FixtureSegment {
    int32_t kind = 0;
    double start = 0.0;
    double end = 0.0;
    int32_t fadeInShape = 1;
    double fadeInSeconds = 3.0;
    int32_t fadeOutShape = 1;
    double fadeOutSeconds = 3.0;
    std::string name;
    std::string note;
    uint8_t red = 0, green = 0, blue = 0;
    FixtureProperty volume;
    FixtureProperty stereo;
    FixtureProperty effects[6];
    // Brainwaves record.
    bool bwEnabled = false;
    int32_t bwBeatType = 0;
    bool bwSegmentSource = false;
    FixtureProperty bwStrength;
    FixtureProperty bwFrequency;
    bool bwSwap = false;
    // Bilateral record; `blExtra` is the property that files before 6000 hold before the rate.
    bool blEnabled = false;
    bool blInverse = false;
    bool blAlternate = false;
    bool blSegmentSource = false;
    FixtureProperty blStrength;
    FixtureProperty blExtra;
    FixtureProperty blRate;
    // Voice and nature.
    std::vector<FixtureFile> files;
    int32_t order = 0;
    FixtureProperty gap;
    std::string script;
    bool random = true;
    FixtureProperty change;
    FixtureProperty transition;
    // Music: the four settings, the twelve properties in file order and the music record.
    // `oldSettings` and `oldProperties` are the generator settings of files before 6000, and
    // `discarded` the record that 6027..6035 files hold after Performers.
    int32_t drumKit = 0, panMode = 0, phraseMode = 0, phraseLength = 2;
    FixtureProperty phrases, repetitions, improvisation, intervals, density, harmony, melody,
        percussions, drums, ambience, performers, tempo;
    FixtureMusic music;
    std::vector<int32_t> oldSettings;
    FixtureProperty oldProperties[2];
    FixtureProperty discarded;
    // Tone and noise.
    int32_t tuneToMusic = 0;
    FixtureProperty carrier, overtones;
    int32_t noiseType = 1;
    FixtureProperty smoothness, filter, frequency, sharpness;
    // Breathwork.
    int32_t pattern = 0;
    FixtureProperty cycle;
    int32_t voiceChoice = 0;
    FixtureProperty voice, breathing, heartbeatLevel, heartbeatRate;
    // External audio; files before 7003 store only a loop byte.
    std::string path;
    double trimStartSeconds = 0.0;
    double trimEndSeconds = 0.0;
    int32_t loopMode = 0;
    uint8_t oldLoopByte = 0;
    // Never written: what reading should leave in the segment, for the tests' expectations.
    double mediaSeconds = 0.0;
    bool composedMusic = false;
};

struct FixtureTrack {
    int32_t kind = 0;
    std::string name;
    uint8_t red = 0, green = 0, blue = 0;
    bool mute = false;
    bool solo = false;
    std::vector<FixtureSegment> segments;
};

struct FixtureSession {
    int32_t magic = 0x0440C766;
    int32_t sessionSeconds = 1200;
    std::vector<FixtureTrack> tracks;
    FixtureGraph entrainment;
    FixtureGraph bilateral;
    FixtureGraph volume;
    std::string notes;
    std::string backgroundVideo;
};

/// Writes sessions and presets in the layout of one file version.
class COldLayoutWriter {
public:
    /// Strings are written as 8-bit (Windows-1252) text for versions before 6000 and as UTF-16
    /// from 6000 on, unless SetAnsiStrings says otherwise.
    explicit COldLayoutWriter(int32_t version);

    void SetAnsiStrings(bool ansi) { m_ansi = ansi; }
    int32_t Version() const { return m_version; }

    std::vector<uint8_t> Session(const FixtureSession& session);
    /// A segment preset file: magic 0x043438E1, version, category, segment record.
    std::vector<uint8_t> Preset(const std::string& category, const FixtureSegment& segment);

    // Primitive encodings, public for tests that build records by hand.
    static void Int16(std::vector<uint8_t>& out, int16_t v);
    static void Int32(std::vector<uint8_t>& out, int32_t v);
    static void Double(std::vector<uint8_t>& out, double v);
    /// UTF-16 string: FF FE FF, then the length in one of its three forms, then the code units.
    static void WideString(std::vector<uint8_t>& out, const std::string& utf8);
    /// 8-bit string: one length byte below 0xFF, else FF and a 16-bit length (below 0xFFFF).
    /// The text is converted from UTF-8 to Windows-1252 (characters outside it become '?').
    static void AnsiString(std::vector<uint8_t>& out, const std::string& utf8);
    /// Count of the music records' plain lists.
    static void Count(std::vector<uint8_t>& out, uint32_t n);

private:
    void Byte(uint8_t v) { m_out.push_back(v); }
    void Flag(bool v) { m_out.push_back(v ? 1 : 0); }
    void Int16(int16_t v) { Int16(m_out, v); }
    void Int32(int32_t v) { Int32(m_out, v); }
    void Double(double v) { Double(m_out, v); }
    void String(const std::string& s);
    void Skipped(size_t bytes, uint8_t filler);

    void Graph(const FixtureGraph& g);
    void Property(const FixtureProperty& p);
    void Files(const std::vector<FixtureFile>& files);
    void Segment(const FixtureSegment& s);
    void KindPart(const FixtureSegment& s);
    void Music(const FixtureMusic& m);
    void Performer(const FixturePerformer& p);
    void Phrase(const FixturePhrase& p);
    void Note(const FixtureNote& n);

    int32_t m_version;
    bool m_ansi;
    std::vector<uint8_t> m_out;
};

/// A property as a newly created one holds it after Init(minimum, maximum) and SetValue(value):
/// Value mode, a flat two-point graph 0.0001 above the value's level, auto-graph limits at the
/// bounds, moderate change rate.
FixtureProperty DefaultFixtureProperty(double minimum, double maximum, double value);

/// A session with one track per kind in kind order (two external audio segments), every field
/// set to a value that differs from its default and from the other fields.
FixtureSession MakeRichFixture();

/// The usual HSL-to-RGB conversion, each channel times 255 truncated to a byte (red, green,
/// blue), written here independently of the model's.
void FixtureHsl(double hue, double saturation, double lightness, uint8_t& red, uint8_t& green,
                uint8_t& blue);

/// The default hue of a segment kind.
double FixtureKindHue(int32_t kind);
