/*
 * Runs two soundness checks on one fuzz input, and each returns an empty string when the input was
 * handled soundly. The session check loads the bytes into a new session and requires that a
 * refused load leave the reset state. An accepted file must survive a store, load and store round
 * trip byte for byte, and is then loaded again with a deterministic media-length query installed.
 * The preset check writes the bytes as a preset file in a per-process temporary folder and applies
 * it to a prepared segment of a chosen kind. It compares snapshots taken before and after, then
 * rereads the segment's record over three generations. Both checks install the shared media-length
 * query through a scoped guard, so calls must not overlap.
 */
#include "FuzzEntries.h"

#include "model/Archive.h"
#include "model/MediaLength.h"
#include "model/SegmentMusic.h"
#include "model/SegmentNoise.h"
#include "model/SegmentPresets.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// A length for every path, derived from the path alone, so that runs repeat exactly.
class HashedMediaLength : public IMediaLengthQuery {
public:
    // Hashes the path bytes with a 32-bit xor-multiply hash, so the same path always gets the same
    // length and no file on disk is needed.
    double FileSeconds(const std::string& path) override {
        uint32_t h = 2166136261u;
        for (unsigned char c : path)
            h = (h ^ c) * 16777619u;
        // When h % 4 is 0 the path reports 0 seconds. Otherwise h % 7200 has the same remainder
        // mod 4 as h, so the length always lies 0.25, 0.5 or 0.75 past a whole second, from 0.25
        // up to 1799.75 (for h % 7200 = 7199).
        return h % 4 == 0 ? 0.0 : (h % 7200) / 4.0;
    }
};

// Installs the query for the guard's lifetime and sets it back to nullptr on destruction, so any
// return made after the guard exists leaves no query pointing at a dead object.
class ScopedMediaQuery {
public:
    explicit ScopedMediaQuery(IMediaLengthQuery* query) { SetMediaLengthQuery(query); }
    ~ScopedMediaQuery() { SetMediaLengthQuery(nullptr); }
};

// Compares byte by byte up to the shorter length; an empty result means the two are equal. When
// one is a prefix of the other, the position reported is the shorter size: 10 equal bytes against
// 12 give "sizes 10 and 12, first difference at byte 10".
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = std::min(a.size(), b.size());
    size_t at = 0;
    while (at < n && a[at] == b[at])
        ++at;
    if (at == n && a.size() == b.size())
        return {};
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at byte " + std::to_string(at);
}

// What a refused open must leave: the reset, untitled new session.
std::string NotResetSession(const CVarnuDoc& doc) {
    if (doc.m_sessionSeconds != CVarnuDoc::kNewSessionSeconds)
        return "session length " + std::to_string(doc.m_sessionSeconds);
    if (doc.m_tracks.GetCount() != 7)
        return "track count " + std::to_string(doc.m_tracks.GetCount());
    // Each of the seven tracks must have the kind equal to its index, no name, no segments, no
    // mute or solo, and the default colour for that index.
    for (int i = 0; i < 7; ++i) {
        const CTrack* t = doc.m_tracks.Get(i);
        if (t->m_kind != i || !t->m_name.empty() || t->m_segments.GetCount() != 0 || t->m_mute ||
            t->m_solo || !(t->m_colour == CTracks::DefaultColour(i)))
            return "track " + std::to_string(i) + " is not a new track";
    }
    if (!doc.m_notes.empty() || !doc.m_backgroundVideo.empty())
        return "notes or background video kept";
    // The new session's volume graph is taken to be two points with the value 0.5 at position 0.5;
    // any other point count or value fails.
    if (doc.m_volumeGraph.GetPointCount() != 2 || doc.m_volumeGraph.Evaluate(0.5) != 0.5)
        return "volume graph kept";
    if (!doc.GetPath().empty() || doc.IsModified())
        return "path or modified flag kept";
    return {};
}

} // namespace

