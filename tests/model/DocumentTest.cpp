/*
 * Checks the session document from end to end: the defaults of a new session, store and load round
 * trips that must match byte for byte, the string encoding, version and damage checks on load, the
 * save rules with their no-replace renames, and the messages shown through the recording message
 * box. Most tests turn a document into bytes with StoreToBytes, patch a field at a fixed offset
 * (magic at 0, version at 4, session seconds at 8, track count at 12) and load the result. A
 * failed load is expected to leave a new 1200-second, seven-track session behind. Files go into a
 * TempDir that is removed when the test ends.
 */
#include "TestSupport.h"

#include "model/Archive.h"
#include "model/SegmentBreathwork.h"
#include "model/SegmentMusic.h"
#include "model/SegmentMusicExt.h"
#include "model/SegmentNatureBG.h"
#include "model/SegmentNoise.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"
#include "model/WriteTarget.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Owns a fresh folder under /tmp for one test and removes it, with everything in it, when
// destroyed.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/varnu-doc-XXXXXX";
        // mkdtemp fills in the XXXXXX of the local buffer in place, so the name is copied into
        // m_path before the buffer goes out of scope.
        m_path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(m_path); }
    // Joins a name onto the folder; dir / "" gives the folder itself with a trailing slash, which
    // the tests use to change its permissions and to list it.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A session that uses every record: all kinds, graph and auto-graph modes, odd strings.
void FillRichSession(CVarnuDoc& doc) {
    doc.NewSession();
    doc.m_notes = "Notes with ümlauts and 日本語";
    doc.m_volumeGraph.SetPoints({{0, 0.1}, {0.4, 0.9}, {1, 0.3}});
    doc.m_volumeGraph.SetCurved(true);
    // Kind k goes to track k, which holds that kind in a new session, so each track gets two
    // segments of its own kind.
    for (int kind = 0; kind < 7; ++kind) {
        CTrack* track = doc.m_tracks.Get(kind);
        track->m_name = std::string("Track ") + KindName(kind);
        track->m_mute = kind == 2;
        track->m_solo = kind == 3;
        for (int k = 0; k < 2; ++k) {
            auto s = CreateSegment(kind);
            // Starts are 0.1*k + 0.01*kind and each segment is 0.08 long, so the two never
            // overlap: for kind 6 they span 0.06..0.14 and 0.16..0.24.
            s->m_start = 0.1 * k + 0.01 * kind;
            s->m_end = s->m_start + 0.08;
            s->m_name = "Segment " + std::to_string(k);
            s->m_note = "note";
            // The colours vary by kind and index so that a mix-up would show after loading; kind 3
            // with k 1 gives (30, 20, 31).
            s->m_colour = CRgbColor::FromRgb(10 * kind, 20, 30 + k);
            s->m_volume.SetMode(PropertyMode::Graph);
            s->m_volume.m_graph.SetPoints({{0, 0}, {0.5, 1}, {1, 0.25}});
            s->m_stereo.SetMode(PropertyMode::AutoGraph);
            s->m_stereo.m_autoGraph.m_changeRate = 5;
            s->m_brainwaves.m_enabled = true;
            s->m_brainwaves.m_swapChannels = true;
            s->m_bilateral.m_alternate = true;
            s->m_effects.m_effects[5].SetValue(33.3);
            track->m_segments.AddSegment(std::move(s));
        }
    }
    // The casts rely on track t holding segments of kind t, and index 0 is the segment with the
    // earlier start.
    auto* voice = static_cast<CSegmentSuggestions*>(doc.m_tracks.Get(0)->m_segments.Get(0));
    voice->m_files = {{"Voice/One.ogg", true}, {"/home/me/two.wav", false}};
    voice->m_script = "Relax.";
    auto* nature = static_cast<CSegmentNatureBG*>(doc.m_tracks.Get(2)->m_segments.Get(0));
    nature->m_files = {{"Nature/Rain.ogg", true}};
    nature->m_random = false;
    auto* breath = static_cast<CSegmentBreathwork*>(doc.m_tracks.Get(5)->m_segments.Get(0));
    breath->m_pattern = 7;
    breath->m_voiceChoice = 2;
    auto* ext = static_cast<CSegmentMusicExt*>(doc.m_tracks.Get(6)->m_segments.Get(0));
    ext->m_path = "/music/song.mp3";
    ext->m_loopMode = 2;
    ext->m_trimStartSeconds = 1.5;
    ext->m_trimEndSeconds = 20.25;
    // A 300-character script needs the longer length prefix that StringEncoding shows for a string
    // of that size.
    ext->m_script = std::string(300, 'x');
    auto* music = static_cast<CSegmentMusic*>(doc.m_tracks.Get(1)->m_segments.Get(0));
    music->m_drumKit = 3;
    music->m_phraseMode = 2;
    doc.m_backgroundVideo = "/videos/sea.mp4";
}

} // namespace

