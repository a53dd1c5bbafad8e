// The preset store and the presets dialog's rules, over a temporary "My Presets" folder per test.
// Damaged files are made by cutting or patching a preset the store wrote itself.

#include "TempFolder.h"
#include "TestSupport.h"

#include "model/Archive.h"
#include "model/PresetsController.h"
#include "model/SegmentNoise.h"
#include "model/SegmentPresets.h"
#include "model/SegmentSuggestions.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Integer kind codes for the store's per-kind calls; the listing test walks every code from 0 up
// to kSegmentKindCount.
constexpr int32_t kTone = static_cast<int32_t>(SegmentKind::Tone);
constexpr int32_t kNoise = static_cast<int32_t>(SegmentKind::Noise);
constexpr int32_t kVoice = static_cast<int32_t>(SegmentKind::Voice);

// Builds a tone through the segment factory so it has the same defaults as any segment the program
// creates; the factory returns a base pointer, which is released and re-wrapped as CSegmentTone so
// tests can set m_carrier directly.
std::unique_ptr<CSegmentTone> MakeTone(double start, double end, double carrier) {
    auto s =
        std::unique_ptr<CSegmentTone>(static_cast<CSegmentTone*>(CreateSegment(kTone).release()));
    s->m_start = start;
    s->m_end = end;
    s->m_carrier.SetValue(carrier);
    return s;
}

// Serializes a segment into a fresh archive and returns the bytes; comparing two records is how
// the tests prove a failed load left a segment untouched, and a record's size lets the truncation
// test find where a preset file's header ends.
std::vector<uint8_t> RecordOf(CSegment& s) {
    CArchive ar;
    s.Serialize(ar);
    return ar.TakeBytes();
}

// Reads a whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Overwrites a file with exactly these bytes, truncating any longer old content; used to plant
// stray or damaged files behind the store's back.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Each test gets a new temporary folder with a store over its "My Presets" subfolder; m_temp is
// declared before m_store, so it is built first and its path is ready when m_store's initializer
// reads it.
class PresetsTest : public ::testing::Test {
protected:
    std::string Folder() const { return m_temp / "My Presets"; }
    std::string File(const std::string& name) const { return Folder() + "/" + name; }

    TempFolder m_temp;
    CSegmentPresets m_store{m_temp / "My Presets"};
    // The dialog test reads m_box.shown after each action and queues replies in m_box.answers
    // before any question.
    RecordingMessageBox m_box;
};

} // namespace

// An empty preset name drops both the space and the name, giving the per-kind clipboard file.
TEST(PresetNames, FileNameAndParsing) {
    EXPECT_EQ(CSegmentPresets::FileName("Music", "Warm"), "[Music] Warm.vsxp");
    EXPECT_EQ(CSegmentPresets::FileName("Music", ""), "[Music].vsxp");

    // Each case says whether ParseFileName accepts the file and, if so, the category and name it
    // must return: the first "]" closes the category ("a]b" stays whole), only the last ".vsxp" is
    // stripped, and the extension match is case-sensitive.
    struct Case {
        const char* file;
        bool parses;
        const char* category;
        const char* name;
    } cases[] = {
        {"[Tone] Calm.vsxp", true, "Tone", "Calm"},
        {"[Tone]Calm.vsxp", true, "Tone", "alm"}, // the character after "]" is always dropped
        {"[External Audio] Take 2.vsxp", true, "External Audio", "Take 2"},
        {"[Tone] a]b.vsxp", true, "Tone", "a]b"},
        {"[Tone] Calm.vsxp.vsxp", true, "Tone", "Calm.vsxp"},
        {"[Music].vsxp", false, "", ""}, // the clipboard
        {"[Tone] Calm.VSXP", false, "", ""},
        {"Tone Calm.vsxp", false, "", ""},
        {"[Tone Calm.vsxp", false, "", ""},
        {"[Tone]", false, "", ""},
        {"", false, "", ""},
    };
    // ASSERT stops at the first case whose acceptance is wrong, naming the file; category and name
    // are compared only for accepted files.
    for (const Case& c : cases) {
        std::string category, name;
        ASSERT_EQ(CSegmentPresets::ParseFileName(c.file, category, name), c.parses) << c.file;
        if (c.parses) {
            EXPECT_EQ(category, c.category) << c.file;
            EXPECT_EQ(name, c.name) << c.file;
        }
    }
}