std::string CheckSessionInput(const uint8_t* data, size_t size) {
    // Copied because the bytes are read three times and the last load moves them.
    std::vector<uint8_t> input(data, data + size);
    CVarnuDoc doc;
    // Starting from a new session means the document already matches what NotResetSession expects,
    // so a refused load passes only if it leaves or restores that state.
    doc.NewSession();
    std::string error;
    if (doc.LoadFromBytes(input, &error) != CVarnuDoc::LoadResult::Ok) {
        std::string why = NotResetSession(doc);
        // A refusal is acceptable in itself; only a refusal that leaves the document changed is
        // reported.
        return why.empty() ? why : "refused file left the document changed: " + why;
    }
    // Round trip: store, load the stored bytes into a second document, store again and require
    // identical bytes.
    std::vector<uint8_t> first = doc.StoreToBytes();
    CVarnuDoc again;
    if (again.LoadFromBytes(first, &error) != CVarnuDoc::LoadResult::Ok)
        return "a stored session does not read back: " + error;
    std::vector<uint8_t> second = again.StoreToBytes();
    std::string diff = Difference(first, second);
    if (!diff.empty())
        return "a stored session stores differently after reading it back: " + diff;

    // The earlier loads run before this guard exists, so only the third load and its store see the
    // hashed lengths.
    HashedMediaLength lengths;
    ScopedMediaQuery scope(&lengths);
    CVarnuDoc measured;
    if (measured.LoadFromBytes(std::move(input), &error) != CVarnuDoc::LoadResult::Ok)
        return "the session does not read with media lengths: " + error;
    // The bytes are discarded. Storing runs only so that the sanitizers see the fitted values
    // being written; there is no byte comparison here.
    measured.StoreToBytes();
    return {};
}

// ---- Presets ----------------------------------------------------------------------------------