TEST(Document, NewSessionDefaults) {
    CVarnuDoc doc;
    EXPECT_EQ(doc.m_sessionSeconds, 0); // placeholder until the first new session
    // Marked modified first, so the test shows that NewSession clears the flag.
    doc.SetModified();
    doc.NewSession();
    EXPECT_EQ(doc.m_sessionSeconds, 1200);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_EQ(doc.m_tracks.GetCount(), 7);
    // The session-wide curves are sampled at the middle of the session to check their defaults.
    EXPECT_NEAR(doc.m_brainwaves.FrequencyAt(0.5), 4.0, 1e-12);
    EXPECT_NEAR(doc.m_bilateral.RateAt(0.5), 60.0, 1e-12);
    EXPECT_DOUBLE_EQ(doc.m_volumeGraph.Evaluate(0.5), 0.5);
}

TEST(Document, RichSessionRoundTripsByteForByte) {
    CVarnuDoc doc;
    FillRichSession(doc);
    std::vector<uint8_t> first = doc.StoreToBytes();
    CVarnuDoc again;
    ASSERT_EQ(again.LoadFromBytes(first), CVarnuDoc::LoadResult::Ok);
    // Storing what was loaded must give the same bytes, so every field is read back and written
    // again unchanged, not only the ones checked below.
    EXPECT_EQ(again.StoreToBytes(), first);

    EXPECT_EQ(again.m_notes, doc.m_notes);
    EXPECT_EQ(again.m_backgroundVideo, "/videos/sea.mp4");
    EXPECT_TRUE(again.m_volumeGraph.IsCurved());
    const CTrack* t3 = again.m_tracks.Get(3);
    EXPECT_EQ(t3->m_name, "Track Tone");
    EXPECT_TRUE(t3->m_solo);
    EXPECT_TRUE(again.m_tracks.Get(2)->m_mute);
    const CSegment* s = t3->m_segments.Get(1);
    EXPECT_EQ(s->m_name, "Segment 1");
    EXPECT_EQ(s->m_note, "note");
    // 30 is 10 * 3 for kind 3, and 31 is 30 + 1 for the second segment, as set in FillRichSession.
    EXPECT_EQ(s->m_colour, CRgbColor::FromRgb(30, 20, 31));
    EXPECT_EQ(s->m_volume.GetMode(), PropertyMode::Graph);
    EXPECT_EQ(s->m_stereo.m_autoGraph.m_changeRate, 5);
    EXPECT_TRUE(s->m_brainwaves.m_swapChannels);
    EXPECT_TRUE(s->m_bilateral.m_alternate);
    EXPECT_DOUBLE_EQ(s->m_effects.m_effects[5].m_value, 33.3);
    auto* ext = static_cast<const CSegmentMusicExt*>(again.m_tracks.Get(6)->m_segments.Get(0));
    EXPECT_EQ(ext->m_loopMode, 2);
    EXPECT_DOUBLE_EQ(ext->m_trimEndSeconds, 20.25);
    auto* voice = static_cast<const CSegmentSuggestions*>(again.m_tracks.Get(0)->m_segments.Get(0));
    EXPECT_EQ(voice->m_files[0].path, "Voice/One.ogg");
    EXPECT_TRUE(voice->m_files[0].inLibrary);
    auto* breath = static_cast<const CSegmentBreathwork*>(again.m_tracks.Get(5)->m_segments.Get(0));
    EXPECT_EQ(breath->m_voiceChoice, 2);
    auto* music = static_cast<const CSegmentMusic*>(again.m_tracks.Get(1)->m_segments.Get(0));
    EXPECT_EQ(music->m_drumKit, 3);
}