TEST_F(PresetsTest, SavedPresetIsListedUnderItsCategoryOnly) {
    auto tone = MakeTone(0.1, 0.2, 432);
    ASSERT_TRUE(m_store.Add(kTone, "Calm", *tone));
    EXPECT_TRUE(fs::is_regular_file(File("[Tone] Calm.vsxp")));
    std::vector<uint8_t> bytes = ReadAll(File("[Tone] Calm.vsxp"));
    ASSERT_GE(bytes.size(), 8u);
    // Every stored preset begins with these eight bytes; the refusal test patches byte 0 and bytes
    // 4..5 of this header to make damaged files.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0xE1, 0x38, 0x34, 0x04, 0x64, 0x1B, 0x00, 0x00}));

    // Files the scan must skip, and one it lists under a surprising name.
    WriteAll(File("[Music].vsxp"), bytes);
    // An unknown category, a wrong extension, an empty name and a directory with a preset-like
    // name must all be skipped; "[Tone]Balm.vsxp" is listed as "alm" because the character after
    // "]" is dropped.
    WriteAll(File("[Unknown] Thing.vsxp"), bytes);
    WriteAll(File("[Noise] Notes.txt"), bytes);
    WriteAll(File("[Tone] .vsxp"), bytes);
    fs::create_directory(File("[Tone] Folder.vsxp"));
    WriteAll(File("[Tone]Balm.vsxp"), bytes);

    // A second store over the same folder knows only what Reload finds on disk.
    CSegmentPresets fresh(Folder());
    fresh.Reload();
    // Only the two parsable tone files are listed, although several other files hold the same
    // bytes.
    EXPECT_EQ(fresh.GetNames(kTone), (std::vector<std::string>{"Calm", "alm"}));
    // Every other kind lists nothing, including Noise, whose only file has a ".txt" extension.
    for (int32_t kind = 0; kind < kSegmentKindCount; ++kind)
        EXPECT_EQ(fresh.GetNames(kind).empty(), kind != kTone) << kind;
    // Find returns the entry's index in GetNames order, or -1; names match case-sensitively.
    EXPECT_EQ(fresh.Find(kTone, "Calm"), 0);
    EXPECT_EQ(fresh.Find(kTone, "calm"), -1);
}

// "[Tone]Calm.vsxp" is listed as "alm", a name whose file would be "[Tone] alm.vsxp": the entry
// keeps its real file, so applying, updating, renaming and removing it all reach that file.
TEST_F(PresetsTest, AnEntryListedUnderAnotherNameStaysUsable) {
    auto source = MakeTone(0, 1, 432);
    ASSERT_TRUE(m_store.Add(kTone, "Calm", *source));
    // Renaming the file on disk and reloading gives an entry whose name, "alm", does not rebuild
    // its file name.
    fs::rename(File("[Tone] Calm.vsxp"), File("[Tone]Calm.vsxp"));
    m_store.Reload();
    ASSERT_EQ(m_store.GetNames(kTone), std::vector<std::string>{"alm"});

    auto target = MakeTone(0.1, 0.2, 100);
    ASSERT_TRUE(m_store.Load(kTone, "alm", *target));
    EXPECT_DOUBLE_EQ(target->m_carrier.m_value, 432);
    auto changed = MakeTone(0, 1, 500);
    // Update writes the entry's own file, so no "[Tone] alm.vsxp" appears and the next Load sees
    // 500.
    ASSERT_TRUE(m_store.Update(kTone, "alm", *changed));
    EXPECT_FALSE(fs::exists(File("[Tone] alm.vsxp")));
    ASSERT_TRUE(m_store.Load(kTone, "alm", *target));
    EXPECT_DOUBLE_EQ(target->m_carrier.m_value, 500);

    // Rename moves the real file to the normal file name of the new entry.
    ASSERT_TRUE(m_store.Rename(kTone, "alm", "Calm again"));
    EXPECT_FALSE(fs::exists(File("[Tone]Calm.vsxp")));
    EXPECT_TRUE(fs::is_regular_file(File("[Tone] Calm again.vsxp")));

    // The same check for Remove, with "X" as the dropped character.
    fs::rename(File("[Tone] Calm again.vsxp"), File("[Tone]Xgone.vsxp"));
    m_store.Reload();
    ASSERT_EQ(m_store.GetNames(kTone), std::vector<std::string>{"gone"});
    EXPECT_TRUE(m_store.Remove(kTone, "gone"));
    EXPECT_FALSE(fs::exists(File("[Tone]Xgone.vsxp")));
    EXPECT_TRUE(m_store.GetNames(kTone).empty());
}