namespace {

// One private folder per process for the preset file, on a memory file system when there is one.
class PresetFolder {
public:
    // mkdtemp replaces the six X's in place. On failure m_path stays empty, and CheckPresetInput
    // reports that instead of writing a file.
    PresetFolder() {
        std::error_code ec;
        std::string base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/varnu-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    // Runs at static destruction on a normal exit. An abort skips it, which is why the preset file
    // is removed right after each load.
    ~PresetFolder() {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& FolderPath() {
    // Function-local static: the folder is made on the first call and shared by every later call
    // in the process.
    static PresetFolder folder;
    return folder.Path();
}

// Snapshot of a segment: its serialized record, plus the fields that Changed compares on their
// own.
struct SegmentState {
    std::vector<uint8_t> record;
    double start = 0, end = 0, media = 0, trimStart = 0, trimEnd = 0;
    int32_t tune = 0;
    bool toneFlag = false;
};

// Only tone and noise segments carry a tuning value. Every other kind gets nullptr, so its
// snapshot tuning stays 0.
int32_t* TuneOf(CSegment& s) {
    if (auto* tone = dynamic_cast<CSegmentTone*>(&s))
        return &tone->m_tuneToMusic;
    if (auto* noise = dynamic_cast<CSegmentNoise*>(&s))
        return &noise->m_tuneToMusic;
    return nullptr;
}

SegmentState Capture(CSegment& s) {
    SegmentState state;
    CArchive ar;
    // A default-constructed archive is written into, and TakeBytes hands over the serialized
    // record.
    s.Serialize(ar);
    state.record = ar.TakeBytes();
    state.start = s.m_start;
    state.end = s.m_end;
    state.media = s.m_mediaSeconds;
    state.trimStart = s.m_trimStartSeconds;
    state.trimEnd = s.m_trimEndSeconds;
    if (int32_t* tune = TuneOf(s))
        state.tune = *tune;
    state.toneFlag = s.m_brainwaves.m_toneFlag;
    return state;
}

// Reports the first kind of difference found, checking the record first; the result is empty when
// everything matches.
std::string Changed(const SegmentState& a, const SegmentState& b) {
    std::string diff = Difference(a.record, b.record);
    if (!diff.empty())
        return "record: " + diff;
    if (a.start != b.start || a.end != b.end)
        return "start or end";
    if (a.media != b.media || a.trimStart != b.trimStart || a.trimEnd != b.trimEnd)
        return "media length or trims";
    if (a.tune != b.tune || a.toneFlag != b.toneFlag)
        return "tuning or tone flag";
    return {};
}

// A segment as a user may have left it: named, placed, with automation in graph mode, and for
// music with "Performers" drawn as a graph.
void Prepare(CSegment& s) {
    // These values are set before the snapshot, so a refused preset that overwrote any of them
    // shows up in Changed.
    s.m_start = 0.25;
    s.m_end = 0.5;
    s.m_name = "target";
    s.m_note = "kept";
    s.m_volume.SetMode(PropertyMode::Graph);
    s.m_volume.m_graph.SetPoints({{0.0, 0.1}, {0.5, 0.9}, {1.0, 0.2}});
    s.m_mediaSeconds = 12.0;
    s.m_trimStartSeconds = 1.0;
    s.m_trimEndSeconds = 13.0;
    if (int32_t* tune = TuneOf(s))
        *tune = 1;
    if (auto* music = dynamic_cast<CSegmentMusic*>(&s)) {
        music->m_performers.SetMode(PropertyMode::Graph);
        music->m_performers.m_graph.SetPoints({{0.0, 0.2}, {0.7, 0.6}, {1.0, 0.3}});
    }
}

// The kind named by the file's category, else one taken from the input.
int32_t KindFor(const uint8_t* data, size_t size) {
    try {
        // Only the first 1024 bytes go to the archive. A read that fails throws CArchiveException,
        // and the kind is then chosen from the bytes.
        CArchive ar(std::vector<uint8_t>(data, data + std::min<size_t>(size, 1024)));
        // The two leading int32 values are skipped; the category string follows them.
        ar.ReadInt32();
        ar.ReadInt32();
        std::string category = ar.ReadString();
        for (int32_t kind = 0; kind < kSegmentKindCount; ++kind)
            if (category == KindName(kind))
                return kind;
    } catch (const CArchiveException&) {
    }
    // Fallback: empty input takes kind 0. Otherwise the last byte modulo kSegmentKindCount picks
    // the kind, so mutations of the tail spread over all kinds.
    return size == 0 ? 0 : data[size - 1] % kSegmentKindCount;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty input writes nothing but still yields an empty preset file. The result of fclose
    // counts too, since buffered bytes can fail on flush.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

std::string CheckPresetInput(const uint8_t* data, size_t size) {
    // The same folder for every call in the process.
    const std::string& folder = FolderPath();
    if (folder.empty())
        return "no folder for the preset file";
    HashedMediaLength lengths;
    ScopedMediaQuery scope(&lengths);
    CSegmentPresets presets(folder);
    const int32_t kind = KindFor(data, size);
    // The file name comes from the presets object, so Load finds this file under the name "fuzz"
    // for this kind.
    const std::string file = presets.FilePath(kind, "fuzz");
    if (!WriteFile(file, data, size))
        return "cannot write the preset file";

    std::unique_ptr<CSegment> segment = CreateSegment(kind);
    Prepare(*segment);
    SegmentState before = Capture(*segment);
    // Load reads the file from the folder and applies it to the prepared segment, returning
    // whether it was applied.
    const bool applied = presets.Load(kind, "fuzz", *segment);
    // A failing input ends the process without cleaning up: leave at most an empty folder.
    std::remove(file.c_str());
    // A refused preset must leave the record and every snapshot field exactly as before.
    if (!applied) {
        std::string what = Changed(before, Capture(*segment));
        return what.empty() ? what : "a refused preset changed the segment: " + what;
    }
    // An applied preset may change other values, but never the segment's placement.
    if (segment->m_start != before.start || segment->m_end != before.end)
        return "an applied preset moved the segment";

    // Reading a record brings "Performers" back into its range once (a preset of an older
    // layout leaves the segment's own), so the record must be stable from the second reading on.
    std::vector<uint8_t> records[3] = {Capture(*segment).record};
    // Generation 1 reads records[0] into a fresh segment and stores records[1]; generation 2 does
    // the same from records[1]. records[0] stays out of the final comparison because the first
    // reading may bring "Performers" into range.
    for (int generation = 1; generation < 3; ++generation) {
        std::unique_ptr<CSegment> again = CreateSegment(kind);
        CArchive in(records[generation - 1]);
        // The record was written by the current code, so it is read as the current file version.
        in.SetFileVersion(CVarnuDoc::kFileVersion);
        try {
            again->Serialize(in);
        } catch (const CArchiveException& e) {
            return std::string("an applied preset's record does not read back: ") + e.what();
        }
        // Leftover bytes mean that the reader and the writer disagree on the record's length.
        if (in.Remaining() != 0)
            return "an applied preset's record leaves bytes unread";
        records[generation] = Capture(*again).record;
    }
    std::string diff = Difference(records[1], records[2]);
    return diff.empty() ? diff : "an applied preset's record reads back differently: " + diff;
}