TEST(Document, TuneToMusicIsNotStored) {
    CVarnuDoc doc;
    doc.NewSession();
    auto tone = CreateSegment(3);
    // Set to a non-default value; after the reload it is 0, which shows that the field is left out
    // of the stored bytes.
    static_cast<CSegmentTone*>(tone.get())->m_tuneToMusic = 1;
    doc.m_tracks.Get(3)->m_segments.AddSegment(std::move(tone));
    CVarnuDoc again;
    ASSERT_EQ(again.LoadFromBytes(doc.StoreToBytes()), CVarnuDoc::LoadResult::Ok);
    EXPECT_EQ(static_cast<CSegmentTone*>(again.m_tracks.Get(3)->m_segments.Get(0))->m_tuneToMusic,
              0);
}

TEST(Document, StringEncoding) {
    CArchive ar;
    // 300 characters take six header bytes plus two bytes for each character, 600 bytes in all.
    ar.WriteString(std::string(300, 'a'));
    const std::vector<uint8_t>& b = ar.Bytes();
    ASSERT_EQ(b.size(), 6u + 600u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 6),
              (std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}));

    CArchive empty;
    // An empty string still carries a four-byte header.
    empty.WriteString("");
    EXPECT_EQ(empty.Bytes(), (std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 0x00}));

    // 8-bit strings of old files, and the long length forms.
    CArchive in(std::vector<uint8_t>{3, 'a', 0xE9, 0x80, 0xFF, 0x02, 0x00, 'o', 'k', 0xFF, 0xFE,
                                     0xFF, 0xFF, 0x01, 0x00, 0x3D, 0xD8});
    // The first string is an 8-bit one with a one-byte length of 3, and its non-ASCII bytes come
    // back as UTF-8 text.
    EXPECT_EQ(in.ReadString(), "aé€");
    EXPECT_EQ(in.ReadString(), "ok");
    // A lone surrogate survives a read and a write.
    std::string lone = in.ReadString();
    CArchive out;
    out.WriteString(lone);
    EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 0x01, 0x3D, 0xD8}));
}

TEST(Document, VersionChecks) {
    RecordingMessageBox box;
    TempDir dir;
    struct Case {
        int32_t magic, version;
        CVarnuDoc::LoadResult result;
        const char* headline;
    } cases[] = {
        {0x0440C767, 7012, CVarnuDoc::LoadResult::InvalidFile, "Invalid Varnu file."},
        {0x0440C766, 7013, CVarnuDoc::LoadResult::NewerVersion,
         "Varnu software is older than the Varnu session file."},
        {0x0440C766, 6020, CVarnuDoc::LoadResult::TooOld,
         "The version of the session file is too old."},
        {0x0440C766, 499, CVarnuDoc::LoadResult::TooOld,
         "The version of the session file is too old."},
        {0x0440C766, 6000, CVarnuDoc::LoadResult::TooOld,
         "The version of the session file is too old."},
        {0x0440C766, 6026, CVarnuDoc::LoadResult::TooOld,
         "The version of the session file is too old."},
    };
    // Each case patches the magic and version of a valid new session's bytes, then loads them from
    // memory and again through a file.
    for (const Case& c : cases) {
        CVarnuDoc doc;
        doc.NewSession();
        std::vector<uint8_t> bytes = doc.StoreToBytes();
        // Magic goes in bytes 0..3 and version in bytes 4..7, in host byte order.
        std::memcpy(bytes.data(), &c.magic, 4);
        std::memcpy(bytes.data() + 4, &c.version, 4);
        // The document is filled before the failing load, so the empty track 0 afterwards shows
        // that a rejected load resets it.
        FillRichSession(doc);
        EXPECT_EQ(doc.LoadFromBytes(bytes), c.result) << c.version;
        EXPECT_EQ(doc.m_tracks.Get(0)->m_segments.GetCount(), 0);

        std::string path = dir / "bad.vsx";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        FillRichSession(doc);
        // OpenSession reports the same failure in a message box headed with the case's text, under
        // the caption Session File.
        EXPECT_FALSE(doc.OpenSession(path));
        EXPECT_EQ(box.LastHeadline(), c.headline);
        EXPECT_EQ(box.shown.back().caption, "Session File");
        EXPECT_EQ(doc.GetTitle(), "Untitled"); // the rejected path is not taken over
        EXPECT_EQ(doc.m_notes, "");
    }
    // Only the fifth recorded message is checked for its follow-up text.
    EXPECT_EQ(box.shown[4].text,
              "You can still use this session file with the old Varnu software.");
}