// Each refused name either cannot be parsed back from its file name or would leave the folder:
// empty, containing "/", containing a NUL (built with an explicit length of 5 so the string keeps
// it), or 300 characters long.
TEST_F(PresetsTest, NamesThatCannotBeListedAgainAreRefused) {
    auto tone = MakeTone(0, 1, 240);
    for (const std::string& name : {std::string(), std::string("a/b"), std::string("../escape"),
                                    std::string("nul\0x", 5), std::string(300, 'x')})
        EXPECT_FALSE(m_store.Add(kTone, name, *tone)) << name;
    ASSERT_TRUE(m_store.Add(kTone, "Calm", *tone));
    // Adding a name that is already listed is refused rather than overwriting its file.
    EXPECT_FALSE(m_store.Add(kTone, "Calm", *tone)); // listed already
    EXPECT_EQ(m_store.GetNames(kTone).size(), 1u);
    // The "../escape" attempt created no file in the parent folder and no nested path.
    EXPECT_FALSE(fs::exists(m_temp / "escape.vsxp"));
    EXPECT_FALSE(fs::exists(m_temp / "[Tone] ../escape.vsxp"));
}

// Load copies everything the preset carries except start and end, so a preset applies to a segment
// where it already sits on the timeline.
TEST_F(PresetsTest, LoadKeepsPositionAndTakesEverythingElse) {
    auto source = MakeTone(0.5, 0.9, 432);
    source->m_name = "Calm";
    source->m_note = "slow";
    source->m_colour = CRgbColor::FromRgb(10, 20, 30);
    source->m_fadeInSeconds = 7.5;
    source->m_overtones.SetValue(5);
    ASSERT_TRUE(m_store.Add(kTone, "Calm", *source));

    // The target starts with its own position, carrier and name, so each field that changes must
    // have come from the preset.
    auto target = MakeTone(0.1, 0.2, 100);
    target->m_name = "Mine";
    ASSERT_TRUE(m_store.Load(kTone, "Calm", *target));
    EXPECT_DOUBLE_EQ(target->m_start, 0.1);
    EXPECT_DOUBLE_EQ(target->m_end, 0.2);
    EXPECT_EQ(target->m_name, "Calm");
    EXPECT_EQ(target->m_note, "slow");
    EXPECT_EQ(target->m_colour, CRgbColor::FromRgb(10, 20, 30));
    EXPECT_DOUBLE_EQ(target->m_fadeInSeconds, 7.5);
    EXPECT_DOUBLE_EQ(target->m_carrier.m_value, 432);
    EXPECT_DOUBLE_EQ(target->m_overtones.m_value, 5);
}

TEST_F(PresetsTest, RefusedFilesLeaveTheSegmentUnchanged) {
    auto source = MakeTone(0, 1, 432);
    ASSERT_TRUE(m_store.Add(kTone, "Calm", *source));
    std::vector<uint8_t> good = ReadAll(File("[Tone] Calm.vsxp"));

    // Copies the good file and overwrites bytes from offset at onward; the patch must fit inside
    // the file.
    auto patched = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> b = good;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wrong magic", patched(0, {0x00})},
        {"newer version", patched(4, {0x65, 0x1B})},          // 7013
        {"unreadable old version", patched(4, {0x71, 0x17})}, // 6001
        {"empty file", {}},
    };
    // The target's record is taken once, and every refused file must leave it byte-identical.
    auto target = MakeTone(0.3, 0.4, 100);
    const std::vector<uint8_t> before = RecordOf(*target);
    for (const Case& c : cases) {
        // All cases reuse one file name, each write replacing the last.
        WriteAll(File("[Tone] Bad.vsxp"), c.bytes);
        EXPECT_FALSE(m_store.Load(kTone, "Bad", *target)) << c.what;
        EXPECT_EQ(RecordOf(*target), before) << c.what;
    }
    // A name with no file fails the same way.
    EXPECT_FALSE(m_store.Load(kTone, "Missing", *target));

    // A tone preset under a noise file name has the wrong category.
    fs::copy_file(File("[Tone] Calm.vsxp"), File("[Noise] Calm.vsxp"));
    auto noise = CreateSegment(kNoise);
    const std::vector<uint8_t> noiseBefore = RecordOf(*noise);
    // The noise segment's full record is compared before and after, so even a partial read would
    // show.
    EXPECT_FALSE(m_store.Load(kNoise, "Calm", *noise));
    EXPECT_EQ(RecordOf(*noise), noiseBefore);
    // A tone preset is never read into a segment of another kind.
    EXPECT_FALSE(m_store.Load(kTone, "Calm", *noise));
    EXPECT_EQ(RecordOf(*noise), noiseBefore);
}

// Every cut through the segment record must fail and put the target back as it was, including
// what the record does not carry (tuning choice, measured media length).
TEST_F(PresetsTest, TruncatedPresetRestoresTheSegment) {
    TableMediaLength lengths;
    // Each case gives the target values that differ from the defaults, both in fields the record
    // carries and in fields it leaves out.
    struct Case {
        int32_t kind;
        std::function<void(CSegment&)> dress;
    } cases[] = {
        {kTone,
         [](CSegment& s) {
             auto& t = static_cast<CSegmentTone&>(s);
             t.m_carrier.SetValue(300);
             t.m_tuneToMusic = 1;
         }},
        {kVoice,
         [](CSegment& s) {
             auto& v = static_cast<CSegmentSuggestions&>(s);
             v.m_files = {{"a.wav", false}, {"b.wav", true}};
             v.m_script = "Breathe";
             v.m_mediaSeconds = 42.0; // not what the files would measure now
             v.m_trimEndSeconds = 42.0;
         }},
    };
    // For each kind a preset is saved under "Cut" with its own name and volume, so a successful
    // load is visible in the target.
    for (const Case& c : cases) {
        auto source = CreateSegment(c.kind);
        source->m_name = "Preset";
        source->m_volume.SetValue(80);
        ASSERT_TRUE(m_store.Save(c.kind, "Cut", *source));
        std::vector<uint8_t> full = ReadAll(m_store.FilePath(c.kind, "Cut"));

        auto target = CreateSegment(c.kind);
        target->m_start = 0.25;
        target->m_end = 0.5;
        target->m_name = "Target";
        target->m_note = "kept";
        c.dress(*target);
        const std::vector<uint8_t> before = RecordOf(*target);
        const double media = target->m_mediaSeconds;
        const double trimEnd = target->m_trimEndSeconds;
        // The file is a header followed by the segment's own record, so the header length is the
        // file size minus the record size; for example, a 120-byte file holding a 112-byte record
        // has an 8-byte header.
        const size_t header = full.size() - RecordOf(*source).size();
        // Every length from the bare header up to one byte short of the full file is tried.
        for (size_t cut = header; cut < full.size(); ++cut) {
            WriteAll(m_store.FilePath(c.kind, "Cut"), {full.begin(), full.begin() + cut});
            // ASSERT ends the test at the first bad cut, reporting the kind and the cut length.
            ASSERT_FALSE(m_store.Load(c.kind, "Cut", *target)) << c.kind << " cut " << cut;
            ASSERT_EQ(RecordOf(*target), before) << c.kind << " cut " << cut;
            ASSERT_EQ(target->m_name, "Target");
            ASSERT_EQ(target->m_note, "kept");
            // These fields are checked one by one because the record comparison above cannot see
            // them.
            ASSERT_EQ(target->m_mediaSeconds, media);
            ASSERT_EQ(target->m_trimEndSeconds, trimEnd);
            if (c.kind == kTone) {
                ASSERT_EQ(static_cast<CSegmentTone&>(*target).m_tuneToMusic, 1);
            }
        }
        // The whole file still loads.
        WriteAll(m_store.FilePath(c.kind, "Cut"), full);
        // The untouched file loads, so the failures above came from the cuts and not from the file
        // itself.
        EXPECT_TRUE(m_store.Load(c.kind, "Cut", *target));
        EXPECT_EQ(target->m_name, "Preset");
    }
}