TEST(Document, DamagedFilesFailCleanly) {
    RecordingMessageBox box;
    CVarnuDoc doc;
    FillRichSession(doc);
    std::vector<uint8_t> good = doc.StoreToBytes();
    // Every truncation fails (or, at the very end, succeeds) without crashing.
    for (size_t n = 0; n < good.size(); n += 7) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + n);
        CVarnuDoc d;
        EXPECT_NE(d.LoadFromBytes(cut), CVarnuDoc::LoadResult::Ok) << n;
        EXPECT_EQ(d.m_tracks.GetCount(), 7);
        EXPECT_EQ(d.m_sessionSeconds, 1200);
    }
    // A huge track count is refused before anything is allocated.
    std::vector<uint8_t> huge = good;
    int32_t count = 0x7FFFFFFF;
    // Bytes 12..15 hold the track count; the load must report Damaged and fill in the error text.
    std::memcpy(huge.data() + 12, &count, 4);
    std::string error;
    EXPECT_EQ(doc.LoadFromBytes(huge, &error), CVarnuDoc::LoadResult::Damaged);
    EXPECT_FALSE(error.empty());
    // A session length outside 10..86399 seconds is refused as damaged (and opening it shows the
    // damaged-file message); the limits themselves load.
    for (int32_t seconds : {0, -1, 9, 86400, 0x7FFFFFFF, 10, 86399}) {
        std::vector<uint8_t> bytes = good;
        // Bytes 8..11 hold the session length in seconds.
        std::memcpy(bytes.data() + 8, &seconds, 4);
        const bool inRange = seconds >= 10 && seconds <= 86399;
        CVarnuDoc d;
        EXPECT_EQ(d.LoadFromBytes(bytes),
                  inRange ? CVarnuDoc::LoadResult::Ok : CVarnuDoc::LoadResult::Damaged)
            << seconds;
        // A refused length leaves the 1200-second default in place, not the bad value.
        EXPECT_EQ(d.m_sessionSeconds, inRange ? seconds : 1200) << seconds;
    }
}

TEST(Document, SaveRulesAndAtomicReplace) {
    RecordingMessageBox box;
    TempDir dir;
    CVarnuDoc doc;
    doc.NewSession();
    struct Case {
        const char* given;
        const char* written;
    } cases[] = {{"session", "session.vsx"}, {"my.vsx.old", "my.vsx.old"}, {"A.VSX", "A.VSX.vsx"}};
    for (const Case& c : cases) {
        doc.SetModified();
        ASSERT_TRUE(doc.SaveSession(dir / c.given));
        EXPECT_TRUE(fs::exists(dir / c.written)) << c.given;
        EXPECT_EQ(doc.GetTitle(), c.written);
        EXPECT_FALSE(doc.IsModified());
    }
    // Saves write version 7012, and VersionChecks refuses the version one above it as newer.
    EXPECT_EQ(doc.m_fileVersion, 7012);

    // A save that cannot be written leaves the previous file as it was.
    std::string path = dir / "keep.vsx";
    ASSERT_TRUE(doc.SaveSession(path));
    std::vector<uint8_t> before = ReadAll(path);
    FillRichSession(doc);
    // With read and execute only, files in the folder can still be read but none can be created,
    // so the save cannot make its temporary file.
    fs::permissions(dir / "", fs::perms::owner_read | fs::perms::owner_exec);
    bool saved = doc.SaveSession(path);
    // Write access is restored at once so that the later saves and the TempDir cleanup can work.
    fs::permissions(dir / "", fs::perms::owner_all);
    if (getuid() != 0) { // root ignores the folder permissions
        EXPECT_FALSE(saved);
        EXPECT_EQ(box.LastHeadline(), "Failed to save the session file.");
    }
    EXPECT_FALSE(doc.SaveSession(dir / "missing/folder/x.vsx"));
    // Compared only when the save really failed, since under root it succeeds and rewrites the
    // file.
    if (!saved)
        EXPECT_EQ(ReadAll(path), before);
    // No temporary file, whose name would hold .vsx-, may be left behind by the failed saves.
    for (const auto& e : fs::directory_iterator(dir / ""))
        EXPECT_EQ(e.path().filename().string().find(".vsx-"), std::string::npos);

    CVarnuDoc reopened;
    EXPECT_TRUE(reopened.OpenSession(path));
    EXPECT_EQ(reopened.GetTitle(), "keep.vsx");
}