TEST_F(PresetsTest, ClipboardIsOneUnlistedFilePerKind) {
    auto first = MakeTone(0, 1, 300);
    auto second = MakeTone(0, 1, 500);
    // Save with an empty name writes the kind's clipboard file, and the second save overwrites it.
    ASSERT_TRUE(m_store.Save(kTone, "", *first));
    ASSERT_TRUE(m_store.Save(kTone, "", *second));
    // Counting the folder's entries shows that no second file appeared.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(File("[Tone].vsxp")));
    m_store.Reload();
    // "[Tone].vsxp" does not parse as a named preset, so Reload lists nothing.
    EXPECT_TRUE(m_store.GetNames(kTone).empty());

    auto target = MakeTone(0.2, 0.3, 100);
    ASSERT_TRUE(m_store.Load(kTone, "", *target));
    // The clipboard holds the last save: 500, not 300.
    EXPECT_DOUBLE_EQ(target->m_carrier.m_value, 500);
}

TEST_F(PresetsTest, RemoveRenameUpdate) {
    auto tone = MakeTone(0, 1, 300);
    ASSERT_TRUE(m_store.Add(kTone, "A", *tone));
    ASSERT_TRUE(m_store.Add(kTone, "B", *tone));

    EXPECT_FALSE(m_store.Rename(kTone, "Missing", "C"));
    // Renaming onto a listed name is refused.
    EXPECT_FALSE(m_store.Rename(kTone, "A", "B"));   // listed
    EXPECT_FALSE(m_store.Rename(kTone, "A", "x/y")); // unlistable
    WriteAll(File("[Tone] Stray.vsxp"), {1, 2, 3});
    // Rename also refuses to replace a file that is on disk but not listed, and the file keeps its
    // bytes.
    EXPECT_FALSE(m_store.Rename(kTone, "A", "Stray")); // an unlisted file is not replaced
    EXPECT_EQ(ReadAll(File("[Tone] Stray.vsxp")), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_TRUE(m_store.Rename(kTone, "A", "C"));
    // The renamed entry keeps its place: "C" where "A" was, before "B".
    EXPECT_EQ(m_store.GetNames(kTone), (std::vector<std::string>{"C", "B"}));
    EXPECT_FALSE(fs::exists(File("[Tone] A.vsxp")));
    EXPECT_TRUE(fs::exists(File("[Tone] C.vsxp")));

    tone->m_carrier.SetValue(900);
    // Update works only on listed names, even when a file of that name exists.
    EXPECT_FALSE(m_store.Update(kTone, "Stray", *tone)); // not listed
    ASSERT_TRUE(m_store.Update(kTone, "C", *tone));
    auto target = MakeTone(0, 1, 100);
    ASSERT_TRUE(m_store.Load(kTone, "C", *target));
    EXPECT_DOUBLE_EQ(target->m_carrier.m_value, 900);

    ASSERT_TRUE(m_store.Remove(kTone, "C"));
    EXPECT_FALSE(fs::exists(File("[Tone] C.vsxp")));
    EXPECT_EQ(m_store.GetNames(kTone), (std::vector<std::string>{"B"}));
    // A file that is already gone: unlisted anyway, but reported as a failure.
    fs::remove(File("[Tone] B.vsxp"));
    // Remove drops the entry, then reports false because the file is missing; a second Remove
    // fails because the name is no longer listed.
    EXPECT_FALSE(m_store.Remove(kTone, "B"));
    EXPECT_TRUE(m_store.GetNames(kTone).empty());
    EXPECT_FALSE(m_store.Remove(kTone, "B"));
}

// Drives the controller behind the presets dialog; each refused action shows a box captioned
// "Presets" whose headline the test checks.
TEST_F(PresetsTest, DialogRulesAndMessages) {
    auto segment = MakeTone(0.1, 0.2, 300);
    CVarnuDoc doc;
    doc.NewSession();
    // The controller works on m_store and the segment, and marks the document modified when it
    // applies a preset.
    CPresetsController dialog(m_store, *segment, &doc);
    EXPECT_EQ(dialog.Title(), "Tone: Segment Presets");

    // Checks the most recent box; an ASSERT failure here returns only from the lambda, so the test
    // goes on with the failure recorded.
    auto expectLast = [&](const char* headline) {
        ASSERT_FALSE(m_box.shown.empty());
        EXPECT_EQ(m_box.shown.back().caption, "Presets");
        EXPECT_EQ(m_box.shown.back().headline, headline);
    };

    // Nothing selected.
    EXPECT_FALSE(dialog.Apply());
    expectLast("Please select a preset.");
    EXPECT_FALSE(dialog.Update());
    expectLast("Please select a preset to update.");
    EXPECT_FALSE(dialog.Remove());
    expectLast("Please select a preset to remove.");
    EXPECT_FALSE(dialog.PrepareRename());
    expectLast("Please select a preset to rename.");

    // New.
    EXPECT_FALSE(dialog.New(""));
    expectLast("Preset name cannot be empty.");
    // New adds the preset and selects it, so after "Deep" the selection is Deep.
    ASSERT_TRUE(dialog.New("Calm"));
    ASSERT_TRUE(dialog.New("Deep"));
    EXPECT_EQ(dialog.SelectedName(), "Deep");
    EXPECT_FALSE(dialog.New("Calm"));
    expectLast("Preset name already exists.");
    // "a/b" passes the dialog's own empty and duplicate checks, but the store refuses it, so the
    // create-failure message is shown.
    EXPECT_FALSE(dialog.New("a/b"));
    expectLast("Failed to create the new preset.");

    // Update asks; No keeps the file.
    dialog.SetSelection(0);
    // The carrier changes before Update so that a real update changes the file's bytes.
    segment->m_carrier.SetValue(777);
    std::vector<uint8_t> calm = ReadAll(File("[Tone] Calm.vsxp"));
    // Answers are handed out in order; MB_No declines the question, and Update returns false
    // without writing.
    m_box.answers = {MB_No};
    EXPECT_FALSE(dialog.Update());
    expectLast("Do you want to update the selected preset?");
    EXPECT_EQ(m_box.shown.back().buttons, MB_Yes | MB_No);
    EXPECT_EQ(ReadAll(File("[Tone] Calm.vsxp")), calm);
    m_box.answers = {MB_Yes};
    EXPECT_TRUE(dialog.Update());
    EXPECT_NE(ReadAll(File("[Tone] Calm.vsxp")), calm);

    // Apply takes the preset and marks the session modified.
    segment->m_carrier.SetValue(100);
    // NewSession leaves the document unmodified, so the flag seen after Apply comes from Apply.
    ASSERT_FALSE(doc.IsModified());
    EXPECT_TRUE(dialog.Apply());
    // Apply loads 777, the value written into Calm by the update, and keeps the segment's start of
    // 0.1.
    EXPECT_DOUBLE_EQ(segment->m_carrier.m_value, 777);
    EXPECT_DOUBLE_EQ(segment->m_start, 0.1);
    EXPECT_TRUE(doc.IsModified());
    // Deleting the file behind the dialog makes the next Apply fail with its load-failure message.
    fs::remove(File("[Tone] Calm.vsxp"));
    EXPECT_FALSE(dialog.Apply());
    expectLast("Failed to select the preset.");

    // Rename.
    dialog.SetSelection(1); // Deep
    EXPECT_TRUE(dialog.PrepareRename());
    EXPECT_FALSE(dialog.Rename(""));
    expectLast("Preset name cannot be empty.");
    // "Calm" is still listed although its file was deleted, so it still clashes.
    EXPECT_FALSE(dialog.Rename("Calm"));
    expectLast("Preset name already exists.");
    EXPECT_FALSE(dialog.Rename("x/y"));
    expectLast("Failed to rename the preset or the preset file.");
    // A successful rename keeps the selection on the renamed entry.
    EXPECT_TRUE(dialog.Rename("Deeper"));
    EXPECT_EQ(dialog.SelectedName(), "Deeper");

    // Remove asks; a file that is gone fails after leaving the list.
    m_box.answers = {MB_No};
    // Declining the question keeps both entries.
    EXPECT_FALSE(dialog.Remove());
    expectLast("Do you want to remove the selected preset?");
    EXPECT_EQ(dialog.Names().size(), 2u);
    dialog.SetSelection(0); // Calm, whose file was deleted above
    m_box.answers = {MB_Yes};
    // Calm's file is gone: Remove unlists it, reports failure and clears the selection to -1.
    EXPECT_FALSE(dialog.Remove());
    expectLast("Failed to remove the preset or the preset file.");
    EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"Deeper"}));
    EXPECT_EQ(dialog.GetSelection(), -1);
    dialog.SetSelection(0);
    m_box.answers = {MB_Yes};
    EXPECT_TRUE(dialog.Remove());
    EXPECT_TRUE(dialog.Names().empty());
    EXPECT_FALSE(fs::exists(File("[Tone] Deeper.vsxp")));
}