// Names near the 255-byte limit, links and permissions: the save goes where the user meant.
TEST(Document, SaveThroughLinksLongNamesAndPermissions) {
    RecordingMessageBox box;
    TempDir dir;
    CVarnuDoc doc;
    doc.NewSession();
    // A 250-byte name (with its extension): the temporary name must not be longer.
    const std::string longName = std::string(246, 'n') + ".vsx";
    EXPECT_TRUE(doc.SaveSession(dir / longName)) << box.LastHeadline();
    EXPECT_TRUE(fs::exists(dir / longName));

    // A private file stays private; a link stays a link and its target gets the session.
    const std::string target = dir / "target.vsx";
    ASSERT_TRUE(doc.SaveSession(target));
    // Owner read and write only, so the test can see that the replace keeps this mode on the
    // target.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("target.vsx", dir / "link.vsx");
    // A changed length makes the new content recognisable when the target is reopened.
    doc.m_sessionSeconds = 777;
    ASSERT_TRUE(doc.SaveSession(dir / "link.vsx"));
    // Saving through the link must replace the file it points to, not the link itself.
    EXPECT_TRUE(fs::is_symlink(dir / "link.vsx"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    CVarnuDoc reopened;
    ASSERT_TRUE(reopened.OpenSession(target));
    EXPECT_EQ(reopened.m_sessionSeconds, 777);
    // A dangling link gets its target created.
    fs::create_symlink("later.vsx", dir / "dangling.vsx");
    ASSERT_TRUE(doc.SaveSession(dir / "dangling.vsx"));
    EXPECT_TRUE(fs::is_regular_file(dir / "later.vsx"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.vsx"));
}

// Moving a finished file into place never replaces a file, by either way of doing it (the
// hard-link way serves file systems without the no-replace rename).
TEST(Document, RenamesNeverReplaceAFile) {
    TempDir dir;
    // Both ways share the same contract, so one loop runs the same checks on each.
    for (auto move : {&RenameNoReplace, &LinkNoReplace}) {
        std::ofstream(dir / "new") << "new";
        std::ofstream(dir / "taken") << "taken";
        // Cleared so that a stale EEXIST cannot satisfy the check below.
        errno = 0;
        EXPECT_FALSE(move(dir / "new", dir / "taken"));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(ReadAll(dir / "taken"), (std::vector<uint8_t>{'t', 'a', 'k', 'e', 'n'}));
        EXPECT_TRUE(fs::exists(dir / "new"));
        // Into a free name the move succeeds and the source name is gone, as with a rename.
        EXPECT_TRUE(move(dir / "new", dir / "free"));
        EXPECT_FALSE(fs::exists(dir / "new"));
        EXPECT_EQ(ReadAll(dir / "free"), (std::vector<uint8_t>{'n', 'e', 'w'}));
        // Both files are removed so that the second way starts from the same state.
        fs::remove(dir / "free");
        fs::remove(dir / "taken");
    }
}

// A FIFO or a device is refused at once instead of blocking the reader.
TEST(Document, OpeningSomethingThatIsNotAFileFailsAtOnce) {
    RecordingMessageBox box;
    TempDir dir;
    const std::string fifo = dir / "pipe.vsx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO, a character device whose reads never end, and a folder (dir / "").
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir / ""}) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(ReadWholeFile(path, bytes, 1 << 20, &error)) << path;
        EXPECT_FALSE(error.empty());
        CVarnuDoc doc;
        EXPECT_FALSE(doc.OpenSession(path));
        // OpenSession shows the open-failure message for each of them.
        EXPECT_EQ(box.LastHeadline(), "Cannot open the session file.");
    }
}

// Running out of memory while a valid but huge session is built is reported as a session too
// large to open (in a child process whose address space is capped just above what it uses).
TEST(DocumentDeathTest, ASessionTooLargeForMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves its shadow memory outside the address-space limit's reach and
    // answers allocation failures itself, so the limit cannot be shown to bite here.
    GTEST_SKIP() << "the address space belongs to AddressSanitizer here";
#endif
    // The threadsafe style runs the death statement in a child that re-executes the test binary.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    CVarnuDoc big;
    big.NewSession();
    // 20000 tone segments, each 1/20000 of the session long, make a valid session whose loading
    // must outgrow the cap set in the child.
    for (int i = 0; i < 20000; ++i) {
        auto s = CreateSegment(3);
        s->m_start = i / 20000.0;
        s->m_end = (i + 1) / 20000.0;
        big.m_tracks.Get(3)->m_segments.AddSegment(std::move(s));
    }
    const std::vector<uint8_t> bytes = big.StoreToBytes();
    // In the child: cap the address space 32 MiB above what is in use, then load.
    auto loadCapped = [&bytes] {
        // The first field of /proc/self/statm is the total program size in pages.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        rlimit limit{};
        // The limit is the pages in use times the page size, plus 32 MiB (32 << 20 bytes).
        limit.rlim_cur = limit.rlim_max =
            pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t(32) << 20);
        setrlimit(RLIMIT_AS, &limit);
        CVarnuDoc doc;
        std::string error;
        const auto result = doc.LoadFromBytes(bytes, &error);
        std::fprintf(stderr, "result %d: %s\n", static_cast<int>(result), error.c_str());
        // _Exit skips destructors and atexit handlers; the exit code tells the parent whether
        // TooLarge came back.
        std::_Exit(result == CVarnuDoc::LoadResult::TooLarge ? 0 : 1);
    };
    // Passes only with exit code 0 and a stderr line holding result 6 and the too-large message.
    EXPECT_EXIT(loadCapped(), testing::ExitedWithCode(0),
                "result 6: the session is too large to open");
}

TEST(Document, SaveModifiedPrompt) {
    RecordingMessageBox box;
    CVarnuDoc doc;
    doc.NewSession();
    int saves = 0;
    auto save = [&] {
        ++saves;
        return true;
    };
    // An unmodified session returns true without asking.
    EXPECT_TRUE(doc.SaveModifiedPrompt(save));
    EXPECT_TRUE(box.shown.empty());
    doc.SetModified();
    // One scripted answer for each of the three prompts below: Cancel, then No, then Yes.
    box.answers = {MB_Cancel, MB_No, MB_Yes};
    // Cancel stops the caller: false, and no save.
    EXPECT_FALSE(doc.SaveModifiedPrompt(save));
    EXPECT_EQ(box.shown[0].headline, "The session was modified. Do you want to save the changes?");
    EXPECT_EQ(box.shown[0].caption, "Session");
    EXPECT_EQ(box.shown[0].buttons, MB_Yes | MB_No | MB_Cancel);
    // No goes on without saving; the session stays modified, so the next call asks again.
    EXPECT_TRUE(doc.SaveModifiedPrompt(save));
    EXPECT_EQ(saves, 0);
    // Yes calls the save callback once and goes on.
    EXPECT_TRUE(doc.SaveModifiedPrompt(save));
    EXPECT_EQ(saves, 1);
}

TEST(Document, SessionLength) {
    RecordingMessageBox box;
    TableMediaLength lengths;
    lengths.seconds["/song.wav"] = 60;
    CVarnuDoc doc;
    doc.NewSession();
    doc.SetSessionLength(600);
    auto ext = CreateSegment(6);
    auto* e = static_cast<CSegmentMusicExt*>(ext.get());
    e->m_path = "/song.wav";
    e->m_start = 0.25;
    e->UpdateMedia(600, 44100);
    doc.m_tracks.Get(6)->m_segments.AddSegment(std::move(ext));
    // Fitting sets the end from the media length: 60 s of a 600-second session is 0.1.
    doc.m_tracks.FitAllToMedia(600);
    EXPECT_DOUBLE_EQ(e->m_end, 0.25 + 0.1);
    doc.SetModified(false);
    // The new length keeps positions as fractions (the start stays 0.25) but refits media
    // segments: 60 s of 1200 is 0.05.
    EXPECT_TRUE(doc.SetSessionLength(1200));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_DOUBLE_EQ(e->m_start, 0.25);
    EXPECT_DOUBLE_EQ(e->m_end, 0.25 + 0.05);
    // A length below the 10-second minimum is clamped to 10, not refused.
    doc.SetSessionLength(3);
    EXPECT_EQ(doc.m_sessionSeconds, 10);
    doc.m_backgroundVideo = "/v.mp4";
    // With a background video the length is refused and stays at 10.
    EXPECT_FALSE(doc.SetSessionLength(100));
    EXPECT_EQ(box.LastHeadline(),
              "The session length is set by the length of the background video.");
    EXPECT_EQ(doc.m_sessionSeconds, 10);
}
